// SPDX-License-Identifier: MIT
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "entry.h"
#include "ereaderror.h"
#include "fresh_form.h"
#include "keypad.h"
#include "modal_boxes.h"
#include "tbutton.h"
#include "tedit.h"
#include "tform1.h"
#include "window_test_main.h"

// What the user sees when something goes wrong: the error box for a failing key, which leaves
// the program working, and the errors a broken layout raises while the window is created.
class ErrorReportTest : public QObject {
    Q_OBJECT

public:
    explicit ErrorReportTest(TApplication& application) : application_(application) {}

private slots:
    void init() { form_ = FreshForm(application_); }
    void cleanup() { form_.reset(); }

    void failingKey_data();
    void failingKey();
    void failingEnterPress();
    void failingClickLeavesNoCapture();
    void abortIsSilent();
    void textIsNeverMarkup();
    void title_data();
    void title();
    void brokenLayout_data();
    void brokenLayout();

private:
    void Press(const QString& keys);

    TApplication& application_;
    std::unique_ptr<TForm1> form_;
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
    ModalBoxes boxes;
    Press(keys);

    QCOMPARE(boxes.Seen().size(), 1);
    const ModalBoxes::Box& box = boxes.Seen().first();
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
    QCOMPARE(boxes.Seen().size(), 1);
    QTRY_VERIFY(form_->isActiveWindow());
}

void ErrorReportTest::failingEnterPress() {
    ModalBoxes boxes;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    }
    QCOMPARE(QApplication::focusWidget(), form_->Button12);
    QTest::keyClick(form_->Button12, Qt::Key_Return);
    QCOMPARE(boxes.Seen().size(), 1);
    QCOMPARE(boxes.Seen().first().text, QStringLiteral("'' is not a valid integer value."));
}

void ErrorReportTest::failingClickLeavesNoCapture() {
    // The keys take no capture themselves, but whatever holds it when a click fails must not
    // keep it past the box: the next motions and clicks go to the key under the pointer.
    ModalBoxes boxes;
    form_->Button12->grabMouse();
    QTest::mouseClick(form_->Button12, Qt::LeftButton);
    QCOMPARE(boxes.Seen().size(), 1);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);

    const QPoint plus = form_->Button12->pos();
    const QPoint seven = form_->Button7->pos();
    QTest::mouseMove(form_->Button7);  // through the window, as the pointer's own motion
    QCOMPARE(form_->Button7->pos(), seven + QPoint(-11, -11));
    QCOMPARE(form_->Button12->pos(), plus);
    QWindow* window = form_->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(QCursor::pos()));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("7"));
    QCOMPARE(boxes.Seen().size(), 1);
}

void ErrorReportTest::abortIsSilent() {
    ModalBoxes boxes;
    application_.HandleException(EAbort("never shown"));
    QTest::qWait(50);
    QVERIFY(boxes.Seen().isEmpty());
}

void ErrorReportTest::textIsNeverMarkup() {
    ModalBoxes boxes;
    application_.HandleException(Exception("<b>bold</b> %s"));
    QTRY_COMPARE(boxes.Seen().size(), 1);
    QCOMPARE(boxes.Seen().first().text, QStringLiteral("<b>bold</b> %s."));
    QCOMPARE(boxes.Seen().first().textFormat, Qt::PlainText);
}

void ErrorReportTest::title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("installed program") << "/usr/bin/jumpypad"
                                       << "jumpypad";
    QTest::newRow("upper case with extension") << "SAMPLE.EXE"
                                               << "Sample";
    QTest::newRow("first dot cuts") << "/opt/My.Tool.bin"
                                    << "My";
    QTest::newRow("dots in folders do not") << "/a.b/c.d/PROG"
                                            << "Prog";
    QTest::newRow("first character kept") << "xYZ"
                                          << "xyz";
    QTest::newRow("no name") << "/usr/bin/"
                             << "";
}

void ErrorReportTest::title() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TApplication::TitleFromPath(path.toStdString()), title);
}

