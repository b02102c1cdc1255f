// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QAction>
#include <QMessageBox>
#include <QTest>

#include <algorithm>

#include "display_announcer.h"
#include "keypad.h"
#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tmainmenu.h"
#include "window_test.h"

namespace {

// Qt owns the interface it returns and keeps it in a cache, so callers must not delete it. An
// object with no interface gives null, which is why the event filter below tests the pointer
// before asking for a role.
QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// What reaches assistive technologies, seen from inside the program (the offscreen platform has
// no accessibility bridge to send events through): each announcement of the display's text
// (from Qt 6.8 an announcement event, before it a notification shown, named with the text); and,
// in order, each control that takes the focus, with nullptr where a box was shown.
class Witness : public QObject {
public:
    Witness() {
        // A filter on the application object sees the events of every object in the main thread,
        // so it also catches boxes and notifications created after this point.
        qApp->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Set before the handler goes in, because Update uses this pointer without testing it.
        current = this;
        previous_ = QAccessible::installUpdateHandler(&Witness::Update);
#endif
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    ~Witness() override {
        // The earlier handler goes back first, so that no update can reach Update once the pointer
        // is null.
        QAccessible::installUpdateHandler(previous_);
        current = nullptr;
    }
#endif

    QStringList announcements;
    // The pointers are only compared, never followed, so an entry may outlive its object.
    QList<QObject*> boxesAndFocus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A top-level widget's QWindow gets a Show event of its own; this lets only the widget's
        // through.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
            QAccessibleInterface* shown = Accessible(watched);
            if (shown && shown->role() == QAccessible::Notification) {
                announcements.append(shown->text(QAccessible::Name));
            }
#endif
            if (qobject_cast<QMessageBox*>(watched)) {
                boxesAndFocus.append(nullptr);
            }
        } else if (event->type() == QEvent::FocusIn) {
            // There is no check for widgets here, so other objects that receive FocusIn are listed
            // too. A test should look for its own control in the list, not compare the whole of
            // it.
            boxesAndFocus.append(watched);
        }
        // False passes the event on, so watching changes nothing in the program.
        return false;
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
private:
    // Qt hands every accessibility update to this handler in place of a bridge.
    static void Update(QAccessibleEvent* event) {
        // Other updates, such as focus or value changes, are dropped. The type test is also what
        // makes the cast below valid.
        if (event->type() == QAccessible::Announcement) {
            current->announcements.append(
                static_cast<QAccessibleAnnouncementEvent*>(event)->message());
        }
    }

    // Qt's handler is a plain function pointer with no room for an object, so the static Update
    // finds its Witness here. That limits the program to one Witness at a time.
    static inline Witness* current = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
#endif
};

}  // namespace

// The window as a screen reader sees it: what each control is called and says it does, what
// is left out, what the display's changes sound like, and where the focus goes after a box.
class AccessibilityTest : public WindowTest {
    Q_OBJECT

public:
    explicit AccessibilityTest(TApplication& application) : WindowTest(application) {}

private slots:
    void keys();
    void displayAndColourButton();
    void bevelsLeftOut();
    void menu();
    void announcements_data();
    void announcements();
    void failingKeyAnnouncesNothing();
    void focusComesBack_data();
    void focusComesBack();

private:
    void Type(const QString& captions, bool byKeyboard);

    void AfterStart() override {
        // Assigning a new Witness without this reset would build it while the old one still lived.
        // From Qt 6.8 the old destructor would then clear the shared pointer and put back the
        // earlier handler, cutting off the new Witness.
        witness_.reset();  // one at a time: it holds Qt's one update handler
        witness_ = std::make_unique<Witness>();
    }

    std::unique_ptr<Witness> witness_;
};

