// SPDX-License-Identifier: MIT
#include <QTest>

#include "screen_depth.h"

// Which screens the program refuses to start on: X11 screens of less than 15-bit colour.
class ScreenDepthTest : public QObject {
    Q_OBJECT

private slots:
    // The rows lie on both sides of the limit, 14 and 15 bits, and repeat a low depth on other
    // platforms. The platform is given by Qt's plugin name, "xcb" for X11.
    void refusal_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("refusal");
        // The message names the depth that was found, so each refused row spells out its own full
        // text.
        QTest::newRow("X11, 8-bit") << "xcb" << 8
                                    << "jumpypad: cannot start: the screen shows 8-bit colour, "
                                       "and the program needs at least 15-bit colour";
        QTest::newRow("X11, 1-bit") << "xcb" << 1
                                    << "jumpypad: cannot start: the screen shows 1-bit colour, "
                                       "and the program needs at least 15-bit colour";
        QTest::newRow("X11, 14-bit") << "xcb" << 14
                                     << "jumpypad: cannot start: the screen shows 14-bit colour, "
                                        "and the program needs at least 15-bit colour";
        // 15 is the first depth that meets the stated minimum; together with the 14-bit row it
        // pins the comparison down to the exact bit.
        QTest::newRow("X11, 15-bit") << "xcb" << 15 << "";
        QTest::newRow("X11, 16-bit") << "xcb" << 16 << "";
        QTest::newRow("X11, 24-bit") << "xcb" << 24 << "";
        // The same 8 bits that are refused on X11 do not count here, nor on the offscreen platform
        // below.
        QTest::newRow("Wayland, 8-bit") << "wayland" << 8 << "";
        QTest::newRow("offscreen, 8-bit") << "offscreen" << 8 << "";
    }

    void refusal() {
        QFETCH(QString, platform);
        QFETCH(int, depth);
        QFETCH(QString, refusal);
        QCOMPARE(ScreenDepth::Refusal(platform, depth), refusal);
    }
};

// The rule works on a name and a number alone, so the test runs without an application object or a
// screen.
QTEST_APPLESS_MAIN(ScreenDepthTest)
#include "screen_depth_test.moc"
