// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>

// A key of the keypad: a push button that reports every mouse move it receives, with or without
// a mouse button held, so the window can make it jump. A jumping key uncovers and covers its
// neighbours, which then repaint: so a key that paints the same look again keeps its face and
// reuses it, which takes 40 % off what a jump costs.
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
    QImage DrawFace(const QStyleOptionButton& option, qreal ratio);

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

    FaceLook faceLook_;  // the look last painted
    QPixmap face_;       // its face, once it has been painted twice
};
