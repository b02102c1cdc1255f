// SPDX-License-Identifier: MIT
#pragma once

#include <QMenuBar>
#include <QPointer>

// The menu bar, whose commands sit on the bar itself with no drop-down menus. By keyboard: F10
// (like Alt, which Qt handles) selects the first command and takes the focus; Left and Right
// move between the commands; Enter runs the selected one and Esc or F10 leaves. Either way out
// gives the focus back to the control that had it, before the command runs, so that a box the
// command shows returns to that control too. The command under the keyboard is highlighted.
class TMainMenu : public QMenuBar {
    Q_OBJECT

public:
    explicit TMainMenu(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void ToggleKeyboardMode();
    void EnterKeyboardMode();
    void LeaveKeyboardMode();

    // Set while in the mode that F10 started.
    QPointer<QWidget> returnFocus_;
};
