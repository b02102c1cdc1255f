// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "readable_grey.h"
#include "tedit.h"

// Greyed text keeps a contrast of 4.5:1 under light, dark and high-contrast palettes: the
// palette's own grey where it reads, otherwise the first colour toward the text that does.
class ReadableGreyTest : public QObject {
    Q_OBJECT

private slots:
    // The expected colours sit right at the limit: against white, grey 118 has a contrast of about
    // 4.54 and grey 119 about 4.48, so one level decides whether a grey is kept.
    void greyReadsOnItsBackground_data() {
        QTest::addColumn<QColor>("grey");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("expected");
        const QColor white(255, 255, 255);
        const QColor black(0, 0, 0);
        QTest::newRow("Fusion's light grey, 1.9:1, darkened") << QColor(190, 190, 190) << black
                                                              << white << QColor(118, 118, 118);
        QTest::newRow("a grey that just passes is kept")
            << QColor(118, 118, 118) << black << white << QColor(118, 118, 118);
        QTest::newRow("a grey one level short of it moves one level")
            << QColor(119, 119, 119) << black << white << QColor(118, 118, 118);
        // On a dark background the search goes upward: 144 gives just under 4.5 on this
        // background, and 145 is the first level that passes.
        QTest::newRow("dark palette, lightened") << QColor(127, 127, 127) << white
                                                 << QColor(42, 42, 42) << QColor(145, 145, 145);
        QTest::newRow("high contrast on black, lightened")
            << QColor(96, 96, 96) << white << black << QColor(117, 117, 117);
        // Luminance counts and not the mean of the channels: this green has a contrast of about
        // 5.1 with white, so it stays.
        QTest::newRow("high contrast's green is kept")
            << QColor(0, 128, 0) << black << white << QColor(0, 128, 0);
        // All channels move by the same share of the way to the text. Here it is 40 percent: 190
        // falls by 76 to 114, and blue, with only 62 to go, falls by about 25 to 165.
        QTest::newRow("moves toward a coloured text") << QColor(190, 190, 190) << QColor(0, 0, 128)
                                                      << white << QColor(114, 114, 165);
        // Even the end of the search, the text colour itself, has only about 2.6 here, so the text
        // colour is the answer although it misses the minimum.
        QTest::newRow("text too faint itself: the text")
            << QColor(200, 200, 200) << QColor(160, 160, 160) << white << QColor(160, 160, 160);
    }
    void greyReadsOnItsBackground() {
        QFETCH(QColor, grey);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(QColor, expected);
        const QColor readable = ReadableGrey::For(grey, text, background);
        QCOMPARE(readable, expected);
        // The minimum can be demanded only where the text itself reaches it, as the result never
        // goes beyond the text colour; the last row is the exception this leaves out.
        if (ReadableGrey::Contrast(text, background) >= ReadableGrey::kMinimumContrast) {
            QVERIFY(ReadableGrey::Contrast(readable, background) >=
                    ReadableGrey::kMinimumContrast);
        }
    }

    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: black on white is
    // 1.05 / 0.05 = 21, and a colour with itself is 1.
    void contrastRatio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
        QTest::newRow("the same colour") << QColor(90, 30, 200) << QColor(90, 30, 200) << 1.0;
        QTest::newRow("classic grey on white") << QColor(128, 128, 128) << QColor(255, 255, 255)
                                               << 3.949;
        QTest::newRow("order does not matter") << QColor(255, 255, 255) << QColor(128, 128, 128)
                                               << 3.949;
        QTest::newRow("pure green on black") << QColor(0, 255, 0) << QColor(0, 0, 0) << 15.304;
    }
    void contrastRatio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are given to three decimals, hence the tolerance; the message shows
        // the ratio actually computed.
        QVERIFY2(qAbs(ReadableGrey::Contrast(a, b) - ratio) < 0.001,
                 qPrintable(QString::number(ReadableGrey::Contrast(a, b))));
    }

    // The display under each palette: disabled, and its text drawn in a grey that reads.
    void displayDrawsReadableGrey_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("disabledText");
        QTest::newRow("light") << QColor(255, 255, 255) << QColor(0, 0, 0)
                               << QColor(190, 190, 190);
        QTest::newRow("dark") << QColor(42, 42, 42) << QColor(255, 255, 255)
                              << QColor(127, 127, 127);
        QTest::newRow("high contrast") << QColor(0, 0, 0) << QColor(255, 255, 0)
                                       << QColor(96, 96, 96);
    }
    void displayDrawsReadableGrey() {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QFETCH(QColor, disabledText);
        QWidget window;
        QPalette colours = window.palette();
        // Both groups get the same colours, so the result does not depend on whether the test
        // window becomes the active one.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colours.setColor(group, QPalette::Base, base);
            colours.setColor(group, QPalette::Text, text);
        }
        // The disabled background is made slightly darker than the active one, so that in the
        // light and dark rows the comparison with base below fails if the display paints the
        // disabled one.
        colours.setColor(QPalette::Disabled, QPalette::Base, base.darker(110));
        colours.setColor(QPalette::Disabled, QPalette::Text, disabledText);
        window.setPalette(colours);
        auto* display = new TEdit(&window);
        display->setEnabled(false);
        // Without a frame, the pixel at (2, 2) is plain background and no frame line can pass for
        // the strongest pixel of the digits.
        display->setFrame(false);
        display->setText(QStringLiteral("8888"));
        display->resize(120, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = display->grab().toImage();
        // The background is the display's own; the strongest pixel of the digits is their colour.
        const QColor background = picture.pixelColor(2, 2);
        QCOMPARE(background, base);
        // 1 is the lowest ratio there is, that of a colour with itself. Antialiased edges of the
        // digits are weaker than their inside, so the maximum comes closest to the colour they
        // were drawn in.
        double strongest = 1;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                strongest = qMax(strongest,
                                 ReadableGrey::Contrast(picture.pixelColor(x, y), background));
            }
        }
        QVERIFY2(strongest >= ReadableGrey::kMinimumContrast,
                 qPrintable(QString::number(strongest)));
        // Still greyed: weaker than the text colour itself.
        QVERIFY(strongest < ReadableGrey::Contrast(text, background) - 0.5);
    }
};

// The display test needs a QApplication, as widgets cannot exist without one, and this main
// function creates it.
QTEST_MAIN(ReadableGreyTest)
#include "readable_grey_test.moc"
