// SPDX-License-Identifier: MIT
#include "tbutton.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setMouseTracking(true);
}

void TButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    emit mouseMoved(event->modifiers(), event->position().toPoint());
}

void TButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    FaceLook look{
        option.state, option.features, size(), devicePixelRatioF(), option.palette.cacheKey(),
        option.text,  font()};
    if (face_.isNull() || !(look == faceLook_)) {
        face_ = QPixmap(size() * look.ratio);
        face_.setDevicePixelRatio(look.ratio);
        face_.fill(Qt::transparent);
        QStylePainter painter(&face_, this);
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.end();
        faceLook_ = std::move(look);
    }
    QPainter(this).drawPixmap(0, 0, face_);
}
