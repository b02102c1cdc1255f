// SPDX-License-Identifier: MIT
#include "device_pixels.h"

#include <QPainter>

#include <algorithm>

// Cancels the device scale in the painter's world transform until the destructor restores the
// saved state, so the painter must outlive the object.
DevicePixels::DevicePixels(QPainter& painter) : painter_(painter) {
    painter_.save();
    painter_.resetTransform();
    toDevice_ = painter_.deviceTransform();
    painter_.setWorldTransform(toDevice_.inverted());
    // Truncated, which for any ratio of 1 or more is its floor.
    wholeRatio_ = std::max(1, static_cast<int>(toDevice_.m11() + 1e-9));
}

DevicePixels::~DevicePixels() {
    painter_.restore();
}

QRect DevicePixels::Covered(const QRect& logical) const {
    const QRectF device = toDevice_.mapRect(QRectF(logical));
    // QRect's far edges are inclusive, hence the -1: at 1.25, logical x 0 to 3 maps to 3.75,
    // rounds to 4 and covers pixels 0 to 3.
    return QRect(QPoint(qRound(device.left()), qRound(device.top())),
                 QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
}
