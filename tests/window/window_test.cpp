// SPDX-License-Identifier: MIT
#include "window_test.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "entry.h"
#include "random_source.h"
#include "tapplication.h"
#include "tbutton.h"

// Frames each test function with a fresh recorder for message boxes and, if asked for, a fresh
// form. Qt Test calls init() before and cleanup() after each function, so the helpers that go
// through boxes_ or form_ work only between the two. SeenBoxes() also sets boxesRead_, which
// switches off the check that cleanup() makes for unexpected boxes.
WindowTest::WindowTest(TApplication& application, Start start)
    : application_(application), start_(start) {}

WindowTest::~WindowTest() = default;

int WindowTest::ScreenDpi() {
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

void WindowTest::FailOnUnknownScreen() {
    QTest::qFail(qPrintable(QStringLiteral("no figures for a screen of %1 dpi").arg(ScreenDpi())),
                 __FILE__, __LINE__);
}

void WindowTest::init() {
    boxes_ = std::make_unique<ModalBoxes>();
    boxesRead_ = false;
    // A window that opens under the pointer would see it arrive: no key jumps, no hint arms.
    QCursor::setPos(0, 0);
    // The total and the random source live outside the form, so a new form alone would not reset
    // them.
    RunningTotal = 0;
    RandomSource = RandomGenerator();
    if (start_ == Start::WithFreshForm) {
        form_ = std::make_unique<TForm1>(application_);
        form_->show();
        form_->activateWindow();
        if (!QTest::qWaitForWindowActive(form_.get())) {
            qWarning("the main window did not become active");
        }
    }
    AfterStart();
}

void WindowTest::cleanup() {
    // The form goes first, so the recorder is still there while the form is torn down.
    form_.reset();
    if (!boxesRead_) {
        QVERIFY2(boxes_->Seen().isEmpty(), "an unexpected message box appeared");
    }
    boxes_.reset();
}

const QList<ModalBoxes::Box>& WindowTest::SeenBoxes() {
    boxesRead_ = true;
    return boxes_->Seen();
}

void WindowTest::DismissBoxesWith(Qt::Key key) {
    boxes_->DismissWith(key);
}

void WindowTest::InspectBoxesWith(std::function<void(QMessageBox&)> inspect) {
    boxes_->InspectWith(std::move(inspect));
}

TButton* WindowTest::Key(const QString& name) const {
    // Searches the whole tree below the form by object name; null if no TButton has that name.
    return form_->findChild<TButton*>(name);
}