void AccessibilityTest::keys() {
    // The words stand in the order of Keypad, as the loop pairs them by index; a key moved there
    // must move here too.
    const QStringList descriptions = {"One",        "Two",        "Three",    "Four",     "Five",
                                      "Six",        "Seven",      "Eight",    "Nine",     "Zero",
                                      "Point",      "Add",        "Subtract", "Multiply", "Divide",
                                      "Show total", "Clear entry"};
    // A failed QCOMPARE leaves the function, so the loop cannot index past the end of the
    // descriptions.
    QCOMPARE(qsizetype(Keypad.size()), descriptions.size());
    for (std::size_t i = 0; i < Keypad.size(); ++i) {
        QAccessibleInterface* key = Accessible(form_->Key(Keypad[i]));
        QCOMPARE(key->role(), QAccessible::Button);
        QCOMPARE(key->text(QAccessible::Name), QString(QLatin1Char(Keypad[i].caption)));
        QCOMPARE(key->text(QAccessible::Description), descriptions[static_cast<qsizetype>(i)]);
    }
}

void AccessibilityTest::displayAndColourButton() {
    QAccessibleInterface* display = Accessible(form_->Edit1);
    QCOMPARE(display->role(), QAccessible::EditableText);
    QCOMPARE(display->text(QAccessible::Name), QStringLiteral("Display"));
    // The role stays that of a text field; it is the state that says the text cannot be edited and
    // the focus cannot go there.
    QVERIFY(display->state().readOnly);
    QVERIFY(!display->state().focusable);
    form_->Edit1->setText("12");
    // The accessible name remains "Display", so the number is read through the text interface. For
    // "12" the character count is 2 and the range is 0 to 2.
    QCOMPARE(display->textInterface()->text(0, display->textInterface()->characterCount()),
             QStringLiteral("12"));

    QAccessibleInterface* colours = Accessible(form_->BitBtn1);
    QCOMPARE(colours->text(QAccessible::Description), QStringLiteral("Play with Form Colours"));
}

void AccessibilityTest::bevelsLeftOut() {
    QAccessibleInterface* clientArea = Accessible(form_->centralWidget());
    QList<QObject*> children;
    for (int i = 0; i < clientArea->childCount(); ++i) {
        QAccessibleInterface* child = clientArea->child(i);
        // Leaving children out renumbers the rest, so the tree is checked both ways: each child
        // must name this parent, and indexOfChild must use the same numbering as child(i).
        QCOMPARE(child->parent()->object(), form_->centralWidget());
        QCOMPARE(clientArea->indexOfChild(child), i);
        children.append(child->object());
    }
    QVERIFY(!children.contains(form_->Bevel1));
    QVERIFY(!children.contains(form_->Bevel2));
    // These show that the list really holds the controls; an empty list would pass the two bevel
    // checks above.
    QVERIFY(children.contains(form_->Edit1));
    QVERIFY(children.contains(form_->Button17));
    QVERIFY(children.contains(form_->BitBtn1));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The display, 17 keys and the colour button.
    QCOMPARE(children.size(), 19);
#else
    // The display, 17 keys, the colour button and the notification that announces the display.
    QCOMPARE(children.size(), 20);
#endif
}

void AccessibilityTest::menu() {
    QAccessibleInterface* bar = Accessible(form_->MainMenu1);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Main menu"));
    // Checked before the loop, because child() gives null for an index that is out of range.
    QCOMPARE(bar->childCount(), 2);
    const QStringList names = {"Quit", "About"};
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(bar->child(i)->role(), QAccessible::MenuItem);
        QCOMPARE(bar->child(i)->text(QAccessible::Name), names[i]);
    }
}

// Presses one key per character, in order. Each character must be the caption of a key, because
// the result of KeyWithCaption is dereferenced at once.
void AccessibilityTest::Type(const QString& captions, bool byKeyboard) {
    for (const QChar caption : captions) {
        TButton* key = form_->Key(*KeyWithCaption(caption.toLatin1()));
        if (byKeyboard) {
            // This adds a FocusIn to the Witness's list before the key is pressed, and so before
            // any box that the press brings up.
            key->setFocus();
            QTest::keyClick(key, Qt::Key_Return);
        } else {
            QTest::mouseClick(key, Qt::LeftButton);
        }
    }
}

