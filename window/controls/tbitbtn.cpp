// SPDX-License-Identifier: MIT
#include "tbitbtn.h"

#include <QImage>
#include <QPainter>

#include "device_pixels.h"

namespace {

constexpr int kFocusInset = 4;

// The window system's 3-D button: two 1-pixel rings, lit top and left and shaded bottom and
// right (the other way round when pressed), around the face. Filled, not stroked: a pen's line
// under a fractional scale straddles pixels and comes out blended.
void DrawButtonFrame(QPainter& painter, const QRect& r, const QPalette& colours, bool down) {
    const QColor outerLit = down ? colours.color(QPalette::Shadow) : colours.color(QPalette::Light);
    const QColor outerShade =
        down ? colours.color(QPalette::Light) : colours.color(QPalette::Shadow);
    const QColor innerLit = down ? colours.color(QPalette::Dark) : colours.color(QPalette::Button);
    const QColor innerShade =
        down ? colours.color(QPalette::Button) : colours.color(QPalette::Dark);
    const int x = r.x();
    const int y = r.y();
    const int w = r.width();
    const int h = r.height();
    painter.fillRect(x, y, w - 1, 1, outerLit);
    painter.fillRect(x, y, 1, h - 1, outerLit);
    painter.fillRect(x, y + h - 1, w, 1, outerShade);
    painter.fillRect(x + w - 1, y, 1, h, outerShade);
    painter.fillRect(x + 1, y + 1, w - 3, 1, innerLit);
    painter.fillRect(x + 1, y + 1, 1, h - 3, innerLit);
    painter.fillRect(x + 1, y + h - 2, w - 2, 1, innerShade);
    painter.fillRect(x + w - 2, y + 1, 1, h - 2, innerShade);
    painter.fillRect(x + 2, y + 2, w - 4, h - 4, colours.brush(QPalette::Button));
}

// Every other pixel of the rectangle's outline, as the window system's focus rectangle is.
void DrawDottedFrame(QPainter& painter, const QRect& frame, const QColor& colour) {
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0) {
            painter.fillRect(x, y, 1, 1, colour);
        }
    };
    for (int x = frame.left(); x <= frame.right(); ++x) {
        dot(x, frame.top());
        dot(x, frame.bottom());
    }
    for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
        dot(frame.left(), y);
        dot(frame.right(), y);
    }
}

}  // namespace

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
    image = image.convertToFormat(QImage::Format_ARGB32);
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
    const int index = !isEnabled() && numGlyphs_ > 1 ? 1 : 0;
    return glyphs_.copy(index * width, 0, width, glyphs_.height());
}

QSize TBitBtn::sizeHint() const {
    return {41, 41};
}

void TBitBtn::paintEvent(QPaintEvent*) {
    // Drawn in device pixels, so that under a fractional scale the frame keeps its lines, the
    // glyph its pixels (each a whole square of device pixels) and the focus its dots.
    QPainter painter(this);
    const DevicePixels devicePixels(painter);
    const QRect button = devicePixels.Covered(rect());
    DrawButtonFrame(painter, button, palette(), isDown());

    const QPixmap image = currentGlyph();
    const int scale = devicePixels.WholeRatio();
    const QSize size = image.size() * scale;
    QPoint topLeft = button.topLeft() + QPoint((button.width() - size.width()) / 2,
                                               (button.height() - size.height()) / 2);
    if (isDown()) {
        topLeft += QPoint(scale, scale);
    }
    painter.drawPixmap(QRect(topLeft, size), image);

    // The focus shows from the first activation on, not only once the keyboard has moved it.
    if (hasFocus()) {
        DrawDottedFrame(painter,
                        devicePixels.Covered(
                            rect().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset)),
                        palette().color(QPalette::WindowText));
    }
}
