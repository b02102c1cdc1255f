// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>

// A key of the keypad: a push button that reports every mouse move it receives, with or without
// a mouse button held, so the window can make it jump. A jumping key uncovers and covers its
// neighbours, which then repaint: so each key draws its face once per look and reuses it.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

signals:
    void mouseMoved(Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // All that the style draws the face from.
    struct FaceLook {
        QStyle::State state;
        QStyleOptionButton::ButtonFeatures features;
        QSize size;
        qreal ratio;
        qint64 palette;
        QString text;
        QFont font;
        bool operator==(const FaceLook&) const = default;
    };

    QPixmap face_;
    FaceLook faceLook_;
};
