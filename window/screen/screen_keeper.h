// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Keeps a window where it can be seen: at its designed place when it fits there, otherwise
// moved the least distance that puts it inside the screen's available area; along an axis where
// it is larger than that area it stands at the area's top or left edge, so that the most of it
// shows. This holds when the window is shown and whenever
// its screen shrinks or goes away while it runs.
// Threat: a small or shrinking screen (SECURITY.md).
class ScreenKeeper : public QObject {
    Q_OBJECT

public:
    // The top-left corner for a window whose frame stands at frame, on a screen whose
    // available area is available.
    static QPoint TopLeft(const QRect& frame, const QRect& available);

    // Watches window for good; a child of it.
    explicit ScreenKeeper(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QScreen* screen);
    void Keep();

    QWidget& window_;
    QMetaObject::Connection screenArea_;  // to the present screen's available area
};
