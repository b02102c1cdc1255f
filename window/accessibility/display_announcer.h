// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Tells screen readers what the display shows after each key press. The display never has the
// focus, so its own text changes go unspoken. From Qt 6.8 on, the display announces the text.
// Qt 6.4 has no announcements, but a notification that appears is spoken at once (Orca presents
// one whenever it is shown): there the display has a notification beside it, a widget with no
// size, which shows itself anew, named with the text, for every announcement.
class DisplayAnnouncer {
public:
    // What an empty display is announced as, so that emptying it is heard too.
    static inline const QString EmptyText = QStringLiteral("Empty");
    // The notification's object name, by which it is given its accessible role.
    static inline const QString NotificationName = QStringLiteral("DisplayAnnouncer");

    explicit DisplayAnnouncer(QWidget& display);

    void Announce(const QString& displayText);

private:
    QPointer<QWidget> display_;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QPointer<QWidget> notification_;
#endif
};
