// SPDX-License-Identifier: MIT
#include "screen_pixels.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace ScreenPixels {

namespace {

bool IsSet(const char* value) {
    return value && *value;
}

std::vector<std::string> Split(std::string_view list, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = list.find(separator, start);
        parts.emplace_back(list.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Where libwayland connects: WAYLAND_SOCKET (an inherited descriptor), else WAYLAND_DISPLAY or
// "wayland-0", a path of its own or a name in XDG_RUNTIME_DIR.
bool WaylandReachable(const Environment& environment, const FileExists& socketExists) {
    if (IsSet(environment("WAYLAND_SOCKET"))) {
        return true;
    }
    const char* display = environment("WAYLAND_DISPLAY");
    const std::string name = IsSet(display) ? display : "wayland-0";
    if (name.front() == '/') {
        return socketExists(name);
    }
    const char* runtimeDir = environment("XDG_RUNTIME_DIR");
    return IsSet(runtimeDir) && socketExists(std::string(runtimeDir) + "/" + name);
}

bool SocketExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Scale settings a desktop session may export for every Qt program. On X11 they would put a
// device-pixel ratio or a resolution of their own between the program and the screen; a user's
// own QT_SCALE_FACTOR is left alone, as it only enlarges.
constexpr const char* kSessionScaleVariables[] = {
    "QT_SCREEN_SCALE_FACTORS",
    "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_USE_PHYSICAL_DPI",
    "QT_FONT_DPI",
};

}  // namespace

Platform PlatformQtWillStart(const Environment& environment, const FileExists& socketExists) {
    // Qt's own order: QT_QPA_PLATFORM when set, else Wayland first in a Wayland session, then
    // X11; a plugin that cannot reach its server gives way to the next.
    std::vector<std::string> candidates;
    if (const char* chosen = environment("QT_QPA_PLATFORM"); IsSet(chosen)) {
        candidates = Split(chosen, ';');
    } else {
        const char* sessionType = environment("XDG_SESSION_TYPE");
        if (environment("WAYLAND_DISPLAY") ||
            (sessionType && std::string_view(sessionType) == "wayland")) {
            candidates.emplace_back("wayland");
        }
        candidates.emplace_back("xcb");
    }
    for (const std::string& candidate : candidates) {
        const std::string plugin = candidate.substr(0, candidate.find(':'));
        if (plugin.starts_with("wayland")) {
            if (WaylandReachable(environment, socketExists)) {
                return Platform::Wayland;
            }
        } else if (plugin == "xcb") {
            if (IsSet(environment("DISPLAY"))) {
                return Platform::X11;
            }
        } else if (!plugin.empty()) {
            return Platform::Other;
        }
    }
    return Platform::Other;
}

void UseScreenPixelsOnX11() {
    const Platform platform =
        PlatformQtWillStart([](const char* name) { return std::getenv(name); }, SocketExists);
    if (platform == Platform::Wayland) {
        return;
    }
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    for (const char* name : kSessionScaleVariables) {
        unsetenv(name);
    }
}

bool IsUsableScaleFactor(std::string_view value) {
    double factor = 0;
    const char* end = value.data() + value.size();
    const auto [last, error] = std::from_chars(value.data(), end, factor);
    return error == std::errc() && last == end && std::isfinite(factor) &&
           factor >= kSmallestScaleFactor && factor <= kLargestScaleFactor;
}

void SetAsideUnusableScaleFactor() {
    const char* value = std::getenv("QT_SCALE_FACTOR");
    if (!IsSet(value) || IsUsableScaleFactor(value)) {
        return;
    }
    std::fprintf(stderr,
                 "jumpypad: QT_SCALE_FACTOR=%s is set aside: a scale factor must be from %g "
                 "to %g\n",
                 value, kSmallestScaleFactor, kLargestScaleFactor);
    unsetenv("QT_SCALE_FACTOR");
}

}  // namespace ScreenPixels
