// SPDX-License-Identifier: MIT
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

#include "ereaderror.h"
#include "tform1.h"
#include "window_test.h"

// A broken layout never gives a window: creating it raises an error that names what is wrong.
// The layout's own choices that depend on the desktop, such as its font, are read as well.
class LayoutReaderTest : public WindowTest {
    Q_OBJECT

public:
    // No form is made up front: each test builds its own TForm1 from a layout file that it has
    // just written.
    explicit LayoutReaderTest(TApplication& application)
        : WindowTest(application, Start::WithoutForm) {}

private slots:
    // Qt Test runs this before brokenLayout, which is then called once for each row, with a fresh
    // folder and file each time.
    void brokenLayout_data();
    void brokenLayout();
    void windowFont();

private:
    // The program's layout with one text replaced, written into folder; its path.
    static QString LayoutWith(const QTemporaryDir& folder, const QString& replace,
                              const QString& with);
};

// An empty path means that the layout could not be opened, that it does not contain the text, or
// that the copy could not be created, so callers check for it first. The file lives in folder,
// which deletes it when destroyed, so folder must outlive the form's reading.
QString LayoutReaderTest::LayoutWith(const QTemporaryDir& folder, const QString& replace,
                                     const QString& with) {
    QFile original(TForm1::DefaultLayout);
    if (!original.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString layout = QString::fromUtf8(original.readAll());
    // Without this check, a row whose text has gone from the layout would test an unchanged file
    // and blame the reader for accepting it.
    if (!layout.contains(replace)) {
        return {};
    }
    // This changes every occurrence, whereas %L is worked out from the first one, so a row that
    // uses %L needs a text whose first occurrence is where the fault gets reported.
    layout.replace(replace, with);
    const QString path = folder.filePath("TFORM1.ui");
    QFile changed(path);
    if (!changed.open(QIODevice::WriteOnly)) {
        return {};
    }
    // The text may still be buffered here; the destructor of changed flushes and closes the file
    // on return, before the caller reads it.
    changed.write(layout.toUtf8());
    return path;
}

void LayoutReaderTest::brokenLayout_data() {
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("with");
    // %L in the message stands for the line on which the replaced text begins.
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown handler") << "<string>Button12Click</string>"
                                     << "<string>Button99Click</string>"
                                     << "Button12.OnClick names an unknown handler Button99Click";
    QTest::newRow("unknown mouse-move handler")
        << "<string>Button3MouseMove</string>"
        << "<string>Button3Moved</string>"
        << "Button3.OnMouseMove names an unknown handler Button3Moved";
    // The name belongs to a handler of another event, so a reader that looked names up without
    // regard to the kind of event would fail this row.
    QTest::newRow("click naming a mouse-move handler")
        << "<string>Button3Click</string>"
        << "<string>Button3MouseMove</string>"
        << "Button3.OnClick names an unknown handler Button3MouseMove";
    // The replacement closes the property it stands in and opens a second one, whose end tag is
    // the one already in the layout. The result is well-formed XML, so the complaint concerns the
    // event and not the syntax.
    QTest::newRow("mouse move on the colour button")
        << "<string>BitBtn1Click</string>"
        << "<string>BitBtn1Click</string></property><property "
           "name=\"OnMouseMove\" stdset=\"0\"><string>Button1MouseMove</string>"
        << "BitBtn1 has no mouse-move event";
    // Here the check runs the other way, from the handlers to the layout: a handler that no event
    // names is an error as well.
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
    // The end tag keeps its old name, so the file is also malformed. The expected message shows
    // that the root's name is rejected before the parser gets as far as that mismatch.
    QTest::newRow("not a layout") << "<ui version"
                                  << "<up version"
                                  << "Layout .* does not describe the main window: .*";
    // The XML faults are described in QXmlStreamReader's words, at the line the fault is on.
    QTest::newRow("tag cut short") << "<addaction name=\"About1\"/>"
                                   << "<addaction name=\"About1\"/ >"
                                   << "Layout .* cannot be read: .+ at line %L";
    // This fault is reported where the input ends, which need not be the line of the removed tag,
    // so any line number will do.
    QTest::newRow("document cut short") << "</ui>"
                                        << ""
                                        << "Layout .* cannot be read: Premature end of document "
                                           "at line [0-9]+";
    QTest::newRow("more after the form") << "</ui>"
                                         << "</ui><ui/>"
                                         << "Layout .* cannot be read: Extra content at end of "
                                            "document at line %L";
    QTest::newRow("unknown entity") << "<string>Display</string>"
                                    << "<string>&display;</string>"
                                    << "Layout .* cannot be read: Entity 'display' not declared at "
                                       "line %L";
    QTest::newRow("element inside a value") << "<enum>TBevel::bsRaised</enum>"
                                            << "<enum>TBevel::bsRaised<b/></enum>"
                                            << "Layout .* cannot be read: Expected character data "
                                               "at line %L";
    QTest::newRow("undeclared property") << "<property name=\"NumGlyphs\">"
                                         << "<property name=\"NumGlyph\">"
                                         << "Property BitBtn1.NumGlyph does not exist";
    QTest::newRow("unknown enumeration key")
        << "<enum>TBevel::bsRaised</enum>"
        << "<enum>TBevel::bsSunken</enum>"
        << "Property Bevel2.Style has no value TBevel::bsSunken";
    // The text runs on to the Hint property to pick out the number that belongs to NumGlyphs. It
    // therefore depends on the layout's line breaks, indentation and order of properties.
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
    QTest::newRow("rect without a field") << "<height>363</height>"
                                          << "<depth>363</depth>"
                                          << "Property Form1.geometry lacks its height";
    QTest::newRow("malformed colour field") << "<red>128</red>"
                                            << "<red>dark</red>"
                                            << "Property Form1.Color has a malformed red";
    QTest::newRow("unknown action") << "<addaction name=\"About1\"/>"
                                    << "<addaction name=\"Help1\"/>"
                                    << "MainMenu1 names an unknown action Help1";
    QTest::newRow("unsupported element") << "<addaction name=\"About1\"/>"
                                         << "<layout class=\"QGridLayout\"/>"
                                         << "MainMenu1 holds a <layout>, which this window cannot "
                                            "build";
}

void LayoutReaderTest::brokenLayout() {
    QFETCH(QString, replace);
    QFETCH(QString, with);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = LayoutWith(folder, replace, with);
    QVERIFY(!path.isEmpty());
    QFile original(TForm1::DefaultLayout);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QString layout = QString::fromUtf8(original.readAll());
    const qsizetype line = layout.left(layout.indexOf(replace)).count(QLatin1Char('\n')) + 1;
    message.replace(QStringLiteral("%L"), QString::number(line));

    try {
        TForm1 form(application_, path);
        QFAIL("the layout was accepted");
    } catch (const EReadError& error) {
        // A constructor that throws leaves no object for ~TForm1 to clean up, so Form1 has to be
        // null by the time the error arrives here.
        QCOMPARE(Form1, nullptr);  // the window that failed is not left behind in Form1
        const QString raised = QString::fromStdString(error.Message());
        // The expected message is a regular expression that must match the whole text, so a new
        // row has to escape any special characters it means literally. The .* in some rows takes
        // in the temporary path, which differs on each run.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(message))
                     .match(raised)
                     .hasMatch(),
                 qPrintable(raised));
    }
}

