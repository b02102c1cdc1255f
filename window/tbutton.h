#pragma once

#include <QPushButton>

// A key of the keypad: a push button that reports every mouse move it receives, with or without
// a mouse button held, so the window can make it jump.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

signals:
    void mouseMoved(Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};
