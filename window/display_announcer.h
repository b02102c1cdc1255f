// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// Tells screen readers what the display shows after each key press. The display never has the
// focus, so its own text changes go unspoken; a notification that appears is spoken at once
// (Orca presents one whenever it is shown). This is that notification: a widget with no size,
// which shows itself anew, named with the text, for every announcement.
class DisplayAnnouncer : public QWidget {
    Q_OBJECT

public:
    // What an empty display is announced as, so that emptying it is heard too.
    static inline const QString EmptyText = QStringLiteral("Empty");

    explicit DisplayAnnouncer(QWidget* parent = nullptr);

    void Announce(const QString& displayText);
};
