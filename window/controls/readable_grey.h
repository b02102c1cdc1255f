// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPalette>

// Greyed text that can still be read. A style's disabled-text colour is often too faint for many
// people (Fusion's is 1.9:1 on white); text needs a contrast of at least 4.5:1 against its
// background, as the web's accessibility guidelines measure it. The palette's own grey is kept
// where it has that; otherwise it is moved toward the text colour until it has, so that light,
// dark and high-contrast palettes all stay readable and still look greyed.
class ReadableGrey {
public:
    static constexpr double kMinimumContrast = 4.5;

    // The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
    static double Contrast(const QColor& a, const QColor& b);

    // grey where it reads against background; else the first colour on the way from grey to text
    // that does (text itself if none does).
    static QColor For(const QColor& grey, const QColor& text, const QColor& background);

    // The palette's disabled text, window text and button text made readable against their
    // disabled backgrounds.
    static void Apply(QPalette& palette);

private:
    static double Luminance(const QColor& colour);
};
