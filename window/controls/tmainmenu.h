// SPDX-License-Identifier: MIT
#pragma once

#include <QMenuBar>
#include <QPointer>

// The menu bar, whose commands sit on the bar itself with no drop-down menus. By keyboard: F10,
// or Alt pressed and released alone, selects the first command and takes the focus; Left and
// Right move between the commands; Enter runs the selected one; Esc, F10 or Alt leaves. Either
// way out gives the focus back to the control that had it, before the command runs, so that a
// box the command shows returns to that control too. The command under the keyboard is
// highlighted.
//
// Qt tells screen readers that a command under the pointer has the focus, and nothing when the
// pointer leaves it: then the control that really has the focus is named again, so that no
// command keeps a focus it does not have.
//
// Both keys are read from the key events that reach the window, so F10 and Alt work one way;
// Qt's own Alt handling, which has a mode of its own that Enter and the focus do not follow, is
// kept out.
class TMainMenu : public QMenuBar {
    Q_OBJECT

public:
    explicit TMainMenu(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void WatchWindow();
    void ToggleKeyboardMode();
    void EnterKeyboardMode();
    void LeaveKeyboardMode();

    // Alt is down and no other key has come since.
    bool altAlone_ = false;
    // The control to give the focus back to, while the menu has it.
    QPointer<QWidget> returnFocus_;
};
