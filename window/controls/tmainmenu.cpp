// SPDX-License-Identifier: MIT
#include "tmainmenu.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionMenuItem>

#include <utility>

namespace {

// Gives the menu bar a keyboard mode. As event filter on its window, the bar sees F10 or a lone
// Alt and toggles between holding the focus with an active command and giving it back. Entering
// saves the focused widget in returnFocus_; leaving takes it out, clears the selection and returns
// the focus. While returnFocus_ is set, losing the focus by other means ends the mode too.
bool RunsCommand(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool IsAlt(const QEvent* event) {
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Alt;
}

}  // namespace

TMainMenu::TMainMenu(QWidget* parent) : QMenuBar(parent) {
    WatchWindow();
}

void TMainMenu::WatchWindow() {
    // Keys that no control takes end at the window.
    if (parentWidget()) {
        window()->installEventFilter(this);
    }
}

void TMainMenu::changeEvent(QEvent* event) {
    QMenuBar::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        WatchWindow();
    }
}

bool TMainMenu::eventFilter(QObject* watched, QEvent* event) {
    // After a change of parent the former window may still have this filter; its events go
    // straight to the base class.
    if (watched == window()) {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                if (IsAlt(event)) {
                    return false;  // not on to Qt's Alt handling
                }
                break;
            case QEvent::KeyPress: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                // Any other key pressed while Alt is down clears the flag, so releasing Alt after
                // Alt+X doesn't toggle the mode.
                altAlone_ = key->key() == Qt::Key_Alt;
                if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
                    ToggleKeyboardMode();
                    return true;
                }
                break;
            }
            case QEvent::KeyRelease:
                if (IsAlt(event) && std::exchange(altAlone_, false)) {
                    ToggleKeyboardMode();
                    return true;
                }
                break;
            case QEvent::WindowDeactivate:
                // After Alt+Tab the release may go to another window; a flag left set could toggle
                // the mode on a later release.
                altAlone_ = false;
                break;
            default:
                break;
        }
    }
    return QMenuBar::eventFilter(watched, event);
}

void TMainMenu::ToggleKeyboardMode() {
    if (hasFocus()) {
        LeaveKeyboardMode();
    } else {
        EnterKeyboardMode();
    }
}

void TMainMenu::EnterKeyboardMode() {
    if (actions().isEmpty()) {
        return;
    }
    // Read before setFocus, which makes the bar itself the focus widget.
    returnFocus_ = QApplication::focusWidget();
    setFocus(Qt::MenuBarFocusReason);
    setActiveAction(actions().constFirst());
}

void TMainMenu::LeaveKeyboardMode() {
    // Emptied first, because handing the focus back runs focusOutEvent, which would otherwise call
    // this method again.
    const QPointer<QWidget> back = std::exchange(returnFocus_, nullptr);
    // Esc is Qt's own way to clear the selection.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
    // Focus that has already moved elsewhere is left there.
    if (back && hasFocus()) {
        back->setFocus(Qt::MenuBarFocusReason);
    }
}

void TMainMenu::keyPressEvent(QKeyEvent* event) {
    if (hasFocus()) {
        QAction* command = activeAction();
        if (RunsCommand(event->key()) && command && !command->menu()) {
            // The command is fetched above because leaving clears the active action; leaving first
            // lets it run with the focus already returned.
            LeaveKeyboardMode();
            command->trigger();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            LeaveKeyboardMode();
            return;
        }
    }
    QMenuBar::keyPressEvent(event);
}

void TMainMenu::focusOutEvent(QFocusEvent* event) {
    QMenuBar::focusOutEvent(event);
    if (returnFocus_) {
        // The focus went elsewhere by itself: only the selection is left to clear.
        LeaveKeyboardMode();
    }
}

void TMainMenu::leaveEvent(QEvent* event) {
    // Taken before the base class handles the leave, which may clear the active action.
    const bool hovered = activeAction() && !hasFocus();
    QMenuBar::leaveEvent(event);
    QWidget* focus = QApplication::focusWidget();
    // If the pointer's selection is gone and the focus never moved, no focus change would tell
    // assistive tools where the keyboard is, so it is announced again.
    if (hovered && !activeAction() && focus && focus->window() == window()) {
        QAccessibleEvent focused(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void TMainMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenuBar::initStyleOption(option, action);
    // Styles highlight the current command only while its menu is open; these have none, and
    // Qt counts only some selections as open.
    if (hasFocus() && option->state.testFlag(QStyle::State_Selected)) {
        option->state |= QStyle::State_Sunken;
    }
}
