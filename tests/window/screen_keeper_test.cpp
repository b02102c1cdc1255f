// SPDX-License-Identifier: MIT
#include <QTest>

#include "screen_keeper.h"

// Where the window goes on a screen, worked out by hand.
class ScreenKeeperTest : public QObject {
    Q_OBJECT

private slots:
    // The two axes are settled apart from each other. A frame past the far edge is pulled back
    // until it ends there, then one before the near edge is pushed onto it; the near edge comes
    // last, so it wins when the frame does not fit.
    void topLeft_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");
        const QRect screen(0, 0, 1280, 1024);
        QTest::newRow("fits where it was designed")
            << QRect(350, 124, 300, 400) << screen << QPoint(350, 124);
        QTest::newRow("touching the far edges")
            << QRect(980, 624, 300, 400) << screen << QPoint(980, 624);
        // The frame would end at 981 + 300 = 1281, one past 1280, so it moves left by exactly that
        // pixel. The row above ends at 1280 and stays.
        QTest::newRow("one pixel past the right")
            << QRect(981, 124, 300, 400) << screen << QPoint(980, 124);
        QTest::newRow("off the small screen")
            << QRect(350, 124, 200, 150) << QRect(0, 0, 320, 240) << QPoint(120, 90);
        QTest::newRow("above and left")
            << QRect(-50, -20, 100, 100) << QRect(0, 0, 640, 480) << QPoint(0, 0);
        QTest::newRow("under a top panel")
            << QRect(10, 0, 300, 400) << QRect(0, 30, 1280, 994) << QPoint(10, 30);
        // Limits count from the area's own corner, not from 0: x = 350 lies left of 1280 and moves
        // onto it, while y = 124 already fits.
        QTest::newRow("on a second screen")
            << QRect(350, 124, 300, 400) << QRect(1280, 0, 1024, 768) << QPoint(1280, 124);
        QTest::newRow("wider than the screen, corner inside")
            << QRect(100, 50, 400, 150) << QRect(0, 0, 320, 240) << QPoint(0, 50);
        // Only the width is too large, so x falls back to 0, but y is still pulled up to 240 - 150
        // = 90.
        QTest::newRow("wider than the screen, corner off it")
            << QRect(350, 124, 400, 150) << QRect(0, 0, 320, 240) << QPoint(0, 90);
        QTest::newRow("taller than the screen, at its designed place")
            << QRect(0, 124, 300, 293) << QRect(0, 0, 320, 240) << QPoint(0, 0);
        QTest::newRow("larger both ways, corner off it")
            << QRect(-30, 500, 400, 300) << QRect(0, 0, 320, 240) << QPoint(0, 0);
        QTest::newRow("larger both ways, under a top panel on a second screen")
            << QRect(900, 10, 400, 300) << QRect(1280, 30, 320, 210) << QPoint(1280, 30);
        // Pulling back alone would give y = 240 - 241 = -1; the near edge then lifts it to 0. The
        // width fits, so x keeps its 20.
        QTest::newRow("one pixel taller than the area")
            << QRect(20, 40, 100, 241) << QRect(0, 0, 320, 240) << QPoint(20, 0);
    }
    void topLeft() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        QCOMPARE(ScreenKeeper::TopLeft(frame, available), topLeft);
    }
};

QTEST_APPLESS_MAIN(ScreenKeeperTest)
#include "screen_keeper_test.moc"
