// SPDX-License-Identifier: MIT
#include "display_announcer.h"

// Sets up a hidden widget of no size that takes neither mouse nor focus; Announce renames and
// shows it.
DisplayAnnouncer::DisplayAnnouncer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DisplayAnnouncer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void DisplayAnnouncer::Announce(const QString& displayText) {
    // A widget already visible would not be shown anew.
    hide();
    setAccessibleName(displayText.isEmpty() ? EmptyText : displayText);
    show();
}
