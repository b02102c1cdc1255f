// SPDX-License-Identifier: MIT
#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <cstdint>

#include "entry.h"
#include "exceptions.h"
#include "keypad.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "window_test.h"

// What the user sees when a key fails: the error box, which leaves the program working.
class ErrorReportTest : public WindowTest {
    Q_OBJECT

public:
    explicit ErrorReportTest(TApplication& application) : WindowTest(application) {}

private slots:
    void failingKey_data();
    void failingKey();
    void failingEnterPress();
    void okButtonsShareOneIcon();
    void failingClickLeavesNoCapture();
    void nothingRunsBehindABox();
    void abortIsSilent();
    void textIsNeverMarkup();
    void title_data();
    void title();

private:
    void Press(const QString& keys);
};

void ErrorReportTest::Press(const QString& keys) {
    for (const QChar caption : keys) {
        const KeypadKey* key = KeyWithCaption(caption.toLatin1());
        QVERIFY2(key, "no key shows this caption");
        QTest::mouseClick(form_->Key(*key), Qt::LeftButton);
    }
}

void ErrorReportTest::failingKey_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("total");
    QTest::newRow("operator on an empty display") << "+"
                                                  << "'' is not a valid integer value."
                                                  << "" << 0;
    QTest::newRow("operator on a point") << "12+1.5-"
                                         << "'1.5' is not a valid integer value."
                                         << "1.5" << 12;
    QTest::newRow("division by zero")
        << "12+0/"
        << "Division by zero in module error_report_test at [0-9A-F]{4}:[0-9A-F]{4}\\."
        << "0" << 12;
}

void ErrorReportTest::failingKey() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(int, total);
    Press(keys);

    QCOMPARE(SeenBoxes().size(), 1);
    const ModalBoxes::Box& box = SeenBoxes().first();
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(text)).match(box.text).hasMatch(),
        qPrintable(box.text));
    QCOMPARE(box.caption, QStringLiteral("error_report_test"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QVERIFY(box.applicationModal);
    // The failed key changed nothing, and the keys work as before.
    QCOMPARE(form_->Edit1->text(), display);
    QCOMPARE(int(RunningTotal), total);
    Press("C7=");
    QCOMPARE(form_->Edit1->text(), QString::number(total));
    QCOMPARE(SeenBoxes().size(), 1);
    QTRY_VERIFY(form_->isActiveWindow());
}

void ErrorReportTest::failingEnterPress() {
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    }
    QCOMPARE(QApplication::focusWidget(), form_->Button12);
    QTest::keyClick(form_->Button12, Qt::Key_Return);
    QCOMPARE(SeenBoxes().size(), 1);
    QCOMPARE(SeenBoxes().first().text, QStringLiteral("'' is not a valid integer value."));
}

void ErrorReportTest::okButtonsShareOneIcon() {
    // Every box's OK button shows the one icon: a fresh one per box would leave a scaled copy of
    // it in Qt's pixmap cache after every box.
    QList<qint64> icons;
    InspectBoxesWith([&icons](QMessageBox& box) {
        const QIcon icon = box.button(QMessageBox::Ok)->icon();
        icons.append(icon.isNull() ? 0 : icon.cacheKey());
    });
    Press("+");
    Press("+");
    QCOMPARE(SeenBoxes().size(), 2);
    QCOMPARE(icons.size(), 2);
    QVERIFY(icons[0] != 0);
    QCOMPARE(icons[1], icons[0]);
}

void ErrorReportTest::failingClickLeavesNoCapture() {
    // The keys take no capture themselves, but whatever holds it when a click fails must not
    // keep it past the box: the next motions and clicks go to the key under the pointer.
    form_->Button12->grabMouse();
    QTest::mouseClick(form_->Button12, Qt::LeftButton);
    QCOMPARE(SeenBoxes().size(), 1);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);

    const QPoint plus = form_->Button12->pos();
    const QPoint seven = form_->Button7->pos();
    QTest::mouseMove(form_->Button7);  // through the window, as the pointer's own motion
    QCOMPARE(form_->Button7->pos(), seven + QPoint(-11, -11));
    QCOMPARE(form_->Button12->pos(), plus);
    QWindow* window = form_->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(QCursor::pos()));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("7"));
    QCOMPARE(SeenBoxes().size(), 1);
}

