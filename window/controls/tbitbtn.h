// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The colour button: an owner-drawn button with a flat face, a 3-D frame and a glyph. The glyph
// bitmap holds NumGlyphs images side by side: the first for the enabled button, the second for
// the disabled one. Its bottom-left pixel's colour is transparent, so the face shows through.
class TBitBtn : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)

public:
    explicit TBitBtn(QWidget* parent = nullptr);

    QString glyph() const { return glyphPath_; }
    void setGlyph(const QString& path);
    int numGlyphs() const { return numGlyphs_; }
    void setNumGlyphs(int count);

    // The image drawn now: the enabled or the disabled one, transparency applied.
    QPixmap currentGlyph() const;
    bool hasGlyph() const { return !glyphs_.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyphPath_;
    QPixmap glyphs_;
    int numGlyphs_ = 1;
};
