// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QTest>

#include <cmath>

#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "window_test.h"

namespace {

constexpr int kReach = 3;

// The window's client area as it is drawn, in device pixels.
struct Picture {
    QImage image;
    qreal ratio;

    explicit Picture(QWidget& clientArea) {
        const QPixmap pixmap = clientArea.grab();
        image = pixmap.toImage();
        ratio = pixmap.devicePixelRatio();
    }
    int Device(int logical) const { return qRound(logical * ratio); }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
};

// How many pixels of that colour lie within kReach of (x, y) along one direction.
int CountNear(const Picture& picture, int x, int y, int dx, int dy, QRgb colour) {
    int count = 0;
    for (int step = -kReach; step <= kReach; ++step) {
        const QPoint at(x + step * dx, y + step * dy);
        count += picture.image.valid(at) && picture.At(at.x(), at.y()) == colour;
    }
    return count;
}

}  // namespace

// What the controls look like in device pixels, at the scale this process runs at (plain, or a
// user's fractional QT_SCALE_FACTOR): the bevels' 1-pixel lines, the glyph drawn pixel for pixel,
// the keys' centred captions and the colour button's dotted focus rectangle.
class DrawingTest : public WindowTest {
    Q_OBJECT

public:
    explicit DrawingTest(TApplication& application) : WindowTest(application) {}

private slots:
    void scale() {
        const QByteArray expected = qgetenv("EXPECTED_RATIO");
        QCOMPARE(form_->devicePixelRatioF(), expected.isEmpty() ? 1.0 : expected.toDouble());
    }

    void bevelsHaveFourOnePixelEdges_data() {
        QTest::addColumn<QString>("bevel");
        QTest::newRow("lowered keypad frame") << "Bevel1";
        QTest::newRow("raised display frame") << "Bevel2";
    }
    void bevelsHaveFourOnePixelEdges() {
        QFETCH(QString, bevel);
        const auto* frame = form_->findChild<TBevel*>(bevel);
        const Picture picture(*form_->centralWidget());
        const QRgb shadow = form_->palette().color(QPalette::Dark).rgb();
        const QRgb highlight = form_->palette().color(QPalette::Light).rgb();
        const bool lowered = frame->style() == TBevel::bsLowered;
        const QRgb topLeft = lowered ? shadow : highlight;
        const QRgb bottomRight = lowered ? highlight : shadow;
        const QRect at = frame->geometry();
        // Each edge, crossed at a third of its length, clear of the controls inside.
        const int middleX = picture.Device(at.x() + at.width() / 3);
        const int middleY = picture.Device(at.y() + at.height() / 3);
        QCOMPARE(CountNear(picture, middleX, picture.Device(at.top()), 0, 1, topLeft), 1);
        QCOMPARE(CountNear(picture, picture.Device(at.left()), middleY, 1, 0, topLeft), 1);
        QCOMPARE(CountNear(picture, picture.Device(at.left() + at.width()) - 1, middleY, 1, 0,
                           bottomRight),
                 1);
        QCOMPARE(CountNear(picture, middleX, picture.Device(at.top() + at.height()) - 1, 0, 1,
                           bottomRight),
                 1);
    }

