// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <functional>

#include "hint_controller.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "window_test.h"

// The boxes and the hint belong to the main window, so that a compositor keeps them with it, and a
// box the desktop minimises or maximises comes back as it was.
class BoxOwnerTest : public WindowTest {
    Q_OBJECT

public:
    explicit BoxOwnerTest(TApplication& application) : WindowTest(application) {}

private slots:
    void ownedByTheMainWindow_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("error box") << "error";
        QTest::newRow("About box") << "about";
        QTest::newRow("hint") << "hint";
    }
    void ownedByTheMainWindow() {
        QFETCH(QString, what);
        QWindow* mainWindow = form_->windowHandle();
        QVERIFY(mainWindow);
        if (what == "hint") {
            QTest::mouseMove(form_->BitBtn1);
            QTRY_VERIFY_WITH_TIMEOUT(form_->Hints().VisibleHint(), 2000);
            const QWindow* hint = form_->Hints().VisibleHint()->windowHandle();
            QVERIFY(hint && hint->isVisible());
            QCOMPARE(hint->transientParent(), mainWindow);
            return;
        }
        QWindow* owner = nullptr;
        Qt::WindowFlags flags;
        QList<QSize> iconSizes;
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            owner = box.windowHandle()->transientParent();
            flags = box.windowFlags();
            iconSizes = box.windowHandle()->icon().availableSizes();
        });
        QCOMPARE(owner, mainWindow);
        // The program's icon, at every size the main window has it.
        QVERIFY(!iconSizes.isEmpty());
        QCOMPARE(iconSizes, mainWindow->icon().availableSizes());
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void minimisedBoxComesBackWithItsWindow_data() { BoxRows(); }
    void minimisedBoxComesBackWithItsWindow() {
        QFETCH(QString, what);
        bool cameBack = false;
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            box.windowHandle()->setWindowStates(Qt::WindowMinimized);
            QTRY_VERIFY(box.isMinimized());
            // The user brings the main window back.
            form_->showNormal();
            form_->activateWindow();
            cameBack = QTest::qWaitFor([&] { return box.isVisible() && !box.isMinimized(); });
        });
        QVERIFY(cameBack);
    }

    // A window manager that minimises the main window hides its box with it: the box stays away
    // until the main window is back, so the minimise is kept.
    void minimiseOfTheMainWindowIsKept_data() { BoxRows(); }
    void minimiseOfTheMainWindowIsKept() {
        QFETCH(QString, what);
        bool keptAway = false;
        bool cameBack = false;
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            box.windowHandle()->setWindowStates(Qt::WindowMinimized);
            QTRY_VERIFY(box.isMinimized());
            form_->setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(form_->isMinimized());
            QTest::qWait(100);
            keptAway = box.isMinimized() && form_->isMinimized();
            form_->setWindowState(Qt::WindowNoState);
            cameBack = QTest::qWaitFor([&] { return box.isVisible() && !box.isMinimized(); });
        });
        QVERIFY(keptAway);
        QVERIFY(cameBack);
    }

    // What a screen reader needs to speak the box's text: no label of it takes the focus.
    void textTakesNoFocus_data() { BoxRows(); }
    void textTakesNoFocus() {
        QFETCH(QString, what);
        QStringList focusable;
        qsizetype labels = 0;
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            for (QLabel* label : box.findChildren<QLabel*>()) {
                ++labels;
                if (QAccessible::queryAccessibleInterface(label)->state().focusable) {
                    focusable << label->text();
                }
            }
        });
        QVERIFY(labels > 0);
        QCOMPARE(focusable, QStringList());
    }

    // A click or a key on the blocked main window reaches the program as that window's
    // activation: the box takes the keyboard back, whether it was up or minimised, every time.
    void activatingTheBlockedWindowGivesTheBoxTheKeyboard_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("error box, up") << "error" << false;
        QTest::newRow("error box, minimised") << "error" << true;
        QTest::newRow("About box, up") << "about" << false;
        QTest::newRow("About box, minimised") << "about" << true;
    }
    void activatingTheBlockedWindowGivesTheBoxTheKeyboard() {
        QFETCH(QString, what);
        QFETCH(bool, minimised);
        QList<bool> backWithTheKeyboard;
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            QTRY_VERIFY(box.isActiveWindow());
            for (int round = 0; round < 3; ++round) {
                if (minimised) {
                    box.windowHandle()->setWindowStates(Qt::WindowMinimized);
                    QTRY_VERIFY(box.isMinimized());
                }
                // As the window system reports a click on it: the window becomes the focus
                // window, which Qt reports only later.
                bool windowHadTheKeyboard = false;
                const QMetaObject::Connection watch = connect(
                    qApp, &QGuiApplication::focusWindowChanged, this,
                    [&](QWindow* now) { windowHadTheKeyboard |= now == form_->windowHandle(); });
                form_->windowHandle()->requestActivate();
                backWithTheKeyboard.append(QTest::qWaitFor([&] {
                    return windowHadTheKeyboard && box.isVisible() && !box.isMinimized() &&
                           box.isActiveWindow() &&
                           QGuiApplication::focusWindow() == box.windowHandle();
                }));
                disconnect(watch);
            }
        });
        QCOMPARE(backWithTheKeyboard, QList<bool>({true, true, true}));
    }

    // Where the window manager leaves a box on the screen when its main window is minimised, the
    // box goes with it, and comes back with it.
    void boxGoesWithItsMinimisedWindow_data() { BoxRows(); }
    void boxGoesWithItsMinimisedWindow() {
        QFETCH(QString, what);
        bool wentAlong = false;
        bool cameBack = false;
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            QTRY_VERIFY(box.isActiveWindow());
            form_->setWindowState(Qt::WindowMinimized);
            wentAlong = QTest::qWaitFor([&] { return box.isMinimized(); });
            QTest::qWait(100);
            wentAlong = wentAlong && form_->isMinimized() && box.isMinimized();
            form_->setWindowState(Qt::WindowNoState);
            form_->activateWindow();
            cameBack = QTest::qWaitFor(
                [&] { return box.isVisible() && !box.isMinimized() && box.isActiveWindow(); });
        });
        QVERIFY(wentAlong);
        QVERIFY(cameBack);
    }

    void maximisedBoxTurnsBack_data() { BoxRows(); }
    void maximisedBoxTurnsBack() {
        QFETCH(QString, what);
        bool turnedBack = false;
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            const QSize size = box.size();
            box.windowHandle()->setWindowStates(Qt::WindowMaximized);
            turnedBack = QTest::qWaitFor([&] {
                return box.windowHandle()->windowStates() == Qt::WindowNoState &&
                       box.size() == size;
            });
        });
        QVERIFY(turnedBack);
    }

private:
    static void BoxRows() {
        QTest::addColumn<QString>("what");
        QTest::newRow("error box") << "error";
        QTest::newRow("About box") << "about";
    }

    // Opens the box as the user does, runs check on it once it is up, then answers it.
    void WhileBoxIsUp(const QString& what, const std::function<void(QMessageBox&)>& check) {
        InspectBoxesWith(check);
        if (what == "error") {
            QTest::mouseClick(form_->Button12, Qt::LeftButton);
        } else {
            form_->About1->trigger();
        }
        QVERIFY2(SeenBoxes().size() == 1, "no box came up");
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(BoxOwnerTest)
#include "box_owner_test.moc"
