// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

// A frame of 1-pixel lines drawn on the window's surface; the window's colour shows inside and
// the mouse passes through it.
class TBevel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(BevelStyle Style READ style WRITE setStyle)

public:
    enum BevelStyle { bsLowered, bsRaised };
    Q_ENUM(BevelStyle)

    explicit TBevel(QWidget* parent = nullptr);

    BevelStyle style() const { return style_; }
    void setStyle(BevelStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BevelStyle style_ = bsLowered;
};
