// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;

// Where the About box stands: laid out at 96 pixels per inch and centred on the screen at that
// size, then scaled by (pixels per inch) / 96 with its top-left corner kept. So it is exactly
// centred only at 96 pixels per inch, and reaches further right and down the finer the screen.
namespace AboutBoxPlacement {

inline constexpr int kLayoutPixelsPerInch = 96;

// The top-left corner for a box of the given size on a screen of that resolution.
QPoint TopLeft(const QRect& screen, const QSize& box, int pixelsPerInch);

// Puts the box there when it is shown, once its size is final and before it reaches the screen.
void PlaceWhenShown(QDialog& box);

}  // namespace AboutBoxPlacement
