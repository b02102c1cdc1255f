// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Whether the screen can show the program at all. Qt's raster painting on X11 needs at least
// 15-bit colour: on a poorer screen the window opens but is never painted.
// Threat: an absurd setting from the environment (SECURITY.md).
namespace ScreenDepth {

inline constexpr int kMinimumX11Depth = 15;

// The line that refuses to start on a screen of that depth under that Qt platform ("xcb" is
// X11), or an empty text when the screen will do.
QString Refusal(const QString& platform, int depth);

}  // namespace ScreenDepth
