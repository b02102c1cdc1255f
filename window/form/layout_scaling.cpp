// SPDX-License-Identifier: MIT
#include "layout_scaling.h"

#include <cstdint>
#include <cstdlib>

#include "tedit.h"

namespace LayoutScaling {

// Works on magnitudes and puts the sign back last, so that halves round away from zero on both
// sides: 5 × 1 / 2 gives (5 + 1) / 2 = 3, and -16 × 96 / 120 gives -(1536 + 60) / 120 = -13. The
// denominator must not be 0.
int MulDiv(int value, int numerator, int denominator) {
    // In 64 bits the product of two ints cannot overflow.
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = std::abs(std::int64_t{denominator}) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (std::abs(product) + half) / std::abs(std::int64_t{denominator});
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int FontHeight(int designFontHeight, int pixelsPerInch, int designPixelsPerInch) {
    if (pixelsPerInch == designPixelsPerInch) {
        return designFontHeight;
    }
    return MulDiv(designFontHeight, pixelsPerInch, designPixelsPerInch);
}

QRect ScaleRect(const QRect& design, int textHeight, int designTextHeight) {
    if (textHeight == designTextHeight) {
        return design;
    }
    // Edges are scaled, not widths. At 17 to 20, controls spanning 0 to 25 and 25 to 50 become 0
    // to 21 and 21 to 43: they still touch, though their widths are now 21 and 22.
    const int left = MulDiv(design.x(), textHeight, designTextHeight);
    const int top = MulDiv(design.y(), textHeight, designTextHeight);
    const int right = MulDiv(design.x() + design.width(), textHeight, designTextHeight);
    const int bottom = MulDiv(design.y() + design.height(), textHeight, designTextHeight);
    return {left, top, right - left, bottom - top};
}

QSize ScaleSize(const QSize& design, int textHeight, int designTextHeight) {
    return {MulDiv(design.width(), textHeight, designTextHeight),
            MulDiv(design.height(), textHeight, designTextHeight)};
}

// Members are initialised in the order the class declares them, so fontPixelSize_ must stay
// declared before textHeight_, which is measured from it.
Fit::Fit(const Design& design, int pixelsPerInch, const TextHeightOf& textHeightOf)
    : design_(design),
      fontPixelSize_(std::abs(FontHeight(design.fontHeight, pixelsPerInch, design.pixelsPerInch))),
      textHeight_(textHeightOf(fontPixelSize_)) {}

QRect Fit::Display(const QRect& design, int systemFontHeight) const {
    QRect fitted = design;
    fitted.setHeight(TEdit::AutoHeight(textHeight_, systemFontHeight));
    return Control(fitted);
}

}  // namespace LayoutScaling
