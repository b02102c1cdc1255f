// SPDX-License-Identifier: MIT
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "fresh_form.h"
#include "hint_controller.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "window_test_main.h"

// The boxes and the hint belong to the main window, so that a compositor keeps them with it, and a
// box the desktop minimises or maximises comes back as it was.
class BoxOwnerTest : public QObject {
    Q_OBJECT

public:
    explicit BoxOwnerTest(TApplication& application) : application_(application) {}

private slots:
    void init() { form_ = FreshForm(application_); }
    void cleanup() {
        QTest::mouseMove(form_->Edit1);
        form_.reset();
    }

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
        WhileBoxIsUp(what, [&](QMessageBox& box) {
            owner = box.windowHandle()->transientParent();
            flags = box.windowFlags();
        });
        QCOMPARE(owner, mainWindow);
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
            QApplication::setActiveWindow(form_.get());
            cameBack = QTest::qWaitFor([&] { return box.isVisible() && !box.isMinimized(); });
        });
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
        bool seen = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (seen || !box || !box->isVisible() || !box->windowHandle()) {
                return;
            }
            seen = true;
            check(*box);
            box->accept();
        });
        poll.start(10);
        if (what == "error") {
            QTest::mouseClick(form_->Button12, Qt::LeftButton);
        } else {
            form_->About1->trigger();
        }
        QVERIFY2(seen, "no box came up");
    }

    TApplication& application_;
    std::unique_ptr<TForm1> form_;
};

JUMPYPAD_WINDOW_TEST_MAIN(BoxOwnerTest)
#include "box_owner_test.moc"
