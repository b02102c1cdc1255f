// SPDX-License-Identifier: MIT
#include <QScreen>
#include <QTest>

#include "about_box_placement.h"
#include "tform1.h"
#include "window_test.h"

// The About box stands where a box laid out at 96 pixels per inch and centred would, scaled from
// its top-left corner.
class AboutBoxPlacementTest : public WindowTest {
    Q_OBJECT

public:
    explicit AboutBoxPlacementTest(TApplication& application) : WindowTest(application) {}

private slots:
    void topLeft_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("pixelsPerInch");
        QTest::addColumn<QPoint>("topLeft");
        const QRect screen(0, 0, 1280, 1024);
        QTest::newRow("96: centred") << screen << QSize(300, 120) << 96 << QPoint(490, 452);
        QTest::newRow("96: odd sizes round down")
            << screen << QSize(301, 121) << 96 << QPoint(489, 451);
        QTest::newRow("120: laid out at 300 x 120")
            << screen << QSize(375, 150) << 120 << QPoint(490, 452);
        QTest::newRow("144: laid out at 301 x 121")
            << screen << QSize(451, 181) << 144 << QPoint(489, 451);
        QTest::newRow("192: laid out at half the size")
            << screen << QSize(600, 240) << 192 << QPoint(490, 452);
        QTest::newRow("second screen")
            << QRect(1280, 0, 1920, 1080) << QSize(300, 120) << 96 << QPoint(2090, 480);
    }
    void topLeft() {
        QFETCH(QRect, screen);
        QFETCH(QSize, box);
        QFETCH(int, pixelsPerInch);
        QTEST(AboutBoxPlacement::TopLeft(screen, box, pixelsPerInch), "topLeft");
    }

    // The real box from the menu command, at the resolution this process's screen has.
    void aboutCommandPlacesTheBox() {
        DismissBoxesWith(Qt::Key_Escape);
        form_->About1->trigger();
        QCOMPARE(SeenBoxes().size(), 1);  // seen once it was on the screen
        const QRect shown = SeenBoxes().first().frame;
        QVERIFY(!shown.isEmpty());

        const QRect screen = form_->screen()->geometry();
        const int pixelsPerInch = qRound(form_->screen()->logicalDotsPerInch());
        const QSize laidOut = shown.size() * 96 / pixelsPerInch;
        // Centred at its 96-pixels-per-inch size, to the pixel the integer halves allow.
        QVERIFY2(qAbs(shown.x() - (screen.width() - laidOut.width()) / 2) <= 1 &&
                     qAbs(shown.y() - (screen.height() - laidOut.height()) / 2) <= 1,
                 qPrintable(QStringLiteral("box at %1, %2, %3 x %4")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())));
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(AboutBoxPlacementTest)
#include "about_box_placement_test.moc"
