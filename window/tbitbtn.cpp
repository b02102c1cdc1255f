// SPDX-License-Identifier: MIT
#include "tbitbtn.h"

#include <qdrawutil.h>
#include <QImage>
#include <QPainter>
#include <QStyleOptionFocusRect>

// Paints a push button that shows a picture instead of text. setGlyph loads a strip of equally
// wide pictures and clears its background, setNumGlyphs says how many the strip holds, and
// paintEvent asks currentGlyph for the one that suits the enabled state.
TBitBtn::TBitBtn(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void TBitBtn::setGlyph(const QString& path) {
    glyphPath_ = path;
    QImage image(path);
    if (image.isNull()) {
        glyphs_ = QPixmap();
        return;
    }
    // The loop below reads each row as QRgb values, which requires this 32-bit format.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel defines the background; only pixels of exactly that colour become
    // transparent.
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == transparent) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    glyphs_ = QPixmap::fromImage(image);
    update();
}

void TBitBtn::setNumGlyphs(int count) {
    numGlyphs_ = std::max(1, count);
    update();
}

QPixmap TBitBtn::currentGlyph() const {
    if (glyphs_.isNull()) {
        return {};
    }
    const int width = glyphs_.width() / numGlyphs_;
    // The second picture is for the disabled state. In a strip 36 pixels wide with 2 glyphs, it is
    // copied from x = 18.
    const int index = !isEnabled() && numGlyphs_ > 1 ? 1 : 0;
    return glyphs_.copy(index * width, 0, width, glyphs_.height());
}

QSize TBitBtn::sizeHint() const {
    return {41, 41};
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QBrush face = palette().button();
    qDrawWinButton(&painter, rect(), palette(), isDown(), &face);

    const QPixmap image = currentGlyph();
    QPoint topLeft((width() - image.width()) / 2, (height() - image.height()) / 2);
    // The picture moves one pixel right and down along with the pressed face.
    if (isDown()) {
        topLeft += QPoint(1, 1);
    }
    painter.drawPixmap(topLeft, image);

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
