// SPDX-License-Identifier: MIT
#include "owned_message_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QWindow>

#include <utility>

#include <xcb/xcb.h>

OwnedMessageBox::OwnedMessageBox(QWidget* owner, Icon icon, const QString& caption,
                                 const QString& text, StandardButtons buttons)
    : QMessageBox(icon, caption, text, buttons, nullptr, kFlags), owner_(owner) {
    setWindowModality(Qt::ApplicationModal);
    // A window shown late for a while (a frame the compositor answers late under load) is not
    // taken for one the compositor hides.
    settle_.setSingleShot(true);
    settle_.setInterval(750);
    connect(&settle_, &QTimer::timeout, this, &OwnedMessageBox::CheckShown);
    // A box the compositor hides gets no frame done: it is taken down after a while anyway.
    takeDownLate_.setSingleShot(true);
    takeDownLate_.setInterval(250);
    connect(&takeDownLate_, &QTimer::timeout, this, &OwnedMessageBox::TakeDown);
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
    if (watchingX_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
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
    hadKeyboard_ = false;
    QWindow* window = windowHandle();
    if (!window || !owner_) {
        return;
    }
    if (QWindow* ownerWindow = owner_->window()->windowHandle()) {
        window->setTransientParent(ownerWindow);
    }
    connect(window, &QWindow::windowStateChanged, this, &OwnedMessageBox::WatchState,
            Qt::UniqueConnection);
    exposedOnce_ = false;
    tookAlong_ = false;
    closeHeld_ = false;
    settle_.stop();
    takeDownLate_.stop();
    if (IsWayland()) {
        window->installEventFilter(this);
        if (QWindow* ownerWindow = owner_->window()->windowHandle()) {
            ownerWindow->installEventFilter(this);
            connect(ownerWindow, &QWindow::windowStateChanged, this,
                    &OwnedMessageBox::WatchOwnerState, Qt::UniqueConnection);
        }
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        boxWindow_ = static_cast<std::uint32_t>(window->winId());
        mapped_ = true;
        if (!watchingX_) {
            watchingX_ = true;
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }
    if (std::exchange(showingAgain_, false)) {
        TakeKeyboard();
    }
}

bool OwnedMessageBox::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        hadKeyboard_ = true;
    }
    return QMessageBox::event(event);
}

void OwnedMessageBox::WatchState(Qt::WindowState state) {
    if (state == Qt::WindowMinimized) {
        away_ = true;
    } else if (state != Qt::WindowNoState) {
        // A fixed-size box has nothing to show maximised or full screen.
        windowHandle()->setWindowStates(Qt::WindowNoState);
    }
}

void OwnedMessageBox::WatchOwnerState(Qt::WindowState state) {
    // A Wayland compositor tells no client of a minimise: a window minimised there is one the
    // program asked for, from Qt's title bar, and heard of even while the box is down to be
    // shown anew.
    if (state == Qt::WindowMinimized) {
        ownerMinimised_ = true;
        ownerLeft_ = false;
    }
}

bool OwnedMessageBox::eventFilter(QObject* watched, QEvent* event) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (event->type() == QEvent::Close && watched == windowHandle() && !closing_ && isVisible()) {
        // An answer, or a close from the title bar or the compositor, takes the box down as a
        // box shown anew does, perhaps within a frame of its last drawing (a key pressed as
        // the box gets the keyboard, which redraws it): it waits for that frame too.
        closeHeld_ = true;
        WaitForLastFrame();
        event->ignore();
        return true;
    }
#endif
    if (event->type() == QEvent::UpdateRequest && takeDownLate_.isActive() &&
        watched == windowHandle()) {
        // Qt hands an update on only once the box's last frame is done.
        TakeDown();
        return true;
    }
    if (event->type() == QEvent::Expose && qobject_cast<QWindow*>(watched) && isVisible()) {
        if (watched == windowHandle() && windowHandle()->isExposed()) {
            exposedOnce_ = true;
        }
        if (takeDownLate_.isActive() && watched == windowHandle()) {
            // Qt takes a box whose frame is late for hidden, and shows it again once that frame
            // is done, but then hands no update on.
            if (!windowHandle()->isExposed()) {
                frameLate_ = true;
            } else if (frameLate_) {
                TakeDown();
                return true;
            }
        }
        settle_.start();
        return QMessageBox::eventFilter(watched, event);
    }
    if (watched != owner_ || !isVisible()) {
        return QMessageBox::eventFilter(watched, event);
    }
    if (owner_->isMinimized()) {
        // The box goes with its minimised window, where the window manager does not take it
        // along itself, and stays away until the window is back, so that the minimise holds.
        if (event->type() == QEvent::WindowStateChange && !away_ && windowHandle()) {
            away_ = true;
            windowHandle()->setWindowStates(Qt::WindowMinimized);
        }
        return QMessageBox::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::WindowActivate:
            // The click on the title bar's minimise button activates the window first, and Qt
            // may hand that on only after the minimise: the window is back once it is activated
            // after it has lost the keyboard.
            if (ownerMinimised_ && !ownerLeft_) {
                break;
            }
            // The blocked window has the keyboard, by a click, a key or the desktop's choice:
            // the box takes it back. Where the box is shown anew, only once the box has had
            // the keyboard since it was last shown: the window's activation while a fresh box
            // waits for its own is the compositor's handing over, not the user's.
            if (!IsWayland() || hadKeyboard_ || away_) {
                ComeBack(event->type());
            }
            break;
        case QEvent::WindowDeactivate:
            ownerLeft_ = ownerMinimised_;
            break;
        case QEvent::WindowStateChange:
        case QEvent::Show:
            if (away_ || !mapped_ || !windowHandle() || !windowHandle()->isExposed()) {
                ComeBack(event->type());
            }
            break;
        default:
            break;
    }
    return QMessageBox::eventFilter(watched, event);
}

