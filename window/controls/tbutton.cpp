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
    // A key has no colours of its own: like a system button it keeps its look whatever colour the
    // window's background has, so it is drawn with the main window's palette. The keys then share
    // the panels the style caches by palette, a new background colour caches none (Qt 6.4 keeps
    // the name of every panel it has cached until it exits), and each key keeps its face. The idle
    // program holds 50 kB less, and on Qt 6.4 no more with each press of the colour button
    // (4.6 kB a press otherwise).
    if (const QWidget* parent = parentWidget(); parent && parent->palette() == option.palette) {
        option.palette = window()->palette();
    }
    FaceLook look{
        option.state, option.features, size(), devicePixelRatioF(), option.palette.cacheKey(),
        option.text,  font()};
    if (!face_.isNull() && look == faceLook_) {
        QPainter(this).drawPixmap(0, 0, face_);
        return;
    }
    const QImage face = DrawFace(option, look.ratio);
    if (!(look == faceLook_)) {
        // The first paint of a look keeps no face: most keys are painted once at start-up and not
        // again until something near them jumps, and the idle program holds 70 kB less.
        face_ = QPixmap();
        faceLook_ = std::move(look);
        QPainter(this).drawImage(0, 0, face);
        return;
    }
    // The paint engine stays with the image it drew on: the key keeps a copy without it.
    face_ = QPixmap::fromImage(face.copy());
    QPainter(this).drawPixmap(0, 0, face_);
}

// Always drawn into an image, so the caption's antialiasing is the same whether the face is kept
// or not.
QImage TButton::DrawFace(const QStyleOptionButton& option, qreal ratio) {
    QImage face(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    QStylePainter painter(&face, this);
    painter.drawControl(QStyle::CE_PushButton, option);
    return face;
}
