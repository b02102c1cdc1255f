// SPDX-License-Identifier: MIT
#include "tbevel.h"

#include <QPainter>

#include "device_pixels.h"

TBevel::TBevel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::setStyle(BevelStyle style) {
    style_ = style;
    update();
}

void TBevel::resizeEvent(QResizeEvent*) {
    // Only the frame is the bevel's own: the keys inside move and repaint without touching it.
    setMask(QRegion(rect()).subtracted(rect().adjusted(1, 1, -1, -1)));
}

void TBevel::paintEvent(QPaintEvent*) {
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor topLeft = style_ == bsLowered ? shadow : highlight;
    const QColor bottomRight = style_ == bsLowered ? highlight : shadow;

    // Lines one device pixel wide, on the outermost device pixels, at any scale.
    QPainter painter(this);
    const DevicePixels devicePixels(painter);
    const QRect frame = devicePixels.Covered(rect());
    painter.fillRect(frame.left(), frame.top(), frame.width(), 1, topLeft);
    painter.fillRect(frame.left(), frame.top(), 1, frame.height(), topLeft);
    painter.fillRect(frame.right(), frame.top(), 1, frame.height(), bottomRight);
    painter.fillRect(frame.left(), frame.bottom(), frame.width(), 1, bottomRight);
}
