// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QLabel;
class QWidget;

// The pop-up hints of the controls that have ShowHint set: after the pointer has rested on such a
// control for 800 ms while the program is in the foreground, a small yellow window below it shows
// the control's Hint. Any key or mouse button press, or the pointer leaving the control, hides it.
//
// QToolTip, with the style's SH_ToolTip_WakeUpDelay at 800 ms and placed from the ToolTip event,
// keeps the foreground rule but not the rest, offscreen and under weston alike: its wake-up is a
// coarse timer, which may fire up to 5% early, so a hint can come before its 800 ms; it moves the
// tip from the place it is given by the cursor (2 pixels right, a cursor's height down) and, at a
// screen's edge, flips it to the pointer's other side instead of keeping it below the control;
// a modifier key such as Shift leaves it up; and leaving the control hides it only 300 ms later.
class HintController : public QObject {
    Q_OBJECT

public:
    static constexpr int kPauseMs = 800;
    static constexpr int kGapBelowControl = 6;

    explicit HintController(QWidget& container);
    ~HintController() override;

    // The hint window while it is up, else nullptr.
    QLabel* VisibleHint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arm(QWidget* control);
    void Cancel();
    void Show();

    QList<QWidget*> hinted_;
    QTimer pause_;
    QPointer<QWidget> control_;
    std::unique_ptr<QLabel> window_;
};
