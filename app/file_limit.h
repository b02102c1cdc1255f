// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The open files the program needs: Qt's start takes about a dozen descriptors (the display,
// the buses, the event loop's wake-ups, fonts and plug-ins), and without them fails in ways that
// blame something else (a missing "xcb" plug-in) or aborts inside GLib.
// Threat: a starved file limit (SECURITY.md).
namespace FileLimit {

inline constexpr unsigned long kNeeded = 16;

// Raises the process's soft limit to what the program needs where the hard limit allows it;
// where it does not, the line that refuses to start, else an empty text.
std::string EnsureEnough();

}  // namespace FileLimit
