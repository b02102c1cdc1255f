// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <string>

// What the X-client benchmarks share: starting a desktop program, waiting for its first painted
// frame, and reading what it costs the machine from /proc.
namespace ProbeSupport {

using Clock = std::chrono::steady_clock;

struct Memory {
    long residentKb = -1;   // Rss
    long anonymousKb = -1;  // Anonymous: the pages no other process can share with it
};

struct StartedProgram {
    pid_t pid = 0;
    Window window = 0;  // its top-level window, mapped and painted
    double millisecondsToFrame = 0;
    double cpuMillisecondsToFrame = 0;  // of all its threads
};

// Opens $DISPLAY, with X errors of vanishing windows ignored; exits with a message when it fails.
Display* OpenDisplay(const char* probeName);

// Starts argv[0] (looked up in PATH) and waits until its top-level window shows painted content,
// not one uniform colour. The time counts from just before the exec. Exits the probe when no
// such window appears within 30 s.
StartedProgram StartAndWaitForFrame(Display* display, char* const argv[]);

Memory ReadMemory(pid_t pid);

// CPU time of all the process's threads so far, in nanoseconds.
long long CpuNanoseconds(pid_t pid);

void Stop(pid_t pid);

double MillisecondsSince(Clock::time_point start);

}  // namespace ProbeSupport
