// SPDX-License-Identifier: MIT
#include "about_box_placement.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>

#include "layout_scaling.h"
#include "screen_resolution.h"

namespace AboutBoxPlacement {

namespace {

// A message box settles its size only in its show event, after Qt has already placed it. This
// runs that show event itself, places the box, and lets nothing else see the event again; the
// window reaches the screen only afterwards.
class ShowFilter : public QObject {
public:
    explicit ShowFilter(QDialog& box) : QObject(&box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &box_ || event->type() != QEvent::Show) {
            return false;
        }
        box_.removeEventFilter(this);
        QCoreApplication::sendEvent(&box_, event);
        if (const QScreen* screen = box_.screen()) {
            box_.move(TopLeft(screen->geometry(), box_.frameGeometry().size(),
                              ScreenResolution::PixelsPerInch(*screen)));
        }
        deleteLater();
        return true;
    }

private:
    QDialog& box_;
};

}  // namespace

QPoint TopLeft(const QRect& screen, const QSize& box, int pixelsPerInch) {
    using LayoutScaling::MulDiv;
    const QSize laidOut(MulDiv(box.width(), kLayoutPixelsPerInch, pixelsPerInch),
                        MulDiv(box.height(), kLayoutPixelsPerInch, pixelsPerInch));
    return screen.topLeft() +
           QPoint((screen.width() - laidOut.width()) / 2, (screen.height() - laidOut.height()) / 2);
}

void PlaceWhenShown(QDialog& box) {
    box.installEventFilter(new ShowFilter(box));
}

}  // namespace AboutBoxPlacement
