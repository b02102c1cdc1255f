#include "tbutton.h"

#include <QMouseEvent>

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setMouseTracking(true);
}

void TButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    emit mouseMoved(event->modifiers(), event->position().toPoint());
}