    // Whatever its size and place, a bevel's right and bottom lines are not rounded away.
    void bevelEdgesAtAnyGeometry() {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(60, 60);
        TBevel bevel(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRgb shadow = bevel.palette().color(QPalette::Dark).rgb();
        const QRgb highlight = bevel.palette().color(QPalette::Light).rgb();
        for (int place = kReach; place < kReach + 4; ++place) {
            for (int size = 3; size < 40; ++size) {
                bevel.setGeometry(place, place, size, size);
                const Picture picture(window);
                const int middle = picture.Device(place + size / 2);
                const int right = picture.Device(place + size) - 1;
                QVERIFY2(CountNear(picture, right, middle, 1, 0, highlight) == 1 &&
                             CountNear(picture, middle, right, 0, 1, highlight) == 1 &&
                             CountNear(picture, picture.Device(place), middle, 1, 0, shadow) == 1,
                         qPrintable(QStringLiteral("bevel at %1 of size %2").arg(place).arg(size)));
            }
        }
    }

    // The colour button's 3-D frame: lit outer pixels top and left, shaded ones bottom and right
    // with the dark ring inside them, each exactly its colour (not blended with its neighbour).
    void colourButtonFrame() {
        TBitBtn* button = form_->BitBtn1;
        const Picture picture(*form_->centralWidget());
        const QPalette& colours = button->palette();
        const int left = picture.Device(button->x());
        const int top = picture.Device(button->y());
        const int right = picture.Device(button->x() + button->width()) - 1;
        const int bottom = picture.Device(button->y() + button->height()) - 1;
        const int middleX = (left + right) / 2;
        const int middleY = (top + bottom) / 2;
        QCOMPARE(picture.At(middleX, top), colours.color(QPalette::Light).rgb());
        QCOMPARE(picture.At(left, middleY), colours.color(QPalette::Light).rgb());
        QCOMPARE(picture.At(right, middleY), colours.color(QPalette::Shadow).rgb());
        QCOMPARE(picture.At(middleX, bottom), colours.color(QPalette::Shadow).rgb());
        QCOMPARE(picture.At(right - 1, middleY), colours.color(QPalette::Dark).rgb());
        QCOMPARE(picture.At(middleX, bottom - 1), colours.color(QPalette::Dark).rgb());
    }

    // Each of the glyph's pixels is one device pixel (or a whole square of them): the bitmap
    // turns up unchanged in the picture, near the button's centre.
    void glyphPixelForPixel() {
        TBitBtn* button = form_->BitBtn1;
        const QImage glyph = button->currentGlyph().toImage();
        const Picture picture(*form_->centralWidget());
        const int scale = std::max(1, static_cast<int>(std::floor(picture.ratio)));
        const QRect device(QPoint(picture.Device(button->x()), picture.Device(button->y())),
                           QPoint(picture.Device(button->x() + button->width()) - 1,
                                  picture.Device(button->y() + button->height()) - 1));
        const QPoint centred =
            device.topLeft() +
            QPoint(device.width() - 16 * scale, device.height() - 16 * scale) / 2;
        QList<QPoint> found;
        for (int dy = -kReach; dy <= kReach; ++dy) {
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const QPoint origin = centred + QPoint(dx, dy);
                bool same = true;
                for (int y = 0; y < 16 * scale && same; ++y) {
                    for (int x = 0; x < 16 * scale && same; ++x) {
                        const QRgb wanted = glyph.pixel(x / scale, y / scale);
                        same = qAlpha(wanted) == 0 ||
                               picture.At(origin.x() + x, origin.y() + y) == (wanted | 0xFF000000u);
                    }
                }
                if (same) {
                    found.append(QPoint(dx, dy));
                }
            }
        }
        QCOMPARE(found.size(), 1);
        QVERIFY2(
            std::abs(found[0].x()) <= 1 && std::abs(found[0].y()) <= 1,
            qPrintable(
                QStringLiteral("glyph %1, %2 off centre").arg(found[0].x()).arg(found[0].y())));
    }

    void captionsCentred_data() {
        QTest::addColumn<QString>("key");
        for (const char* name : {"Button10", "Button12", "Button13", "Button16", "Button17"}) {
            QTest::newRow(name) << name;
        }
    }
    void captionsCentred() {
        QFETCH(QString, key);
        const auto* button = form_->findChild<TButton*>(key);
        const Picture picture(*form_->centralWidget());
        const int left = picture.Device(button->x());
        const int right = picture.Device(button->x() + button->width()) - 1;
        const int top = picture.Device(button->y());
        const int bottom = picture.Device(button->y() + button->height()) - 1;
        // The caption is the dark ink well inside the face.
        QRect ink;
        for (int y = top + 3; y <= bottom - 3; ++y) {
            for (int x = left + 3; x <= right - 3; ++x) {
                if (qGray(picture.At(x, y)) < 100) {
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!ink.isEmpty());
        const qreal inkCentre = (ink.left() + ink.right()) / 2.0;
        const qreal faceCentre = (left + right) / 2.0;
        QVERIFY2(std::abs(inkCentre - faceCentre) <= 1.0,
                 qPrintable(QStringLiteral("caption centred at %1, the face at %2")
                                .arg(inkCentre)
                                .arg(faceCentre)));
    }

    // The colour button has the focus from the first activation on, and shows it with a dotted
    // rectangle: no Tab needed first.
    void focusRectangleDottedFromTheStart() {
        TBitBtn* button = form_->BitBtn1;
        QCOMPARE(QApplication::focusWidget(), button);
        const QImage shown = button->grab().toImage();
        const qreal ratio = button->devicePixelRatioF();
        const int top = qRound(4 * ratio);
        const QRgb ink = button->palette().color(QPalette::WindowText).rgb();
        const QRgb face = button->palette().color(QPalette::Button).rgb();
        int dots = 0;
        for (int x = qRound(8 * ratio); x < qRound((button->width() - 8) * ratio); ++x) {
            const QRgb here = shown.pixel(x, top);
            const QRgb next = shown.pixel(x + 1, top);
            QVERIFY2((here == ink && next == face) || (here == face && next == ink),
                     qPrintable(QStringLiteral("no dots at %1").arg(x)));
            dots += here == ink;
        }
        QVERIFY(dots >= 5);

        QTest::keyClick(button, Qt::Key_Right);
        QVERIFY(!button->hasFocus());
        const QImage unfocused = button->grab().toImage();
        QCOMPARE(unfocused.pixel(qRound(button->width() / 2 * ratio), top), face);
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(DrawingTest)
#include "drawing_test.moc"
