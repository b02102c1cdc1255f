// SPDX-License-Identifier: MIT
#include "tedit.h"

#include <QEvent>

#include <algorithm>

namespace {
constexpr int kSystemBorderHeight = 1;
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    KeepBackgroundWhenDisabled();
}

std::string TEdit::Text() const {
    return text().toLatin1().toStdString();
}

void TEdit::SetText(std::string_view text) {
    const QString newText = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // Setting the text again would reset the cursor, selection and undo history, so equal text is
    // left alone.
    if (newText != QLineEdit::text()) {
        setText(newText);
    }
}

// The division is a whole-number one: a font height of 20 and a system height of 16 give 20 + 4 +
// 4 = 28.
int TEdit::AutoHeight(int fontHeight, int systemFontHeight) {
    return fontHeight + std::min(fontHeight, systemFontHeight) / 4 + 4 * kSystemBorderHeight;
}

void TEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        KeepBackgroundWhenDisabled();
    }
    QLineEdit::changeEvent(event);
}

void TEdit::KeepBackgroundWhenDisabled() {
    QPalette colours = palette();
    const QColor base = colours.color(QPalette::Active, QPalette::Base);
    // setPalette raises another PaletteChange, which leads back here through changeEvent. The
    // comparison ends that loop on the second pass.
    if (colours.color(QPalette::Disabled, QPalette::Base) != base) {
        colours.setColor(QPalette::Disabled, QPalette::Base, base);
        setPalette(colours);
    }
}
