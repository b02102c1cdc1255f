// SPDX-License-Identifier: MIT
#include "keyboard_navigation.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
const char* const kTabOrderProperty = "TabOrder";
}

// Sorts the container's direct children by TabOrder into controls_, the one list behind both Tab's
// chain and MoveFocus, then filters their key presses. Deeper descendants and children without the
// property are left out.
KeyboardNavigation::KeyboardNavigation(QWidget& container) {
    // Each order is read once; equal orders keep the layout's order.
    std::vector<std::pair<int, QWidget*>> ordered;
    const QList<QWidget*> children = container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : children) {
        if (const QVariant property = control->property(kTabOrderProperty); property.isValid()) {
            ordered.emplace_back(property.toInt(), control);
        }
    }
    std::ranges::stable_sort(ordered, std::ranges::less(), &std::pair<int, QWidget*>::first);
    for (const auto& entry : ordered) {
        controls_.append(entry.second);
    }
    // Linked front to back, because each call places the second control right after the first.
    for (qsizetype i = 1; i < controls_.size(); ++i) {
        QWidget::setTabOrder(controls_[i - 1], controls_[i]);
    }
    for (QWidget* control : controls_) {
        control->installEventFilter(this);
    }
}

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    // The filter is installed only on the widgets in controls_, so the cast holds.
    auto* control = static_cast<QWidget*>(watched);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            MoveFocus(control, true);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            MoveFocus(control, false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                button->click();
                return true;
            }
            // Enter on anything but a button goes on to the control itself.
            return false;
        default:
            return false;
    }
}

void KeyboardNavigation::MoveFocus(QWidget* from, bool forward) {
    const qsizetype count = controls_.size();
    const qsizetype start = controls_.indexOf(from);
    // Stops short of a full round: if no other control is enabled and visible, the focus stays
    // put.
    for (qsizetype step = 1; step < count; ++step) {
        // The remainder of a negative number is negative in C++, hence the added count: with 5
        // controls, one step back from index 0 gives -1, then 4, the last control.
        const qsizetype index = ((start + (forward ? step : -step)) % count + count) % count;
        QWidget* candidate = controls_[index];
        if (candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
