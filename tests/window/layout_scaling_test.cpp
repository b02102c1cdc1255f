// SPDX-License-Identifier: MIT
#include <QTest>

#include <map>

#include "layout_scaling.h"
#include "tedit.h"

// The scaling rule on its own, with values worked out by hand.
class LayoutScalingTest : public QObject {
    Q_OBJECT

private slots:
    // Each product is divided exactly and then rounded to the nearest whole number, and a half
    // moves away from zero: 50 * 3 / 4 is 37.5 and gives 38, while -50 gives -38. Font heights are
    // negative, so the sign matters: -16 * 96 / 120 is -12.8 and gives -13.
    void mulDiv_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<int>("result");
        QTest::newRow("exact") << 40 << 3 << 4 << 30;
        QTest::newRow("rounds down") << 41 << 3 << 4 << 31;
        QTest::newRow("rounds up") << 43 << 3 << 4 << 32;
        QTest::newRow("half away from zero") << 50 << 3 << 4 << 38;
        QTest::newRow("negative half away from zero") << -50 << 3 << 4 << -38;
        QTest::newRow("font height at 96 ppi") << -16 << 96 << 120 << -13;
        QTest::newRow("font height at 144 ppi") << -16 << 144 << 120 << -19;
        // The product, 6000000000, does not fit in 32 bits although the result does, so the
        // multiplication has to be done in a wider type.
        QTest::newRow("no overflow") << 2000000000 << 3 << 4 << 1500000000;
    }
    void mulDiv() {
        QFETCH(int, value);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, result);
        QCOMPARE(LayoutScaling::MulDiv(value, numerator, denominator), result);
    }

    // The height follows the resolution alone, with 120 as the resolution that leaves it
    // unchanged. At 128 the exact value is -17.07, hence -17.
    void fontHeight() {
        QCOMPARE(LayoutScaling::FontHeight(-16, 120), -16);
        QCOMPARE(LayoutScaling::FontHeight(-16, 96), -13);
        QCOMPARE(LayoutScaling::FontHeight(-16, 128), -17);
    }

    // Both edges of a rectangle are scaled by textHeight / 20 and rounded, and the size is what
    // lies between them. The expected sizes therefore cannot be had by scaling width and height on
    // their own.
    void scaleRect_data() {
        QTest::addColumn<QRect>("design");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<QRect>("scaled");
        QTest::newRow("design height keeps the layout")
            << QRect(50, 310, 191, 41) << 20 << QRect(50, 310, 191, 41);
        // The left edge 50 becomes 40 and the far edge 50 + 191 = 241 becomes 192.8, so 193: the
        // width is 153. Vertically 310 gives 248 and 351 gives 280.8, so 281, which leaves a
        // height of 33.
        QTest::newRow("wide key at 16") << QRect(50, 310, 191, 41) << 16 << QRect(40, 248, 153, 33);
        QTest::newRow("key at 15") << QRect(50, 110, 41, 41) << 15 << QRect(38, 83, 30, 30);
        // Equal keys may differ by a pixel. The key before runs from 37.5 to 68.25, so 38 to 68
        // and 30 wide; this one runs from 75 to 105.75, so 75 to 106 and 31 wide.
        QTest::newRow("next key at 15") << QRect(100, 110, 41, 41) << 15 << QRect(75, 83, 31, 30);
        QTest::newRow("bevel at 25") << QRect(30, 100, 231, 261) << 25 << QRect(38, 125, 288, 326);
        QTest::newRow("colour button at 15") << QRect(0, 0, 41, 41) << 15 << QRect(0, 0, 31, 31);
    }
    void scaleRect() {
        QFETCH(QRect, design);
        QFETCH(int, textHeight);
        QFETCH(QRect, scaled);
        QCOMPARE(LayoutScaling::ScaleRect(design, textHeight), scaled);
    }

    // The left control ends where the right one starts, at 20, and a shared edge must round to one
    // place at every height. Scaling widths instead would break this at height 10: 7 gives 3.5, so
    // 4, and the width 13 gives 6.5, so 7, which ends at 11 while the neighbour starts at 10.
    void touchingControlsKeepTouching() {
        for (int textHeight = 10; textHeight <= 40; ++textHeight) {
            const QRect left = LayoutScaling::ScaleRect(QRect(7, 3, 13, 9), textHeight);
            const QRect right = LayoutScaling::ScaleRect(QRect(20, 3, 13, 9), textHeight);
            // QRect::right() is the last column inside the rectangle, one less than left plus
            // width, hence the 1.
            QCOMPARE(left.right() + 1, right.left());
        }
    }

    void clientSize() {
        QCOMPARE(LayoutScaling::ScaleSize(QSize(279, 363), 20), QSize(279, 363));
        QCOMPARE(LayoutScaling::ScaleSize(QSize(279, 363), 15), QSize(209, 272));
        QCOMPARE(LayoutScaling::ScaleSize(QSize(279, 363), 16), QSize(223, 290));
    }

    // The whole rule at the resolutions desktops use, with the heights of "0" in DejaVu Sans
    // (the font the program gets on Debian) and of the 9-point system font at each resolution.
    void rule_data() {
        QTest::addColumn<int>("pixelsPerInch");
        QTest::addColumn<int>("systemFontHeight");
        QTest::addColumn<int>("fontPixelSize");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("colourButton");
        QTest::addColumn<QRect>("plusKey");
        QTest::addColumn<QRect>("equalsKey");
        QTest::addColumn<QRect>("displayFrame");
        QTest::addColumn<QRect>("display");
        // The chain for this row: -16 * 96 / 120 rounds to a 13 pixel font, whose "0" is 15 high,
        // so the layout shrinks by 15 / 20. The client width 279 becomes 209.25, so 209.
        QTest::newRow("96") << 96 << 14 << 13 << 15 << QSize(209, 272) << QRect(0, 0, 31, 31)
                            << QRect(150, 83, 31, 30) << QRect(38, 233, 143, 30)
                            << QRect(38, 15, 143, 46) << QRect(45, 23, 128, 16);
        QTest::newRow("108") << 108 << 16 << 14 << 16 << QSize(223, 290) << QRect(0, 0, 33, 33)
                             << QRect(160, 88, 33, 33) << QRect(40, 248, 153, 33)
                             << QRect(40, 16, 153, 49) << QRect(48, 24, 137, 19);
        // Even at the design's own resolution the layout shrinks, because the scale comes from the
        // measured text and not from the resolution: the 16 pixel font is 19 high here, not 20,
        // and 279 * 19 / 20 gives 265.
        QTest::newRow("120") << 120 << 18 << 16 << 19 << QSize(265, 345) << QRect(0, 0, 39, 39)
                             << QRect(190, 105, 39, 38) << QRect(48, 295, 181, 38)
                             << QRect(48, 19, 181, 58) << QRect(57, 29, 162, 25);
        QTest::newRow("144") << 144 << 21 << 19 << 22 << QSize(307, 399) << QRect(0, 0, 45, 45)
                             << QRect(220, 121, 45, 45) << QRect(55, 341, 210, 45)
                             << QRect(55, 22, 210, 67) << QRect(66, 33, 188, 34);
        QTest::newRow("192") << 192 << 28 << 26 << 30 << QSize(419, 545) << QRect(0, 0, 62, 62)
                             << QRect(300, 165, 62, 62) << QRect(75, 465, 287, 62)
                             << QRect(75, 30, 287, 92) << QRect(90, 45, 257, 62);
    }
    // Only the two inputs are fetched; QTEST looks up the expected value in the current row by
    // column name, so the names here and in rule_data() must stay the same.
    void rule() {
        QFETCH(int, pixelsPerInch);
        QFETCH(int, systemFontHeight);
        const std::map<int, int> dejaVuSans = {{13, 15}, {14, 16}, {16, 19}, {19, 22}, {26, 30}};
        QList<int> measured;
        // The design's figures come first: resolution, text height, font height and client size.
        // The callback stands in for real font measuring, so the results do not depend on
        // installed fonts.
        const LayoutScaling::Fit fit({120, 20, -16, QSize(279, 363)}, pixelsPerInch,
                                     [&](int pixelSize) {
                                         measured.append(pixelSize);
                                         const auto found = dejaVuSans.find(pixelSize);
                                         // A size outside the table measures as 0, so a wrongly
                                         // chosen font size cannot pass for a known one.
                                         return found == dejaVuSans.end() ? 0 : found->second;
                                     });
        QTEST(fit.FontPixelSize(), "fontPixelSize");
        // The font is measured once, at the size finally chosen, and that size is positive
        // although the design's font height is negative.
        QCOMPARE(measured, QList<int>{fit.FontPixelSize()});
        QTEST(fit.TextHeight(), "textHeight");
        QTEST(fit.Client(), "client");
        QTEST(fit.Control(QRect(0, 0, 41, 41)), "colourButton");
        // "+", "=" and the display's frame end on one line in the design, and still do.
        QTEST(fit.Control(QRect(200, 110, 41, 41)), "plusKey");
        QTEST(fit.Control(QRect(50, 310, 191, 41)), "equalsKey");
        QTEST(fit.Control(QRect(50, 20, 191, 61)), "displayFrame");
        // The display's stored height of 40 gives way to the one that fits the new font.
        QTEST(fit.Display(QRect(60, 30, 171, 40), systemFontHeight), "display");
    }

    // All four results fit the text height plus a quarter of the smaller argument, rounded down,
    // plus 4. For 20 and 13 that is 20 + 3 + 4 = 27; a second argument above the first, as in 20
    // and 40, adds nothing.
    void displayAutoHeight() {
        QCOMPARE(TEdit::AutoHeight(20, 20), 29);
        QCOMPARE(TEdit::AutoHeight(20, 40), 29);
        QCOMPARE(TEdit::AutoHeight(20, 13), 27);
        QCOMPARE(TEdit::AutoHeight(15, 14), 22);
    }
};

// No application object is created, which is enough for static calls and plain value types. A test
// that builds a widget here would need QTEST_MAIN.
QTEST_APPLESS_MAIN(LayoutScalingTest)
#include "layout_scaling_test.moc"
