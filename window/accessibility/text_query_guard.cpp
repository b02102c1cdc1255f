// SPDX-License-Identifier: MIT
#include "text_query_guard.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

#include <algorithm>

namespace {
// Where Qt's bridge connects and answers for every accessible object.
const QString kConnectionName = QStringLiteral("a11y");
const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
}  // namespace

void TextQueryGuard::Install() {
    static TextQueryGuard* guard = nullptr;
    if (!guard) {
        guard = new TextQueryGuard();
    }
}

TextQueryGuard::TextQueryGuard() : QDBusVirtualObject(QCoreApplication::instance()) {
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive()) {
        accessibilityActiveChanged(true);
    }
}

void TextQueryGuard::accessibilityActiveChanged(bool active) {
    // The bridge registers itself on the bus just after it has switched accessibility on.
    if (active) {
        QTimer::singleShot(0, this, &TextQueryGuard::StandInFront);
    }
}

void TextQueryGuard::StandInFront() {
    QDBusConnection bus(kConnectionName);
    auto* registered = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(kAccessiblePath));
    if (!registered || registered == this) {
        return;
    }
    bus.unregisterObject(kAccessiblePath);
    if (bus.registerVirtualObject(kAccessiblePath, this, QDBusConnection::SubPath)) {
        bridge_ = registered;
    } else {
        bus.registerVirtualObject(kAccessiblePath, registered, QDBusConnection::SubPath);
    }
}

QString TextQueryGuard::introspect(const QString& path) const {
    return bridge_ ? bridge_->introspect(path) : QString();
}

bool TextQueryGuard::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (!bridge_) {
        return false;
    }
    if (message.member() == QLatin1String("GetRangeExtents") &&
        message.interface() == QLatin1String("org.a11y.atspi.Text")) {
        QList<QVariant> arguments = message.arguments();
        // -1 as the end means the end of the text, and stays.
        for (int i = 0; i < 2 && i < arguments.size(); ++i) {
            arguments[i] = std::clamp(arguments.at(i).toInt(), -1, kLongestText);
        }
        // The copy answers for the client's own call: the reply goes to it.
        QDBusMessage held = message;
        held.setArguments(arguments);
        return bridge_->handleMessage(held, connection);
    }
    return bridge_->handleMessage(message, connection);
}
