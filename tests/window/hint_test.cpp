// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include "hint_controller.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "window_test.h"

// The colour button's hint: when it shows, where, how it looks and what hides it.
namespace {
// How long the pointer rests on the colour button before its hint shows.
constexpr int kPauseMs = 800;
}  // namespace

class HintTest : public WindowTest {
    Q_OBJECT

public:
    explicit HintTest(TApplication& application) : WindowTest(application) {}

private slots:
    void showsAfterThePause() {
        QElapsedTimer resting;
        QTest::mouseMove(form_->BitBtn1);
        resting.start();
        while (!Hint() && resting.elapsed() < 3000) {
            QTest::qWait(2);
        }
        const qint64 shownAfter = resting.elapsed();
        QVERIFY2(Hint(), "no hint within three seconds");
        // Late by up to a second on a loaded machine; early never.
        QVERIFY2(shownAfter >= kPauseMs - 5 && shownAfter < 2000,
                 qPrintable(QStringLiteral("shown after %1 ms").arg(shownAfter)));

        QLabel* hint = Hint();
        QCOMPARE(hint->text(), QStringLiteral("Play with Form Colours"));
        const QPoint below = form_->BitBtn1->mapToGlobal(QPoint(0, form_->BitBtn1->height() + 6));
        QCOMPARE(hint->pos(), below);
        QCOMPARE(hint->font().pointSize(), 8);
        // Eight points at the screen's resolution.
        QCOMPARE(QFontInfo(hint->font()).pixelSize(), OnScreen(11, 14, 21));
        QCOMPARE(hint->grab().toImage().pixelColor(hint->width() / 2, 2).rgb(),
                 qRgb(255, 255, 128));
        QVERIFY(hint->frameStyle() & QFrame::Box);
        // The hint is a window of its own; the window's controls stay plain widgets, drawn into
        // the window's one surface (as native windows, each would be a surface of its own).
        for (const QWidget* control : form_->findChildren<QWidget*>()) {
            if (!control->isWindow()) {
                QVERIFY2(!control->testAttribute(Qt::WA_NativeWindow),
                         qPrintable(control->objectName() + " became a native window"));
            }
        }
    }

    void movedBackOntoTheScreen_data() {
        // kAgainstTheEdge asks for the hint's right or bottom edge on the screen's own.
        QTest::addColumn<QPoint>("button");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        const QSize screen = ScreenSize();
        const int buttonHeight = OnScreen(31, 41, 62);
        QTest::newRow("near the right edge")
            << QPoint(screen.width() - 20, 300) << kAgainstTheEdge << 300 + buttonHeight + 6;
        QTest::newRow("near the bottom edge")
            << QPoint(500, screen.height() - 20) << 500 << kAgainstTheEdge;
        QTest::newRow("in the bottom-right corner")
            << QPoint(screen.width() - 10, screen.height() - 10) << kAgainstTheEdge
            << kAgainstTheEdge;
    }
    void movedBackOntoTheScreen() {
        QFETCH(QPoint, button);
        QFETCH(int, left);
        QFETCH(int, top);
        form_->move(form_->pos() + button - form_->BitBtn1->mapToGlobal(QPoint(0, 0)));
        QTRY_COMPARE(form_->BitBtn1->mapToGlobal(QPoint(0, 0)), button);
        ShowHint();
        const QRect hint = Hint()->geometry();
        if (left == kAgainstTheEdge) {
            QCOMPARE(hint.right(), ScreenSize().width() - 1);
        } else {
            QCOMPARE(hint.left(), left);
        }
        if (top == kAgainstTheEdge) {
            QCOMPARE(hint.bottom(), ScreenSize().height() - 1);
        } else {
            QCOMPARE(hint.top(), top);
        }
    }

    void movingWithinTheButtonKeepsIt() {
        ShowHint();
        QTest::mouseMove(form_->BitBtn1, QPoint(3, 3));
        QTest::qWait(50);
        QVERIFY(Hint());
    }

    void hiddenBy_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("key press") << "key";
        QTest::newRow("mouse press") << "press";
        QTest::newRow("leaving the button") << "leave";
    }
    void hiddenBy() {
        QFETCH(QString, action);
        ShowHint();
        if (action == "key") {
            QTest::keyClick(form_.get(), Qt::Key_Shift);
        } else if (action == "press") {
            QTest::mousePress(form_->BitBtn1, Qt::LeftButton);
            QTest::mouseRelease(form_->BitBtn1, Qt::LeftButton);
        } else {
            QTest::mouseMove(form_->Edit1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!Hint(), 200);
    }

    void onlyInTheForeground() {
        // Another program takes the foreground: a window without widgets stands for its window.
        QWindow otherProgram;
        otherProgram.show();
        otherProgram.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &otherProgram);
        QVERIFY(!QApplication::activeWindow());
        QTest::mouseMove(form_->BitBtn1);
        QTest::qWait(kPauseMs + 300);
        QVERIFY(!Hint());
    }

    void notWhenTheForegroundGoesDuringThePause() {
        // The pointer rests on the button; before the pause is over, another program's window
        // is activated, and the pointer stays where it was.
        QTest::mouseMove(form_->BitBtn1);
        QElapsedTimer resting;
        resting.start();
        QTest::qWait(kPauseMs / 2);
        QWindow otherProgram;
        otherProgram.show();
        otherProgram.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &otherProgram);
        QVERIFY2(resting.elapsed() < kPauseMs - 100,
                 "the other window came too late to test the pause");
        QVERIFY(form_->BitBtn1->underMouse());
        QTest::qWait(kPauseMs + 300 - static_cast<int>(resting.elapsed()));
        QVERIFY(!Hint());
    }

    void keysHaveNone() {
        QTest::mouseMove(form_->Button1);
        QTest::qWait(kPauseMs + 300);
        QVERIFY(!Hint());
    }

private:
    static constexpr int kAgainstTheEdge = -1;
    static QSize ScreenSize() {
        return OnScreen(QSize(1280, 800), QSize(1280, 800), QSize(2560, 1600));
    }

    QLabel* Hint() const { return form_->Hints().VisibleHint(); }
    void ShowHint() {
        QTest::mouseMove(form_->BitBtn1);
        QTRY_VERIFY_WITH_TIMEOUT(Hint(), 2000);
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(HintTest)
#include "hint_test.moc"
