// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QDBusVirtualObject>
#include <QPointer>

// Stands in front of Qt's AT-SPI bridge on the accessibility bus and holds the offsets of a
// range's geometry to what any text of the program can hold: the bridge adds up a range one
// character at a time up to whatever end the client names, and an end of 2^31 - 1 never comes.
// Every other call goes to the bridge as it came.
// Threat: another program on the accessibility bus (SECURITY.md).
class TextQueryGuard : public QDBusVirtualObject, public QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // Idempotent; before the first window is shown. Takes its place once Qt's bridge is on the
    // bus, which is some time after accessibility is switched on.
    static void Install();

    // The longest text a range query may cover: far more than any of the program's texts.
    static constexpr int kLongestText = 1 << 16;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    TextQueryGuard();
    void accessibilityActiveChanged(bool active) override;
    void StandInFront();

    QPointer<QDBusVirtualObject> bridge_;
};
