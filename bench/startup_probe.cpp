// SPDX-License-Identifier: MIT
// Measures a desktop program's start-up as a user sees it: from exec until its top-level window
// is mapped and shows painted content (not one uniform colour); then, after it has stayed idle
// for a while, what memory it holds.
// Usage: startup_probe [--idle-ms N] PROGRAM [ARGS...]   (on $DISPLAY)
// Prints "ms=<to the first frame> cpu_ms=<CPU time until then> rss_kb=<resident>
// anon_kb=<private anonymous>".

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "probe_support.h"

int main(int argc, char* argv[]) {
    int first = 1;
    long idleMs = 0;
    if (argc > 2 && std::strcmp(argv[1], "--idle-ms") == 0) {
        idleMs = std::stol(argv[2]);
        first = 3;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--idle-ms N] PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = ProbeSupport::OpenDisplay("startup_probe");
    const ProbeSupport::StartedProgram program =
        ProbeSupport::StartAndWaitForFrame(display, argv + first);
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
    const ProbeSupport::Memory memory = ProbeSupport::ReadMemory(program.pid);
    std::printf("ms=%.1f cpu_ms=%.1f rss_kb=%ld anon_kb=%ld\n", program.millisecondsToFrame,
                program.cpuMillisecondsToFrame, memory.residentKb, memory.anonymousKb);
    ProbeSupport::Stop(program.pid);
    XCloseDisplay(display);
    return 0;
}
