// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>

// The layout is designed at 120 pixels per inch with a font whose "0" is 20 pixels high. These
// functions fit it to the screen and font at hand, rounding each edge so that controls that
// touch in the design still touch.
namespace LayoutScaling {

inline constexpr int kDesignPixelsPerInch = 120;
inline constexpr int kDesignTextHeight = 20;

// value × numerator / denominator, rounded to the nearest integer, halves away from zero.
int MulDiv(int value, int numerator, int denominator);

// The window font's pixel height on a screen of the given pixels per inch.
int FontHeight(int designFontHeight, int pixelsPerInch,
               int designPixelsPerInch = kDesignPixelsPerInch);

// A control's rectangle for a font whose "0" is textHeight pixels high.
QRect ScaleRect(const QRect& design, int textHeight, int designTextHeight = kDesignTextHeight);

// The client area's size, scaled alike.
QSize ScaleSize(const QSize& design, int textHeight, int designTextHeight = kDesignTextHeight);

}  // namespace LayoutScaling
