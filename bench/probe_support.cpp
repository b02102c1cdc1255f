// SPDX-License-Identifier: MIT
#include "probe_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Launches a desktop program from a probe, recognises its first painted frame over the probe's own
// X connection, and reads its memory and CPU time from /proc. OpenDisplay comes first, because the
// error handler it installs lets a query on a vanished window fail by its return value instead of
// ending the probe. StartAndWaitForFrame then spawns the program and hands back the pid that the
// /proc readers and Stop take.
extern char** environ;

namespace ProbeSupport {

namespace {

// Ignores the X errors of windows that vanish while we look at them.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Compares the pixels of alternate rows with the top left one and stops at the first that differs.
// A window that is unmapped, gone or cannot be read counts as not painted yet, so the caller
// simply tries again.
bool ShowsContent(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    const unsigned long first = XGetPixel(image, 0, 0);
    bool uniform = true;
    for (int y = 0; y < attributes.height && uniform; y += 2) {
        for (int x = 0; x < attributes.width; x += 2) {
            if (XGetPixel(image, x, y) != first) {
                uniform = false;
                break;
            }
        }
    }
    XDestroyImage(image);
    return !uniform;
}

// Takes the first line that starts with name. stol skips the padding and stops at the unit, so
// "Rss:   5120 kB" gives 5120; an unreadable file or a missing line gives -1.
long Field(const std::string& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name, 0) == 0) {
            return std::stol(line.substr(name.size()));
        }
    }
    return -1;
}

}  // namespace

Display* OpenDisplay(const char* probeName) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", probeName);
        std::exit(2);
    }
    XSetErrorHandler(IgnoreErrors);
    return display;
}

StartedProgram StartAndWaitForFrame(Display* display, char* const argv[]) {
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "probe: the X server has no DAMAGE extension\n");
        std::exit(2);
    }
    const Window root = DefaultRootWindow(display);
    // Selected and synced before the spawn, so that even a fast program's MapNotify is not missed.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    StartedProgram program;
    const auto start = Clock::now();
    if (posix_spawnp(&program.pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
        std::perror("probe: spawn");
        std::exit(2);
    }

    // Each damage to the mapped window may be its first frame; a short timeout looks again, in
    // case the frame was drawn before the damage was watched.
    Window mapped = 0;
    Damage damage = 0;
    const auto deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect && !mapped) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                    attributes.width > 50 && attributes.height > 50) {
                    mapped = event.xmap.window;
                    damage = XDamageCreate(display, mapped, XDamageReportNonEmpty);
                }
            } else if (event.type == damageEvent + XDamageNotify) {
                // With XDamageReportNonEmpty the server notifies only when the damage goes from
                // empty to non-empty, so it must be emptied here for later drawing to notify
                // again.
                XDamageSubtract(display, damage, None, None);
            }
        }
        if (mapped && ShowsContent(display, mapped)) {
            program.millisecondsToFrame = MillisecondsSince(start);
            program.cpuMillisecondsToFrame = CpuNanoseconds(program.pid) / 1e6;
            program.window = mapped;
            XDamageDestroy(display, damage);
            // The caller goes on using this connection, so the root window's events are switched
            // off again.
            XSelectInput(display, root, NoEventMask);
            XSync(display, False);
            return program;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // ShowsContent may have pulled events into Xlib's queue, where poll cannot see them; the
        // timeout bounds that delay.
        poll(&connection, 1, mapped ? 2 : 50);
    }
    std::fprintf(stderr, "probe: no painted window within 30 s\n");
    kill(program.pid, SIGKILL);
    waitpid(program.pid, nullptr, 0);
    std::exit(1);
}

Memory ReadMemory(pid_t pid) {
    const std::string rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    return {Field(rollup, "Rss:"), Field(rollup, "Anonymous:")};
}

// Sums the first number in each thread's schedstat, its time on a CPU. A thread that ends before
// its file is read adds nothing, and an unknown pid gives 0.
long long CpuNanoseconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    if (DIR* folder = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            long long onCpu = 0;
            if (schedstat >> onCpu) {
                total += onCpu;
            }
        }
        closedir(folder);
    }
    return total;
}

// The pid must be the probe's own child: waitpid reaps it, and blocks until it has ended.
void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace ProbeSupport
