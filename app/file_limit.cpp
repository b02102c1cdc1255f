// SPDX-License-Identifier: MIT
#include "file_limit.h"

#include <sys/resource.h>

namespace FileLimit {

// Compares the soft limit on open files with kNeeded and raises it when the hard limit leaves
// room; a limit that cannot be read counts as enough.
std::string EnsureEnough() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= kNeeded) {
        return {};
    }
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kNeeded) {
        // Only the soft value changes; the hard limit goes back as read.
        limit.rlim_cur = kNeeded;
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
            return {};
        }
    }
    return "jumpypad: cannot start: it needs " + std::to_string(kNeeded) +
           " open files, and the limit is " + std::to_string(limit.rlim_cur) + " (ulimit -n)";
}

}  // namespace FileLimit
