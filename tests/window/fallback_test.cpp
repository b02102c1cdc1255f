// SPDX-License-Identifier: MIT
#include <QRegularExpression>
#include <QTest>

#include "tform1.h"
#include "window_test.h"

// This program is linked without the window's layout, as a broken installation would be:
// starting it must end in the fallback report and exit code 1, with no main window.
class FallbackTest : public WindowTest {
    Q_OBJECT

public:
    explicit FallbackTest(TApplication& application)
        : WindowTest(application, Start::WithoutForm) {}

private slots:
    void missingLayoutEndsTheProgram() {
        QCOMPARE(application_.Start(TForm1::DefaultLayout), 1);
        QCOMPARE(Form1, nullptr);
        QCOMPARE(SeenBoxes().size(), 1);
        const ModalBoxes::Box& box = SeenBoxes().first();
        QCOMPARE(box.caption, QStringLiteral("Application Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        const QRegularExpression text(QRegularExpression::anchoredPattern(
            "Exception EReadError in\n"
            "module fallback_test at [0-9A-F]{4}:[0-9A-F]{4}.\n"
            "Layout :/TFORM1 cannot be read: [^\n]*[^.\n]\\.\n"));
        QVERIFY2(text.match(box.text).hasMatch(), qPrintable(box.text));
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(FallbackTest)
#include "fallback_test.moc"
