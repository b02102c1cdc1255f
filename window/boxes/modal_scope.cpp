// SPDX-License-Identifier: MIT
#include "modal_scope.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QList>
#include <QWindow>

namespace {
// One entry per scope: boxes can stack.
QList<const QWidget*> blockedWindows;
}  // namespace

ModalScope::ModalScope(QWidget* window) : window_(window) {
    if (!window_) {
        return;
    }
    focus_ = window_->focusWidget();
    blockedWindows.append(window_.data());
    ReportEnabledChange();
}

ModalScope::~ModalScope() {
    if (!window_) {
        return;
    }
    blockedWindows.removeOne(window_.data());
    ReportEnabledChange();
    // A key that answers a box before Qt has handled the box's activation leaves the closed box
    // Qt's focus window, with no platform window, and Qt's Wayland client (6.4) reads that to
    // activate another window, as a focus set here would too, and crashes. The compositor gives
    // the window the keyboard anyway, and Qt its focus back with it.
    const QWindow* focus = QGuiApplication::focusWindow();
    if (focus && !focus->handle()) {
        return;
    }
    window_->activateWindow();
    if (focus_ && focus_->window() == window_) {
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool ModalScope::Blocks(const QWidget& window) {
    return blockedWindows.contains(&window);
}

void ModalScope::ReportEnabledChange() const {
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(window_.data(), changed);
    QAccessible::updateAccessibility(&event);
}
