// SPDX-License-Identifier: MIT
#include <QAction>
#include <QTest>

#include "tbutton.h"
#include "tedit.h"
#include "tmainmenu.h"
#include "window_test.h"

// The menu bar by keyboard: F10 or Alt selects "Quit", Left and Right move, Enter runs the
// selected command and Esc leaves; the focus always goes back to the control that had it.
class MenuKeyboardTest : public WindowTest {
    Q_OBJECT

public:
    explicit MenuKeyboardTest(TApplication& application) : WindowTest(application) {}

private slots:
    void selectAndRun_data();
    void selectAndRun();
    void escapeLeaves_data();
    void escapeLeaves();
    void f10AgainLeaves();
    void enterOnQuitCloses();

private:
    // Shared by the data functions, so that each test with rows runs once for F10 and once for
    // Alt.
    static void AddEntryKeys();
    void Press(Qt::Key key);
    // The picture of one command as the menu bar paints it now; comparing two of them tells
    // whether its highlight changed.
    QImage Item(const QAction* command) const;

    // Gives every test a known control to come back to. Button5 also enters a visible digit, which
    // escapeLeaves uses to show that the keys work again.
    void AfterStart() override {
        form_->Button5->setFocus();
        QCOMPARE(QApplication::focusWidget(), form_->Button5);
    }
};

void MenuKeyboardTest::AddEntryKeys() {
    QTest::addColumn<int>("entryKey");
    QTest::newRow("F10") << int(Qt::Key_F10);
    QTest::newRow("Alt") << int(Qt::Key_Alt);
}

void MenuKeyboardTest::Press(Qt::Key key) {
    // The key goes to whatever holds the focus at that moment, so once the menu bar is entered the
    // following presses reach it and not the button. Alt is sent with its own modifier set.
    QTest::keyClick(QApplication::focusWidget(), key,
                    key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
}

QImage MenuKeyboardTest::Item(const QAction* command) const {
    TMainMenu* menu = form_->MainMenu1;
    // Only the command's own rectangle is grabbed, so a highlight on its neighbour does not
    // disturb the comparison. The cast is there because actionGeometry takes a non-const pointer.
    return menu->grab(menu->actionGeometry(const_cast<QAction*>(command))).toImage();
}

void MenuKeyboardTest::selectAndRun_data() {
    AddEntryKeys();
}

void MenuKeyboardTest::selectAndRun() {
    QFETCH(int, entryKey);
    // These pictures must be taken before the menu bar is entered, as they are the unselected look
    // that everything below is compared with.
    const QImage quitAtRest = Item(form_->Quit1);
    const QImage aboutAtRest = Item(form_->About1);

    Press(static_cast<Qt::Key>(entryKey));
    QCOMPARE(QApplication::focusWidget(), form_->MainMenu1);
    QCOMPARE(form_->MainMenu1->activeAction(), form_->Quit1);
    QVERIFY2(Item(form_->Quit1) != quitAtRest, "the selected command is not highlighted");
    QCOMPARE(Item(form_->About1), aboutAtRest);

    Press(Qt::Key_Right);
    QCOMPARE(form_->MainMenu1->activeAction(), form_->About1);
    QCOMPARE(Item(form_->Quit1), quitAtRest);
    QVERIFY(Item(form_->About1) != aboutAtRest);
    // Left goes back to Quit and the next Right returns to About, so that Enter below opens the
    // box instead of closing the window.
    Press(Qt::Key_Left);
    QCOMPARE(form_->MainMenu1->activeAction(), form_->Quit1);
    Press(Qt::Key_Right);

    Press(Qt::Key_Return);
    // The box has already been shown, recorded and dismissed when Press returns, so it can be
    // checked without waiting.
    QCOMPARE(SeenBoxes().size(), 1);
    QCOMPARE(SeenBoxes().first().caption, QStringLiteral("Information"));
    // The focus may come back only after the window is active again, which takes further events,
    // hence the wait.
    QTRY_COMPARE(QApplication::focusWidget(), form_->Button5);
    QCOMPARE(form_->MainMenu1->activeAction(), nullptr);
    QCOMPARE(Item(form_->About1), aboutAtRest);
}

void MenuKeyboardTest::escapeLeaves_data() {
    AddEntryKeys();
}

void MenuKeyboardTest::escapeLeaves() {
    QFETCH(int, entryKey);
    const QImage quitAtRest = Item(form_->Quit1);
    Press(static_cast<Qt::Key>(entryKey));
    QCOMPARE(QApplication::focusWidget(), form_->MainMenu1);
    Press(Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), form_->Button5);
    QCOMPARE(form_->MainMenu1->activeAction(), nullptr);
    QCOMPARE(Item(form_->Quit1), quitAtRest);
    // The keys work again at once.
    Press(Qt::Key_Return);
    // The text proves that the Enter after Esc reached Button5 and did not run a menu command.
    QCOMPARE(form_->Edit1->text(), QStringLiteral("5"));
}

void MenuKeyboardTest::f10AgainLeaves() {
    Press(Qt::Key_F10);
    // Moving to About first shows that F10 leaves from any selected command and does not merely
    // undo its own first step.
    Press(Qt::Key_Right);
    Press(Qt::Key_F10);
    QCOMPARE(QApplication::focusWidget(), form_->Button5);
    QCOMPARE(form_->MainMenu1->activeAction(), nullptr);
}

// F10 alone selects Quit, so Enter closes the window without another arrow key.
void MenuKeyboardTest::enterOnQuitCloses() {
    Press(Qt::Key_F10);
    Press(Qt::Key_Return);
    QVERIFY(!form_->isVisible());
}

JUMPYPAD_WINDOW_TEST_MAIN(MenuKeyboardTest)
#include "menu_keyboard_test.moc"
