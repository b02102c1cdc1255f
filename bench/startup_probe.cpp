// SPDX-License-Identifier: MIT
// Measures a desktop program's start-up as a user sees it: from exec until its top-level window
// is mapped and shows painted content (not one uniform colour), and its resident memory then.
// Usage: startup_probe PROGRAM [ARGS...]   (on $DISPLAY; prints "ms=<..> rss_kb=<..>")

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Ignores the X errors of windows that vanish while we look at them.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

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

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("startup_probe: spawn");
        return 2;
    }

    Window mapped = 0;
    const auto deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
                    attributes.width > 50 && attributes.height > 50) {
                    mapped = event.xmap.window;
                }
            }
        }
        if (mapped && ShowsContent(display, mapped)) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const long rss = ResidentKilobytes(pid);
            std::printf("ms=%.1f rss_kb=%ld\n", ms, rss);
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(mapped ? 500 : 200));
    }
    std::fprintf(stderr, "startup_probe: no painted window within 30 s\n");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 1;
}
