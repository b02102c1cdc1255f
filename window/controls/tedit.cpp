// SPDX-License-Identifier: MIT
#include "tedit.h"

#include <QEvent>

#include <algorithm>

#include "readable_grey.h"

namespace {
// A line edit whose text crosses its interface as Latin-1 bytes, and whose disabled colours are
// recomputed at construction and on each palette change.
constexpr int kSystemBorderHeight = 1;
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    KeepReadableWhenDisabled();
}

std::string TEdit::Text() const {
    return text().toLatin1().toStdString();
}

void TEdit::SetText(std::string_view text) {
    const QString newText = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (newText != QLineEdit::text()) {
        setText(newText);
    }
}

int TEdit::AutoHeight(int fontHeight, int systemFontHeight) {
    // Integer division: heights 16 and 13 give 16 + 3 + 4 = 23.
    return fontHeight + std::min(fontHeight, systemFontHeight) / 4 + 4 * kSystemBorderHeight;
}

void TEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        KeepReadableWhenDisabled();
    }
    QLineEdit::changeEvent(event);
}

void TEdit::KeepReadableWhenDisabled() {
    QPalette colours = palette();
    colours.setColor(QPalette::Disabled, QPalette::Base,
                     colours.color(QPalette::Active, QPalette::Base));
    // Must follow the new disabled Base, which the contrast is measured against.
    ReadableGrey::Apply(colours);
    // setPalette raises another PaletteChange, which leads back here; the comparison ends that
    // loop once nothing changes.
    if (colours != palette()) {
        setPalette(colours);
    }
}
