// SPDX-License-Identifier: MIT
#include "screen_depth.h"

namespace ScreenDepth {

QString Refusal(const QString& platform, int depth) {
    // Depth matters under xcb alone; other platforms pass whatever they report. Under xcb, 15
    // passes and 8 gets the message.
    if (platform != QLatin1String("xcb") || depth >= kMinimumX11Depth) {
        return {};
    }
    return QStringLiteral(
               "jumpypad: cannot start: the screen shows %1-bit colour, and the "
               "program needs at least %2-bit colour")
        .arg(depth)
        .arg(kMinimumX11Depth);
}

}  // namespace ScreenDepth
