// SPDX-License-Identifier: MIT
#include "tmainmenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace {
bool RunsCommand(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}
}  // namespace

TMainMenu::TMainMenu(QWidget* parent) : QMenuBar(parent) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &TMainMenu::ToggleKeyboardMode);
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
    returnFocus_ = QApplication::focusWidget();
    setFocus(Qt::MenuBarFocusReason);
    setActiveAction(actions().first());
}

void TMainMenu::LeaveKeyboardMode() {
    // Esc is Qt's own way out: it clears the selection and ends the mode that Alt started,
    // giving the focus back for that mode.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
    if (returnFocus_ && hasFocus()) {
        returnFocus_->setFocus(Qt::MenuBarFocusReason);
    }
    returnFocus_ = nullptr;
}

void TMainMenu::keyPressEvent(QKeyEvent* event) {
    if (hasFocus()) {
        // Fetched before leaving, which clears the selection.
        QAction* command = activeAction();
        if (RunsCommand(event->key()) && command && !command->menu()) {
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
        returnFocus_ = nullptr;
        LeaveKeyboardMode();
    }
}

void TMainMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenuBar::initStyleOption(option, action);
    // Styles highlight the current command only while its menu is open: Qt counts the selection
    // F10 makes as open, but not the one Alt makes in Qt's keyboard mode.
    if (hasFocus() && option->state.testFlag(QStyle::State_Selected)) {
        option->state |= QStyle::State_Sunken;
    }
}