void ErrorReportTest::nothingRunsBehindABox() {
    // Qt blocks the mouse and the keyboard behind a box; an accessibility action or a click
    // sent to a control straight is blocked by the program itself.
    const std::uint32_t colour = form_->Color();
    bool boxWasUp = false;
    int boxesOnTop = 0;
    InspectBoxesWith([this, &boxWasUp, &boxesOnTop](QMessageBox& box) {
        boxWasUp = true;
        // A box opened from here would wait for an answer that the box watcher, busy with this
        // one, cannot give: this closes it.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&box, &boxesOnTop] {
            if (QWidget* other = QApplication::activeModalWidget(); other && other != &box) {
                ++boxesOnTop;
                other->close();
            }
        });
        closer.start(10);
        for (QAbstractButton* control : {static_cast<QAbstractButton*>(form_->Button12),
                                         static_cast<QAbstractButton*>(form_->Button1),
                                         static_cast<QAbstractButton*>(form_->BitBtn1)}) {
            control->click();
        }
        form_->About1->trigger();
        form_->Quit1->trigger();
    });
    Press("+");
    QVERIFY(boxWasUp);
    QCOMPARE(boxesOnTop, 0);
    QCOMPARE(SeenBoxes().size(), 1);
    QCOMPARE(form_->Edit1->text(), QString());
    QCOMPARE(form_->Color(), colour);
    QVERIFY(form_->isVisible());
    // Once the box is gone every control answers again.
    Press("1");
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1"));
}

void ErrorReportTest::abortIsSilent() {
    application_.HandleException(EAbort("never shown"));
    QTest::qWait(50);
    QVERIFY(SeenBoxes().isEmpty());
}

void ErrorReportTest::textIsNeverMarkup() {
    application_.HandleException(Exception("<b>bold</b> %s"));
    QTRY_COMPARE(SeenBoxes().size(), 1);
    QCOMPARE(SeenBoxes().first().text, QStringLiteral("<b>bold</b> %s."));
    QCOMPARE(SeenBoxes().first().textFormat, Qt::PlainText);
}

void ErrorReportTest::title_data() {
    QTest::addColumn<QByteArray>("path");  // the system's bytes
    QTest::addColumn<QString>("title");
    QTest::newRow("installed program") << QByteArray("/usr/bin/jumpypad") << "jumpypad";
    QTest::newRow("upper case with extension") << QByteArray("SAMPLE.EXE") << "Sample";
    QTest::newRow("first dot cuts") << QByteArray("/opt/My.Tool.bin") << "My";
    QTest::newRow("dots in folders do not") << QByteArray("/a.b/c.d/PROG") << "Prog";
    QTest::newRow("first character kept") << QByteArray("xYZ") << "xyz";
    QTest::newRow("no name") << QByteArray("/usr/bin/") << "";
    QTest::newRow("77 characters of two bytes")
        << ("/opt/" + QString(77, QChar(0xE9)).toUtf8() + ".exe") << QString(77, QChar(0xE9));
    QTest::newRow("non-ASCII capitals")
        << QByteArray("/opt/\xC3\x89T\xC3\x89.EXE") << QString::fromUtf8("\xC3\x89t\xC3\xA9");
    QTest::newRow("a Latin-1 byte")
        << QByteArray("/opt/CAF\xC9.EXE") << QString::fromUtf16(u"Caf\uFFFD");
    QTest::newRow("a character cut short before the dot")
        << QByteArray("/opt/AB\xC3.EXE") << QString::fromUtf16(u"Ab\uFFFD");
    QTest::newRow("hidden file") << QByteArray("/home/me/.hidden") << "";
}

void ErrorReportTest::title() {
    QFETCH(QByteArray, path);
    QFETCH(QString, title);
    QVERIFY(std::setlocale(LC_CTYPE, "C.UTF-8"));
    QCOMPARE(TApplication::TitleFromPath(path.toStdString()), title);
}

JUMPYPAD_WINDOW_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
