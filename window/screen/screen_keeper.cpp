// SPDX-License-Identifier: MIT
#include "screen_keeper.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Along one axis: the least move that brings the span [start, start + length) inside
// [low, low + room); a span longer than that starts at low, so that the most of it shows.
int Inside(int start, int length, int low, int room) {
    if (length > room) {
        return low;
    }
    return std::clamp(start, low, low + room - length);
}

}  // namespace

QPoint ScreenKeeper::TopLeft(const QRect& frame, const QRect& available) {
    return {Inside(frame.x(), frame.width(), available.x(), available.width()),
            Inside(frame.y(), frame.height(), available.y(), available.height())};
}

ScreenKeeper::ScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Show && window_.windowHandle()) {
        QWindow* handle = window_.windowHandle();
        connect(handle, &QWindow::screenChanged, this, &ScreenKeeper::Watch, Qt::UniqueConnection);
        Watch(handle->screen());
    }
    return false;
}

void ScreenKeeper::Watch(QScreen* screen) {
    if (!screen) {
        return;
    }
    // Only the window's present screen matters: a screen it has left says nothing of it.
    disconnect(screenArea_);
    screenArea_ = connect(screen, &QScreen::availableGeometryChanged, this, &ScreenKeeper::Keep);
    Keep();
}

void ScreenKeeper::Keep() {
    const QScreen* screen = window_.screen();
    if (!screen) {
        return;
    }
    const QRect frame = window_.frameGeometry();
    const QPoint topLeft = TopLeft(frame, screen->availableGeometry());
    if (topLeft != frame.topLeft()) {
        window_.move(topLeft);
    }
}
