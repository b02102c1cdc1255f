// SPDX-License-Identifier: MIT
#include "readable_grey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Raises the contrast of a palette's disabled text. Apply takes each pair of roles below and has
// For walk from the disabled colour toward the active one, measuring each candidate with Contrast,
// which rests on the relative luminance of both colours. The background compared is the disabled
// one, so a caller that changes it must do so before Apply.
struct TextRoles {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
};

constexpr std::array<TextRoles, 3> kTextRoles = {{
    {QPalette::Text, QPalette::Base},
    {QPalette::WindowText, QPalette::Window},
    {QPalette::ButtonText, QPalette::Button},
}};

// One sRGB channel in linear light.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double ReadableGrey::Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ReadableGrey::Contrast(const QColor& a, const QColor& b) {
    // The order of the arguments doesn't matter, as the lighter colour always goes on top of the
    // fraction.
    const auto [darker, lighter] = std::minmax({Luminance(a), Luminance(b)});
    return (lighter + 0.05) / (darker + 0.05);
}

QColor ReadableGrey::For(const QColor& grey, const QColor& text, const QColor& background) {
    const QColor from = grey.toRgb();
    const QColor to = text.toRgb();
    // One step per level of the channel that moves furthest, so no level is skipped.
    const int steps = std::max({std::abs(to.red() - from.red()),
                                std::abs(to.green() - from.green()),
                                std::abs(to.blue() - from.blue())});
    // Step 0 is the grey itself, so a readable grey comes back unchanged. On white with black
    // text, grey 190 gives 190 steps and stops at step 72, level 118 (about 4.54:1); 119 would
    // fall just short.
    for (int step = 0; step < steps; ++step) {
        const auto along = [step, steps](int start, int end) {
            return start + static_cast<int>(std::lround(double(end - start) * step / steps));
        };
        const QColor colour(along(from.red(), to.red()), along(from.green(), to.green()),
                            along(from.blue(), to.blue()), from.alpha());
        if (Contrast(colour, background) >= kMinimumContrast) {
            return colour;
        }
    }
    // Also reached at once when grey and text have equal channels, as steps is then 0.
    return to;
}

void ReadableGrey::Apply(QPalette& palette) {
    for (const TextRoles& roles : kTextRoles) {
        const QColor grey = palette.color(QPalette::Disabled, roles.text);
        const QColor readable = For(grey, palette.color(QPalette::Active, roles.text),
                                    palette.color(QPalette::Disabled, roles.background));
        if (readable != grey) {
            palette.setColor(QPalette::Disabled, roles.text, readable);
        }
    }
}