bool OwnedMessageBox::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !isVisible() || !owner_ || !owner_->windowHandle()) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto ownerWindow = static_cast<xcb_window_t>(owner_->windowHandle()->winId());
    bool reached = false;
    switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            mapped_ |= reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == boxWindow_;
            break;
        case XCB_UNMAP_NOTIFY:
            mapped_ &=
                reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window != boxWindow_;
            break;
        case XCB_FOCUS_IN:
            reached = reinterpret_cast<const xcb_focus_in_event_t*>(event)->event == ownerWindow;
            break;
        case XCB_KEY_PRESS:
            reached = reinterpret_cast<const xcb_key_press_event_t*>(event)->event == ownerWindow;
            break;
        default:
            break;
    }
    if (reached && !owner_->isMinimized()) {
        // Qt hands a blocked window's focus on to the box and drops its keys, so neither comes
        // as an event; the box, if it is off the screen, would never have the keyboard. After
        // the events before this one, the box's state among them, are handled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible()) {
                    ComeBack(QEvent::WindowActivate);
                }
            },
            Qt::QueuedConnection);
    }
    return false;
}

bool OwnedMessageBox::IsWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void OwnedMessageBox::ComeBack(QEvent::Type trigger) {
    if (IsWayland()) {
        // A Wayland client hears of no minimise and cannot undo one, nor take the keyboard for
        // itself, and newer compositors (weston 14) no longer restore a box with its parent.
        // Only the user's activating the main window says it is back: then the box is taken
        // down and shown anew, which gives it the keyboard, and exec goes on waiting for its
        // answer.
        if (trigger == QEvent::WindowActivate) {
            ShowAgain();
        }
        return;
    }
    if (!isMinimized() && !mapped_) {
        // Hidden behind the program's back (another workspace, a window manager's own hiding):
        // only a window mapped anew is sure to stand where the user is.
        ShowAgain();
        return;
    }
    away_ = false;
    if (isMinimized()) {
        showNormal();
    }
    TakeKeyboard();
}

void OwnedMessageBox::CheckShown() {
    QWindow* window = windowHandle();
    QWindow* ownerWindow = owner_ ? owner_->window()->windowHandle() : nullptr;
    if (!isVisible() || !exposedOnce_ || !window || !ownerWindow || !ownerWindow->isVisible() ||
        owner_->isMinimized()) {
        return;
    }
    const bool boxShown = window->isExposed();
    const bool ownerShown = ownerWindow->isExposed();
    if (!boxShown && (tookAlong_ ? ownerShown : !away_ && !ownerMinimised_)) {
        // The window is back without its box, or the compositor hid the box without a word to
        // the program (KWin 6 minimises a modal box's window with it, where no click reaches
        // either): the box comes back. A box minimised by the program's own title bar, or with
        // its window minimised there, waits for the window's activation instead: Qt takes that
        // window for shown until it draws again, and a box shown anew would only be hidden with
        // it again, time after time.
        ShowAgain();
    } else if (!ownerShown && boxShown && !away_) {
        // The window went and left its box on the screen.
        away_ = true;
        tookAlong_ = true;
        window->setWindowStates(Qt::WindowMinimized);
    }
}

void OwnedMessageBox::ShowAgain() {
    away_ = false;
    tookAlong_ = false;
    ownerMinimised_ = false;
    settle_.stop();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The box has just drawn itself anew, as it lost the keyboard.
    if (IsWayland() && windowHandle()) {
        WaitForLastFrame();
        return;
    }
#endif
    TakeDown();
}

void OwnedMessageBox::WaitForLastFrame() {
    // Qt 6.4's Wayland client handles a frame's done on a thread of its own, and a window taken
    // down meanwhile frees that frame's callback twice, which ends the program.
    if (!takeDownLate_.isActive()) {
        frameLate_ = !windowHandle()->isExposed();
        takeDownLate_.start();
        windowHandle()->requestUpdate();
    }
}

void OwnedMessageBox::TakeDown() {
    frameLate_ = false;
    takeDownLate_.stop();
    if (!isVisible()) {
        return;
    }
    if (std::exchange(closeHeld_, false)) {
        if (clickedButton()) {
            hide();  // answered: Qt names the button before it closes the box, which only goes
        } else {
            // Closed from outside: as Qt would have, which answers with the Escape button.
            closing_ = true;
            close();
            closing_ = false;
        }
        return;
    }
    if (ownerMinimised_) {
        // The window was minimised from its title bar while the box waited for its frame: the
        // box stays and goes with it, where a box shown anew now would be shown alone.
        return;
    }
    showAgain_ = true;
    showingAgain_ = true;
    hide();
}

void OwnedMessageBox::TakeKeyboard() {
    raise();
    activateWindow();
}
