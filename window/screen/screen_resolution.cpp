// SPDX-License-Identifier: MIT
#include "screen_resolution.h"

#include <QScreen>

namespace ScreenResolution {

bool IsSane(qreal pixelsPerInch) {
    return pixelsPerInch >= kMinimumPixelsPerInch && pixelsPerInch <= kMaximumPixelsPerInch;
}

int PixelsPerInch(const QScreen& screen) {
    const qreal reported = screen.logicalDotsPerInch();
    // The range test sees the unrounded value: 23.9 gives 96, although it would round to 24. NaN
    // fails the test too.
    return IsSane(reported) ? qRound(reported) : kStandardPixelsPerInch;
}

}  // namespace ScreenResolution
