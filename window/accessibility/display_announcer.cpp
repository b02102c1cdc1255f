// SPDX-License-Identifier: MIT
#include "display_announcer.h"

#include <QAccessible>

// The Qt version at compile time picks the route: an announcement event sent for the display, or a
// hidden widget made here that Announce renames and shows again. Either is held by QPointer, so
// Announce does nothing once it is destroyed.
DisplayAnnouncer::DisplayAnnouncer(QWidget& display) : display_(&display) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Beside the display, so that it goes with the window's other controls.
    notification_ = new QWidget(display.parentWidget());
    notification_->setObjectName(NotificationName);
    notification_->setAttribute(Qt::WA_TransparentForMouseEvents);
    notification_->setFocusPolicy(Qt::NoFocus);
    notification_->setGeometry(0, 0, 0, 0);
    notification_->hide();
#endif
}

void DisplayAnnouncer::Announce(const QString& displayText) {
    const QString text = displayText.isEmpty() ? EmptyText : displayText;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (display_) {
        QAccessibleAnnouncementEvent announcement(display_.data(), text);
        QAccessible::updateAccessibility(&announcement);
    }
#else
    if (notification_) {
        // Hidden first, since show() on a visible widget changes nothing.
        notification_->hide();
        notification_->setAccessibleName(text);
        notification_->show();
    }
#endif
}
