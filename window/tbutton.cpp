// SPDX-License-Identifier: MIT
#include "tbutton.h"

#include <QImage>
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
        // Each key inherits a copy of its own of the window's palette. Drawn with its parent's
        // copy when the colours are the same, the keys also share the panels the style caches
        // by palette, instead of caching one each.
        if (const QWidget* parent = parentWidget(); parent && parent->palette() == option.palette) {
            option.palette = parent->palette();
        }
        QImage face(size() * look.ratio, QImage::Format_ARGB32_Premultiplied);
        face.setDevicePixelRatio(look.ratio);
        face.fill(Qt::transparent);
        QStylePainter painter(&face, this);
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.end();
        // The paint engine stays with the image it drew on: the key keeps a copy without it.
        face_ = QPixmap::fromImage(face.copy());
        faceLook_ = std::move(look);
    }
    QPainter(this).drawPixmap(0, 0, face_);
}
