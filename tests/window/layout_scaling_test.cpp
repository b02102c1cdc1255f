// SPDX-License-Identifier: MIT
#include <QTest>

#include "layout_scaling.h"
#include "tedit.h"
#include "window_test_main.h"

// The scaling rule on its own, with values worked out by hand.
class LayoutScalingTest : public QObject {
    Q_OBJECT

public:
    explicit LayoutScalingTest(ErrorReport&) {}

private slots:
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
        QTest::newRow("no overflow") << 2000000000 << 3 << 4 << 1500000000;
    }
    void mulDiv() {
        QFETCH(int, value);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, result);
        QCOMPARE(LayoutScaling::MulDiv(value, numerator, denominator), result);
    }

    void fontHeight() {
        QCOMPARE(LayoutScaling::FontHeight(-16, 120), -16);
        QCOMPARE(LayoutScaling::FontHeight(-16, 96), -13);
        QCOMPARE(LayoutScaling::FontHeight(-16, 128), -17);
    }

    void scaleRect_data() {
        QTest::addColumn<QRect>("design");
        QTest::addColumn<int>("textHeight");
        QTest::addColumn<QRect>("scaled");
        QTest::newRow("design height keeps the layout")
            << QRect(50, 310, 191, 41) << 20 << QRect(50, 310, 191, 41);
        QTest::newRow("wide key at 16") << QRect(50, 310, 191, 41) << 16 << QRect(40, 248, 153, 33);
        QTest::newRow("key at 15") << QRect(50, 110, 41, 41) << 15 << QRect(38, 83, 30, 30);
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

    void touchingControlsKeepTouching() {
        for (int textHeight = 10; textHeight <= 40; ++textHeight) {
            const QRect left = LayoutScaling::ScaleRect(QRect(7, 3, 13, 9), textHeight);
            const QRect right = LayoutScaling::ScaleRect(QRect(20, 3, 13, 9), textHeight);
            QCOMPARE(left.right() + 1, right.left());
        }
    }

    void clientSize() {
        QCOMPARE(LayoutScaling::ScaleSize(QSize(279, 363), 20), QSize(279, 363));
        QCOMPARE(LayoutScaling::ScaleSize(QSize(279, 363), 15), QSize(209, 272));
        QCOMPARE(LayoutScaling::ScaleSize(QSize(279, 363), 16), QSize(223, 290));
    }

    void displayAutoHeight() {
        QCOMPARE(TEdit::AutoHeight(20, 20), 29);
        QCOMPARE(TEdit::AutoHeight(20, 40), 29);
        QCOMPARE(TEdit::AutoHeight(20, 13), 27);
        QCOMPARE(TEdit::AutoHeight(15, 14), 22);
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(LayoutScalingTest)
#include "layout_scaling_test.moc"
