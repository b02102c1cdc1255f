// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class QScreen;

// The screen's resolution as the layout uses it. A session can claim any resolution at all
// (Xft.dpi 1 or 16000); one outside the range of real screens would lay the window out a few
// pixels small, never to be mapped, or thousands of pixels large, so it is set aside for the
// standard resolution.
// Threat: an absurd setting from the environment (SECURITY.md).
namespace ScreenResolution {

inline constexpr int kStandardPixelsPerInch = 96;
// A quarter and ten times the standard: the window's smallest text stays a few pixels high,
// and the window at its largest is already larger than any screen.
inline constexpr int kMinimumPixelsPerInch = 24;
inline constexpr int kMaximumPixelsPerInch = 960;

bool IsSane(qreal pixelsPerInch);

// The screen's logical resolution, rounded, when it is sane; else the standard one.
int PixelsPerInch(const QScreen& screen);

}  // namespace ScreenResolution
