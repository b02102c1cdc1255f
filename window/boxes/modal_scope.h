// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

// Brackets a modal box over a window. Qt blocks the window's input while the box is up but
// leaves it enabled, so while a scope lasts the window reports itself disabled to assistive
// technologies. Afterwards the window is made active again with the focus on the control that
// had it; a window system without a window manager would leave no window active, and Qt sends
// the focus event that screen readers announce when the activation arrives.
class ModalScope {
public:
    // window may be nullptr: then there is nothing to block or give back.
    explicit ModalScope(QWidget* window);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    // Whether a box is up over window.
    static bool Blocks(const QWidget& window);

private:
    void ReportEnabledChange() const;

    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};
