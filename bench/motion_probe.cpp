// SPDX-License-Identifier: MIT
// Measures what one pointer motion costs a desktop program that answers it with a repaint: the
// time from the motion (sent through XTest) to the first damage the repaint does to its window
// (watched with XDamage, since the keys are not X windows), and the program's CPU time per
// motion. With a gap the program is idle before each motion, as under a user's hand; with no gap
// each motion follows the previous repaint at once, a flood in which every motion repaints.
//
//   motion_probe --follow KEYS [--gap-ms G] [--per-key N] PROGRAM [ARGS...]
//     KEYS are "x,y,w,h" rectangles in window coordinates, separated by spaces: keys that jump
//     when the pointer moves over them. For each key in turn the pointer comes in from outside
//     the window and then follows the key N times to where its repaint shows it landed; the
//     follow motions are measured.
//   motion_probe --hover RECT [--gap-ms G] [--motions N] PROGRAM [ARGS...]
//     RECT is a push button: the pointer goes on and off it (3 pixels left of it), N times;
//     each motion is measured.
// Prints "motions=<measured> latency_us=<median> latency_p90_us=<..> cpu_us=<per motion>".

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "probe_support.h"

namespace {

using ProbeSupport::Clock;

constexpr int kLargestJump = 11;
constexpr auto kQuiet = std::chrono::milliseconds(3);
constexpr auto kNoRepaint = std::chrono::milliseconds(250);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

std::vector<Rect> ParseRects(const char* text) {
    std::vector<Rect> rects;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        Rect rect;
        if (std::sscanf(item.c_str(), "%d,%d,%d,%d", &rect.x, &rect.y, &rect.width, &rect.height) !=
            4) {
            std::fprintf(stderr, "motion_probe: not a rectangle: %s\n", item.c_str());
            std::exit(2);
        }
        rects.push_back(rect);
    }
    return rects;
}

// The program's window and the damage done to it, seen from the probe's own connection.
class Watcher {
public:
    Watcher(Display* display, Window window) : display_(display), window_(window) {
        XDamageQueryExtension(display_, &damageEvent_, &damageError_);
        damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &left_, &top_,
                              &child);
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window_, &attributes);
        width_ = attributes.width;
        XSync(display_, False);
    }

    void MoveTo(int windowX, int windowY) {
        XTestFakeMotionEvent(display_, -1, left_ + windowX, top_ + windowY, CurrentTime);
        XFlush(display_);
    }

    // Somewhere on the screen beside the window.
    void MoveOutside() { MoveTo(width_ + 20, 10); }

    // Waits for a repaint: the time to its first damage, and the bounding box of all the damage
    // that follows it closely; nothing when no damage comes.
    std::optional<std::pair<double, Rect>> WaitForRepaint(Clock::time_point since) {
        std::optional<double> first;
        int left = 0, top = 0, right = 0, bottom = 0;
        auto until = Clock::now() + kNoRepaint;
        while (Clock::now() < until) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != damageEvent_ + XDamageNotify) {
                    continue;
                }
                const XRectangle& area = reinterpret_cast<XDamageNotifyEvent&>(event).area;
                if (!first) {
                    first = ProbeSupport::MillisecondsSince(since) * 1000;
                    left = area.x, top = area.y;
                    right = area.x + area.width, bottom = area.y + area.height;
                }
                left = std::min<int>(left, area.x);
                top = std::min<int>(top, area.y);
                right = std::max<int>(right, area.x + area.width);
                bottom = std::max<int>(bottom, area.y + area.height);
                until = Clock::now() + kQuiet;
            }
            const auto left_ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, std::max<int>(1, static_cast<int>(left_ms.count())));
        }
        if (!first) {
            return std::nullopt;
        }
        return std::make_pair(*first, Rect{left, top, right - left, bottom - top});
    }

    void WaitForQuiet() {
        while (WaitForRepaint(Clock::now())) {
        }
    }

private:
    Display* display_;
    Window window_;
    Damage damage_ = 0;
    int damageEvent_ = 0;
    int damageError_ = 0;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
};

// Where the key landed: the repaint covers its old and its new place, so the far side of the
// damage from the old place is the new one. Nothing when the damage is not of that shape (the
// key went under another control or out of sight).
std::optional<Rect> Landed(const Rect& from, const Rect& damage) {
    Rect to = from;
    to.x = damage.x == from.x ? from.x + damage.width - from.width : damage.x;
    to.y = damage.y == from.y ? from.y + damage.height - from.height : damage.y;
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    if (dx > kLargestJump || dy > kLargestJump || damage.width != from.width + dx ||
        damage.height != from.height + dy) {
        return std::nullopt;
    }
    return to;
}

