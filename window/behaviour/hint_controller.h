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