// The window takes the layout's font where the desktop has that family, else the desktop's
// general font; either way at the size the layout's rule gives.
void LayoutReaderTest::windowFont() {
    // QFontInfo gives the family actually in use, which may differ from the name the desktop's
    // font asks for.
    const QString general =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    const QString installed = QStringLiteral("DejaVu Serif");  // fonts-dejavu-core, for the tests
    QVERIFY(QFontDatabase::families().contains(installed));
    // If the two families were the same, a fallback could not be told from a font that was found.
    QVERIFY(general != installed);
    // The lower-case name must still find the installed family. Replacing System with itself
    // leaves the layout unchanged, and that case counts on the desktop having no family called
    // System.
    for (const auto& [named, expected] :
         {std::pair{installed, installed}, std::pair{installed.toLower(), installed},
          std::pair{QStringLiteral("System"), general}}) {
        QTemporaryDir folder;
        const QString path = LayoutWith(folder, "<string>System</string>",
                                        QStringLiteral("<string>%1</string>").arg(named));
        QVERIFY(!path.isEmpty());
        const TForm1 form(application_, path);
        QCOMPARE(QFontInfo(form.font()).family(), expected);
        // A font sized in points would return -1 here, so the form's font must have been set in
        // pixels.
        QCOMPARE(form.font().pixelSize(), OnScreen(13, 17, 26));
    }
}

JUMPYPAD_WINDOW_TEST_MAIN(LayoutReaderTest)
#include "layout_reader_test.moc"
