// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QTransform>

class QPainter;

// Painting in the paint device's own pixels. Under a fractional scale (QT_SCALE_FACTOR=1.25, a
// Wayland output at 150 %) a logical pixel is no whole number of device pixels: a 1-pixel line
// drawn in logical coordinates comes out one or two pixels wide, or not at all. While this
// lives, the painter's coordinates are device pixels.
class DevicePixels {
public:
    explicit DevicePixels(QPainter& painter);
    ~DevicePixels();
    DevicePixels(const DevicePixels&) = delete;
    DevicePixels& operator=(const DevicePixels&) = delete;

    // The device pixels that a rectangle of the painter's logical coordinates covers.
    QRect Covered(const QRect& logical) const;
    // Whole device pixels per logical pixel: 1 up to a ratio below 2, and so on.
    int WholeRatio() const { return wholeRatio_; }

private:
    QPainter& painter_;
    QTransform toDevice_;
    int wholeRatio_;
};