struct Totals {
    std::vector<double> latenciesUs;
    long long cpuNs = 0;
};

void Measure(Watcher& watcher, pid_t pid, int x, int y, Totals& totals,
             std::optional<Rect>* damage) {
    const long long cpuBefore = ProbeSupport::CpuNanoseconds(pid);
    const auto sent = Clock::now();
    watcher.MoveTo(x, y);
    const auto repaint = watcher.WaitForRepaint(sent);
    totals.cpuNs += ProbeSupport::CpuNanoseconds(pid) - cpuBefore;
    if (repaint) {
        totals.latenciesUs.push_back(repaint->first);
    }
    *damage = repaint ? std::optional<Rect>(repaint->second) : std::nullopt;
}

void Follow(Watcher& watcher, pid_t pid, const std::vector<Rect>& keys, int perKey, int gapMs,
            Totals& totals) {
    for (Rect key : keys) {
        watcher.MoveOutside();
        watcher.WaitForQuiet();
        // Coming in makes the first jump; it is not measured, as it also enters the window.
        watcher.MoveTo(key.CentreX(), key.CentreY());
        auto entry = watcher.WaitForRepaint(Clock::now());
        std::optional<Rect> landed = entry ? Landed(key, entry->second) : std::nullopt;
        for (int motion = 0; motion < perKey && landed; ++motion) {
            key = *landed;
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            std::optional<Rect> damage;
            Measure(watcher, pid, key.CentreX(), key.CentreY(), totals, &damage);
            landed = damage ? Landed(key, *damage) : std::nullopt;
        }
    }
}

void Hover(Watcher& watcher, pid_t pid, const Rect& button, int motions, int gapMs,
           Totals& totals) {
    watcher.MoveTo(button.x - 3, button.CentreY());
    watcher.WaitForQuiet();
    for (int motion = 0; motion < motions; ++motion) {
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        std::optional<Rect> damage;
        const bool onto = motion % 2 == 0;
        Measure(watcher, pid, onto ? button.CentreX() : button.x - 3, button.CentreY(), totals,
                &damage);
    }
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<Rect> follow;
    std::optional<Rect> hover;
    int gapMs = 20;
    int count = 7;
    int first = 1;
    for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
        const std::string option = argv[first];
        const char* value = argv[first + 1];
        if (option == "--follow") {
            follow = ParseRects(value);
        } else if (option == "--hover") {
            hover = ParseRects(value).at(0);
        } else if (option == "--gap-ms") {
            gapMs = std::atoi(value);
        } else if (option == "--per-key" || option == "--motions") {
            count = std::atoi(value);
        } else {
            break;
        }
    }
    if (first >= argc || follow.empty() == !hover) {
        std::fprintf(stderr,
                     "usage: %s (--follow KEYS [--per-key N] | --hover RECT [--motions N]) "
                     "[--gap-ms G] PROGRAM [ARGS...]\n",
                     argv[0]);
        return 2;
    }

    Display* display = ProbeSupport::OpenDisplay("motion_probe");
    int xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "motion_probe: the X server has no XTEST extension\n");
        return 2;
    }
    // The pointer waits outside until the window is up.
    XTestFakeMotionEvent(display, -1, 0, 0, CurrentTime);
    const ProbeSupport::StartedProgram program =
        ProbeSupport::StartAndWaitForFrame(display, argv + first);
    Watcher watcher(display, program.window);
    watcher.MoveOutside();
    watcher.WaitForQuiet();

    Totals totals;
    if (hover) {
        Hover(watcher, program.pid, *hover, count, gapMs, totals);
    } else {
        Follow(watcher, program.pid, follow, count, gapMs, totals);
    }
    const std::size_t measured = totals.latenciesUs.size();
    std::printf("motions=%zu latency_us=%.0f latency_p90_us=%.0f cpu_us=%.1f\n", measured,
                Percentile(totals.latenciesUs, 0.5), Percentile(totals.latenciesUs, 0.9),
                measured ? totals.cpuNs / 1000.0 / measured : 0.0);
    ProbeSupport::Stop(program.pid);
    XCloseDisplay(display);
    return measured ? 0 : 1;
}
