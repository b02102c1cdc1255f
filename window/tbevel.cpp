// SPDX-License-Identifier: MIT
#include "tbevel.h"

#include <QPainter>

// Draws a one-pixel frame that looks raised or sunken and lets mouse events through to what lies
// beneath. The style set by setStyle decides in paintEvent which edges take the palette's light
// colour and which the dark. The mask from resizeEvent limits the widget to that same border.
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
    const int right = width() - 1;
    const int bottom = height() - 1;

    QPainter painter(this);
    painter.setPen(topLeft);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    // Drawn second, so this colour also takes the shared top-right and bottom-left corners.
    painter.setPen(bottomRight);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
}