void AccessibilityTest::announcements_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("heard");
    for (const bool byKeyboard : {true, false}) {
        // The row's name carries the way of typing: announcements() reads this ending back from
        // the tag, so both places must use the same words.
        const char* how = byKeyboard ? "by Enter" : "by click";
        QTest::addRow("digits %s", how) << "12" << QStringList{"1", "12"};
        QTest::addRow("operator empties %s", how) << "7+" << QStringList{"7", "Empty"};
        // An operator works on the number typed before it. Here + adds 7 to the total and empties
        // the display, - takes 5 off and empties it again, and = shows the 2 that is left.
        QTest::addRow("total %s", how) << "7+5-=" << QStringList{"7", "Empty", "5", "Empty", "2"};
        // The display is empty before and after, yet the key must still be heard.
        QTest::addRow("clear on empty %s", how) << "C" << QStringList{"Empty"};
        QTest::addRow("point %s", how) << "1." << QStringList{"1", "1."};
    }
}

void AccessibilityTest::announcements() {
    QFETCH(QString, keys);
    QFETCH(QStringList, heard);
    Type(keys, QByteArray(QTest::currentDataTag()).endsWith("by Enter"));
    // The whole list is compared, so a repeated or extra announcement fails as well as a missing
    // one.
    QCOMPARE(witness_->announcements, heard);
}

void AccessibilityTest::failingKeyAnnouncesNothing() {
    Type("+", true);
    // With nothing typed, + fails and brings up the error box. Seeing that box proves the key was
    // pressed, so the silence checked next means something.
    QCOMPARE(SeenBoxes().size(), 1);
    QVERIFY(witness_->announcements.isEmpty());
}

void AccessibilityTest::focusComesBack_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("About by menu key") << "About" << true;
    QTest::newRow("About by mouse") << "About" << false;
    QTest::newRow("error by Enter") << "error" << true;
    QTest::newRow("error by click") << "error" << false;
}

void AccessibilityTest::focusComesBack() {
    QFETCH(QString, box);
    QFETCH(bool, byKeyboard);
    // This is the + key, the same one Type presses in the error rows, so all four rows expect the
    // focus back on one control.
    TButton* key = form_->Button12;
    key->setFocus();
    if (box == u"error") {
        Type("+", byKeyboard);
    } else if (byKeyboard) {
        // F10 enters the menu bar at Quit, its first item, Right steps to About and Return chooses
        // it.
        QTest::keyClick(key, Qt::Key_F10);
        QTest::keyClick(form_->MainMenu1, Qt::Key_Right);
        QTest::keyClick(form_->MainMenu1, Qt::Key_Return);
    } else {
        QTest::mouseClick(form_->MainMenu1, Qt::LeftButton, {},
                          form_->MainMenu1->actionGeometry(form_->About1).center());
    }
    QCOMPARE(SeenBoxes().size(), 1);
    // The window has to read as disabled while the box is up and as enabled again afterwards,
    // which is checked below.
    QVERIFY(SeenBoxes().first().mainWindowReadsDisabled);
    // Activation and focus may return only after more events have run, so this waits instead of
    // comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), key);
    QVERIFY(form_->isActiveWindow());
    QVERIFY(!Accessible(form_.get())->state().disabled);
    const QList<QObject*>& seen = witness_->boxesAndFocus;
    // The search for the key starts at the box's null mark, since the key also took the focus
    // earlier. A list of key, null, key passes; key, null fails even if the key is the focus
    // widget by then.
    const auto shown = std::find(seen.begin(), seen.end(), nullptr);
    QVERIFY(shown != seen.end());
    QVERIFY2(std::find(shown, seen.end(), key) != seen.end(),
             "the focus came back without a focus event");
}

JUMPYPAD_WINDOW_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