void ErrorReportTest::brokenLayout_data() {
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown handler") << "<string>Button12Click</string>"
                                     << "<string>Button99Click</string>"
                                     << "Button12.OnClick names an unknown handler Button99Click";
    QTest::newRow("unknown mouse-move handler")
        << "<string>Button3MouseMove</string>"
        << "<string>Button3Moved</string>"
        << "Button3.OnMouseMove names an unknown handler Button3Moved";
    QTest::newRow("click naming a mouse-move handler")
        << "<string>Button3Click</string>"
        << "<string>Button3MouseMove</string>"
        << "Button3.OnClick names an unknown handler Button3MouseMove";
    QTest::newRow("mouse move on the colour button")
        << "<string>BitBtn1Click</string>"
        << "<string>BitBtn1Click</string></property><property "
           "name=\"OnMouseMove\" stdset=\"0\"><string>Button1MouseMove</string>"
        << "BitBtn1 has no mouse-move event";
    QTest::newRow("handler bound to nothing")
        << "<string>Button17Click</string>"
        << "<string></string>"
        << "Handler Button17Click is bound to no event in the layout";
    QTest::newRow("unknown class") << "class=\"TBevel\" name=\"Bevel2\""
                                   << "class=\"TShape\" name=\"Bevel2\""
                                   << "Class TShape not found";
    QTest::newRow("missing control") << "name=\"Bevel2\""
                                     << "name=\"Bevel3\""
                                     << "Control Bevel2 of class TBevel is missing from the layout";
    QTest::newRow("missing property") << "name=\"TextHeight\""
                                      << "name=\"TextHigh\""
                                      << "Property Form1.TextHeight is missing from the layout";
    QTest::newRow("click on a display")
        << "<string>Display</string>"
        << "<string>Display</string></property><property "
           "name=\"OnClick\" stdset=\"0\"><string>Button1Click</string>"
        << "Edit1 has no click event";
    QTest::newRow("not a layout") << "<ui version"
                                  << "<up version"
                                  << "Layout .* does not describe the main window: .*";
    QTest::newRow("cut short") << "<addaction name=\"About1\"/>"
                               << "<addaction name=\"About1\"/"
                               << "Layout .* cannot be read: .* at line [0-9]+";
    QTest::newRow("undeclared property") << "<property name=\"NumGlyphs\">"
                                         << "<property name=\"NumGlyph\">"
                                         << "Property BitBtn1.NumGlyph does not exist";
    QTest::newRow("unknown enumeration key")
        << "<enum>TBevel::bsRaised</enum>"
        << "<enum>TBevel::bsSunken</enum>"
        << "Property Bevel2.Style has no value TBevel::bsSunken";
    QTest::newRow("value of the wrong type")
        << "<number>2</number>\n    </property>\n    <property "
           "name=\"Hint\""
        << "<string>two</string>\n    </property>\n    "
           "<property name=\"Hint\""
        << "Property BitBtn1.NumGlyphs cannot take a value of "
           "type QString";
    QTest::newRow("malformed number") << "<number>18</number>"
                                      << "<number>1x</number>"
                                      << "Property BitBtn1.TabOrder has a malformed number 1x";
    QTest::newRow("unknown action") << "<addaction name=\"About1\"/>"
                                    << "<addaction name=\"Help1\"/>"
                                    << "MainMenu1 names an unknown action Help1";
    QTest::newRow("unsupported element") << "<addaction name=\"About1\"/>"
                                         << "<layout class=\"QGridLayout\"/>"
                                         << "MainMenu1 holds a <layout>, which this window cannot "
                                            "build";
}

void ErrorReportTest::brokenLayout() {
    QFETCH(QString, replace);
    QFETCH(QString, with);
    QFETCH(QString, message);
    QFile original(TForm1::DefaultLayout);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QString layout = QString::fromUtf8(original.readAll());
    QVERIFY(layout.contains(replace));
    layout.replace(replace, with);
    QTemporaryDir folder;
    const QString path = folder.filePath("TFORM1.ui");
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(layout.toUtf8());
    broken.close();

    try {
        TForm1 form(application_, path);
        QFAIL("the layout was accepted");
    } catch (const EReadError& error) {
        QCOMPARE(Form1, nullptr);  // the window that failed is not left behind in Form1
        const QString raised = QString::fromStdString(error.Message());
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(message))
                     .match(raised)
                     .hasMatch(),
                 qPrintable(raised));
    }
}

JUMPYPAD_WINDOW_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
