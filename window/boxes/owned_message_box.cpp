// SPDX-License-Identifier: MIT
#include "owned_message_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QWindow>

OwnedMessageBox::OwnedMessageBox(QWidget* owner, Icon icon, const QString& caption,
                                 const QString& text, StandardButtons buttons)
    : QMessageBox(icon, caption, text, buttons, nullptr, kFlags), owner_(owner) {
    setWindowModality(Qt::ApplicationModal);
    // A screen reader speaks the labels of a box that take no focus as its message (Orca 51
    // passes over a focusable one); the keyboard belongs to the buttons anyway.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setFocusPolicy(Qt::NoFocus);
    }
    if (owner_) {
        owner_->installEventFilter(this);
    }
}

OwnedMessageBox::~OwnedMessageBox() {
    if (owner_) {
        owner_->removeEventFilter(this);
    }
}

int OwnedMessageBox::exec() {
    int result = 0;
    do {
        showAgain_ = false;
        result = QMessageBox::exec();
    } while (showAgain_);
    return result;
}

void OwnedMessageBox::showEvent(QShowEvent* event) {
    // The box has placed itself by now, on the screen as it always does; only then does it name
    // its owner, which the platform needs before the window appears.
    QMessageBox::showEvent(event);
    QWindow* window = windowHandle();
    if (!window || !owner_) {
        return;
    }
    if (QWindow* ownerWindow = owner_->window()->windowHandle()) {
        window->setTransientParent(ownerWindow);
    }
    connect(window, &QWindow::windowStateChanged, this, &OwnedMessageBox::WatchState,
            Qt::UniqueConnection);
}

void OwnedMessageBox::WatchState(Qt::WindowState state) {
    if (state == Qt::WindowMinimized) {
        away_ = true;
    } else if (state != Qt::WindowNoState) {
        // A fixed-size box has nothing to show maximised or full screen.
        windowHandle()->setWindowStates(Qt::WindowNoState);
    }
}

bool OwnedMessageBox::eventFilter(QObject* watched, QEvent* event) {
    // Only the owner's coming back brings the box back: while the owner is minimised the window
    // manager may hide the box with it, and showing the box then would undo the minimise.
    if (watched == owner_ && isVisible() && !owner_->isMinimized()) {
        switch (event->type()) {
            case QEvent::WindowActivate:
            case QEvent::WindowStateChange:
            case QEvent::Show:
                if (away_ || !windowHandle() || !windowHandle()->isExposed()) {
                    ComeBack(event->type());
                }
                break;
            default:
                break;
        }
    }
    return QMessageBox::eventFilter(watched, event);
}

void OwnedMessageBox::ComeBack(QEvent::Type trigger) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // A Wayland client hears of no minimise and cannot undo one, and newer compositors
        // (weston 14) no longer restore a box with its parent. Only the user's activating the
        // main window says it is back: then the box is taken down and shown anew, and exec goes
        // on waiting for its answer.
        if (trigger == QEvent::WindowActivate) {
            away_ = false;
            showAgain_ = true;
            hide();
        }
        return;
    }
    away_ = false;
    showNormal();
    raise();
    activateWindow();
}
