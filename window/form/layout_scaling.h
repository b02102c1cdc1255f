// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>

#include <functional>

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

// The design the rule starts from: its resolution, the height of "0" in its font, the font's
// height (negative: character height without internal leading) and the client area's size.
struct Design {
    int pixelsPerInch = kDesignPixelsPerInch;
    int textHeight = kDesignTextHeight;
    int fontHeight = -16;
    QSize client;
};

// The whole rule for one screen: the window font for the screen's pixels per inch, the height h
// of "0" measured in that font, and every edge scaled by h over the design's text height.
class Fit {
public:
    // The height of "0" in the window font of a given pixel size.
    using TextHeightOf = std::function<int(int fontPixelSize)>;

    Fit(const Design& design, int pixelsPerInch, const TextHeightOf& textHeightOf);

    int FontPixelSize() const { return fontPixelSize_; }
    int TextHeight() const { return textHeight_; }
    QSize Client() const { return ScaleSize(design_.client, textHeight_, design_.textHeight); }
    QRect Control(const QRect& design) const {
        return ScaleRect(design, textHeight_, design_.textHeight);
    }
    // The display takes the height that fits the new font before it is scaled like the rest.
    QRect Display(const QRect& design, int systemFontHeight) const;

private:
    Design design_;
    int fontPixelSize_;
    int textHeight_;
};

}  // namespace LayoutScaling
