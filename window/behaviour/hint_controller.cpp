// SPDX-License-Identifier: MIT
#include "hint_controller.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

const char* const kShowHintProperty = "ShowHint";
const char* const kHintProperty = "Hint";
const QColor kHintColour(255, 255, 128);
constexpr int kHintPointSize = 8;

// The hint's window. Its platform window is made before it is first shown, so that the
// window can be told where to anchor; through create(), since winId() would make the hint a
// native widget, and its siblings (the main window's menu bar and client area) with it.
class HintWindow : public QLabel {
public:
    explicit HintWindow(QWidget& owner) : QLabel(&owner, Qt::ToolTip | Qt::FramelessWindowHint) {
        create();
    }
};

// The hint is a pop-up of the control's window, so that a compositor places it on that window.
std::unique_ptr<QLabel> MakeHintWindow(QWidget& owner) {
    auto window = std::make_unique<HintWindow>(owner);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFrameStyle(QFrame::Box | QFrame::Plain);
    window->setLineWidth(1);
    window->setMargin(1);
    window->setTextFormat(Qt::PlainText);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(kHintPointSize);
    window->setFont(font);
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, kHintColour);
    colours.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(colours);
    window->setAutoFillBackground(true);
    // On Wayland the pop-up is placed by the one-pixel rectangle at its position: Qt 6.11 anchors
    // a tool tip at that rectangle's right edge, a pixel right of the place. Anchored at its
    // top-left corner, as earlier Qt does by default, the hint stands where it is moved to.
    window->windowHandle()->setProperty("_q_waylandPopupAnchor",
                                        QVariant::fromValue(Qt::Edges(Qt::TopEdge | Qt::LeftEdge)));
    return window;
}

// Whether the program has the keyboard. Qt on X11 hears of a lost focus 100 ms late, as it waits
// for a focus-in that may follow at once, so a program left just before the pause ran out would
// still show its hint over the other window: there the X server says who has the focus now.
bool InForeground() {
    if (!QApplication::activeWindow()) {
        return false;
    }
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers for X11 too, without a connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return true;
    }
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!reply) {
        return true;
    }
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    // Focus following the pointer is the program's: the pointer rests on its control.
    if (focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return true;
    }
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [focus](const QWindow* window) {
        return window->handle() && window->winId() == focus;
    });
}

}  // namespace

HintController::HintController(QWidget& container) {
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &HintController::Show);
    for (QWidget* control : container.findChildren<QWidget*>()) {
        if (control->property(kShowHintProperty).toBool()) {
            control->setMouseTracking(true);
            control->installEventFilter(this);
            hinted_.append(control);
        }
    }
}

HintController::~HintController() = default;

QLabel* HintController::VisibleHint() const {
    return window_ && window_->isVisible() ? window_.get() : nullptr;
}

bool HintController::eventFilter(QObject* watched, QEvent* event) {
    // Besides the hinted controls, this sees every object's events while a hint is up.
    const bool hinted = hinted_.contains(watched);
    switch (event->type()) {
        case QEvent::Enter:
            if (hinted) {
                Arm(static_cast<QWidget*>(watched));
            }
            break;
        case QEvent::MouseMove:
            if (hinted && !VisibleHint() && !pause_.isActive()) {
                Arm(static_cast<QWidget*>(watched));
            }
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            if (hinted) {
                Cancel();
            }
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            Cancel();
            break;
        default:
            break;
    }
    return false;
}

void HintController::Arm(QWidget* control) {
    control_ = control;
    if (QApplication::activeWindow()) {
        pause_.start();
    }
}

void HintController::Cancel() {
    pause_.stop();
    if (VisibleHint()) {
        window_->hide();
        qApp->removeEventFilter(this);
    }
}

void HintController::Show() {
    if (!control_ || !control_->underMouse() || !InForeground()) {
        return;
    }
    if (!window_) {
        window_ = MakeHintWindow(*control_->window());
    }
    window_->setText(control_->property(kHintProperty).toString());
    window_->adjustSize();

    QPoint position = control_->mapToGlobal(QPoint(0, control_->height() + kGapBelowControl));
    if (const QScreen* screen = control_->screen()) {
        const QRect area = screen->availableGeometry();
        position.setX(
            std::max(area.left(), std::min(position.x(), area.right() - window_->width() + 1)));
        position.setY(
            std::max(area.top(), std::min(position.y(), area.bottom() - window_->height() + 1)));
    }
    window_->move(position);
    window_->show();
    // While the hint is up, a press anywhere in the program hides it.
    qApp->installEventFilter(this);
}
