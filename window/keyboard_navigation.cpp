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

KeyboardNavigation::KeyboardNavigation(QWidget& container) {
    // Each order is read once: a property is found by comparing its name with every other. A
    // window has few controls, so each goes in after those of the same or a lower order, which
    // keeps the layout's order among equals.
    std::vector<std::pair<int, QWidget*>> ordered;
    for (QWidget* control : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A control without a TabOrder stays out of the list, so it gets neither arrow-key
        // movement nor the Enter handling.
        if (const QVariant property = control->property(kTabOrderProperty); property.isValid()) {
            const int order = property.toInt();
            // Finds the first entry with a higher order. Orders arriving as 2, 0, 2, 1 end up as
            // 0, 1, 2, 2, with the two equal ones still in arrival order.
            const auto place =
                std::find_if(ordered.begin(), ordered.end(),
                             [order](const auto& entry) { return entry.first > order; });
            ordered.insert(place, {order, control});
        }
    }
    for (const auto& entry : ordered) {
        controls_.append(entry.second);
    }
    // Each call places one control straight after its predecessor, so the pairs must be linked
    // from front to back. Fewer than two controls need no link.
    for (qsizetype i = 1; i < controls_.size(); ++i) {
        QWidget::setTabOrder(controls_[i - 1], controls_[i]);
    }
    for (QWidget* control : controls_) {
        control->installEventFilter(this);
    }
}

// Returning true keeps the key from the control, so an arrow moves the focus and not, for
// instance, the cursor in a text field. The cast of watched relies on the filter being installed
// on widgets only.
bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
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
    // Tries every other control once, nearest first, and stops short of coming back to the start.
    // If none is enabled and visible, the focus stays where it is.
    for (qsizetype step = 1; step < count; ++step) {
        // The remainder of a negative number is negative in C++, hence the added count: with 4
        // controls, one step back from index 0 gives -1, then 3.
        const qsizetype index = ((start + (forward ? step : -step)) % count + count) % count;
        QWidget* candidate = controls_[index];
        if (candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
