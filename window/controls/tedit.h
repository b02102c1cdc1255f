// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

#include "entry_display.h"

// The display: a single-line edit that gives the calculator its 8-bit text. Disabled in the
// layout, so it shows its text greyed and takes no typing, but keeps its white background and a
// grey that can be read on it.
class TEdit : public QLineEdit, public EntryDisplay {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

    std::string Text() const override;
    void SetText(std::string_view text) override;

    // The height that fits the font: its cell height, a quarter of the smaller of that and the
    // system font's, and four border heights.
    static int AutoHeight(int fontHeight, int systemFontHeight);

protected:
    void changeEvent(QEvent* event) override;

private:
    void KeepReadableWhenDisabled();
};
