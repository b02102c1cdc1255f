// SPDX-License-Identifier: MIT
#include "accessible_tree.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMainWindow>

#include <utility>

#include "display_accessible.h"
#include "display_announcer.h"
#include "modal_scope.h"
#include "tbevel.h"
#include "tedit.h"
#include "text_query_guard.h"
#include "tform1.h"

namespace {

// Supplies Qt with accessibility objects for the widgets whose default ones do not suit, and
// leaves the others to Qt. Install() registers Factory, which Qt then calls with a class name and
// an object when a client first asks about a widget. Factory picks a class by that name, and for
// plain QWidgets also by object name or by place in the form. The form's object adds the disabled
// state while ModalScope reports it blocked, and the client area's object answers from a filtered
// list of its children.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (ModalScope::Blocks(*widget())) {
            state.disabled = true;
        }
        return state;
    }
};

// The client area with its controls, less the bevels drawn on it.
class ClientAreaAccessible : public QAccessibleWidget {
public:
    explicit ClientAreaAccessible(QWidget* area) : QAccessibleWidget(area) {}

    int childCount() const override { return static_cast<int>(Children().size()); }

    // Indexes refer to the filtered list, as in childCount() and indexOfChild(), so the three must
    // keep using Children(). An index outside it gives null.
    QAccessibleInterface* child(int index) const override {
        const QWidgetList children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? static_cast<int>(Children().indexOf(child->object())) : -1;
    }

private:
    QWidgetList Children() const {
        QWidgetList children;
        // The list is built anew on each call, so added or deleted controls need no bookkeeping.
        // Deeper descendants are left to their own parents, and child windows such as dialogs are
        // not part of the area.
        for (QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow() && !qobject_cast<TBevel*>(control)) {
                children.append(control);
            }
        }
        return children;
    }
};

// A widget without a parent is handled too: qobject_cast turns null into null and the answer is
// false.
bool IsClientArea(QObject* object) {
    auto* form = qobject_cast<TForm1*>(object->parent());
    return form && form->centralWidget() == object;
}

// Qt tries the object's own class name first and then those of its base classes, so null means
// "not handled here" and lets the search go on. Qt keeps the object it gets and reuses it for that
// widget, so a name or parent tested here must be set before the first query.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String(TForm1::staticMetaObject.className())) {
        return new FormAccessible(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String(TEdit::staticMetaObject.className())) {
        return new DisplayAccessible(static_cast<TEdit*>(object));
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (className == QLatin1String("QWidget") &&
        object->objectName() == DisplayAnnouncer::NotificationName) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    }
#endif
    // The name "QWidget" also comes up for subclasses once their own names found no taker, so the
    // name alone would not single out the client area.
    if (className == QLatin1String("QWidget") && IsClientArea(object)) {
        return new ClientAreaAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void AccessibleTree::Install() {
    static bool installed = false;
    // exchange() sets the flag and returns its old value, so a second call does nothing.
    if (!std::exchange(installed, true)) {
        QAccessible::installFactory(Factory);
        TextQueryGuard::Install();
    }
}
