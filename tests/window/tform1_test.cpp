// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenuBar>
#include <QTest>

#include "entry.h"
#include "keyboard_navigation.h"
#include "keypad.h"
#include "random_source.h"
#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tmainmenu.h"
#include "window_test.h"

// The window as the layout builds it: where everything stands, what it says, how it is bound
// and how the keyboard moves through it.
class TForm1Test : public WindowTest {
    Q_OBJECT

public:
    explicit TForm1Test(TApplication& application) : WindowTest(application) {}

private slots:
    void geometry_data();
    void geometry();
    void clientAreaAndPosition();
    void captionsAndMenu();
    void keyBindings_data();
    void keyBindings();
    void displayHolds255Characters();
    void tabOrder();
    void initialFocusAndTab();
    void arrowKeysAndEnter();
    void clickGivesFocus();
    void resizingMovesNothing();
    void colours();
    void colourButtonGlyph();
    void keyFaceFollowsItsLook();
    void keptKeyFaceLooksTheSame();

private:
    // Measured from the font the window really got, so it also shows when another font was
    // substituted.
    int TextHeight() const { return QFontMetrics(form_->font()).height(); }
};

void TForm1Test::geometry_data() {
    // The text height is 15 at 96 pixels per inch, the design's 20 at 128 and 30 at 192: every
    // edge is the design's scaled by that over 20, rounded to the nearest pixel, so at 96 the
    // widths of touching keys differ by a pixel.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("at96Dpi");
    QTest::addColumn<QRect>("design");
    QTest::addColumn<QRect>("at192Dpi");
    // The numbers are written out instead of being computed, so the test does not repeat the
    // scaling code. Button3 at 96 as an example: its left edge, 112.5, goes to 113, its right
    // edge, 191 * 0.75 = 143.25, to 143, and that leaves a width of 30.
    const struct {
        const char* name;
        QRect at96Dpi;
        QRect design;
        QRect at192Dpi;
    } controls[] = {
        {"Bevel1", {23, 75, 173, 196}, {30, 100, 231, 261}, {45, 150, 347, 392}},
        {"Bevel2", {38, 15, 143, 46}, {50, 20, 191, 61}, {75, 30, 287, 92}},
        {"Button1", {38, 83, 30, 30}, {50, 110, 41, 41}, {75, 165, 62, 62}},
        {"Button2", {75, 83, 31, 30}, {100, 110, 41, 41}, {150, 165, 62, 62}},
        {"Button3", {113, 83, 30, 30}, {150, 110, 41, 41}, {225, 165, 62, 62}},
        {"Button4", {38, 120, 30, 31}, {50, 160, 41, 41}, {75, 240, 62, 62}},
        {"Button5", {75, 120, 31, 31}, {100, 160, 41, 41}, {150, 240, 62, 62}},
        {"Button6", {113, 120, 30, 31}, {150, 160, 41, 41}, {225, 240, 62, 62}},
        {"Button7", {38, 158, 30, 30}, {50, 210, 41, 41}, {75, 315, 62, 62}},
        {"Button8", {75, 158, 31, 30}, {100, 210, 41, 41}, {150, 315, 62, 62}},
        {"Button9", {113, 158, 30, 30}, {150, 210, 41, 41}, {225, 315, 62, 62}},
        {"Button10", {38, 195, 30, 31}, {50, 260, 41, 41}, {75, 390, 62, 62}},
        {"Button11", {75, 195, 31, 31}, {100, 260, 41, 41}, {150, 390, 62, 62}},
        {"Button12", {150, 83, 31, 30}, {200, 110, 41, 41}, {300, 165, 62, 62}},
        {"Button13", {150, 120, 31, 31}, {200, 160, 41, 41}, {300, 240, 62, 62}},
        {"Button14", {150, 158, 31, 30}, {200, 210, 41, 41}, {300, 315, 62, 62}},
        {"Button15", {150, 195, 31, 31}, {200, 260, 41, 41}, {300, 390, 62, 62}},
        {"Button16", {38, 233, 143, 30}, {50, 310, 191, 41}, {75, 465, 287, 62}},
        {"Button17", {113, 195, 30, 31}, {150, 260, 41, 41}, {225, 390, 62, 62}},
        {"BitBtn1", {0, 0, 31, 31}, {0, 0, 41, 41}, {0, 0, 62, 62}},
    };
    for (const auto& control : controls) {
        // The control's name serves both as the row's title and as the object name that geometry
        // looks up.
        QTest::newRow(control.name) << QString::fromLatin1(control.name) << control.at96Dpi
                                    << control.design << control.at192Dpi;
    }
}

void TForm1Test::geometry() {
    QFETCH(QString, control);
    QFETCH(QRect, at96Dpi);
    QFETCH(QRect, design);
    QFETCH(QRect, at192Dpi);
    const auto* widget = form_->findChild<QWidget*>(control);
    QVERIFY(widget);
    // Geometry is relative to the parent, so the numbers hold only if the control lies directly in
    // the client area.
    QCOMPARE(widget->parentWidget(), form_->centralWidget());
    // At the design's own text height the layout stands exactly as designed.
    QCOMPARE(widget->geometry(), OnScreen(at96Dpi, design, at192Dpi));
}

void TForm1Test::clientAreaAndPosition() {
    // Comes first because every other number follows from it: with a different font height, all
    // the sizes below would differ too.
    QCOMPARE(TextHeight(), OnScreen(15, 20, 30));
    QCOMPARE(form_->centralWidget()->size(),
             OnScreen(QSize(209, 272), QSize(279, 363), QSize(419, 545)));
    // The position is the same at every resolution; only sizes and the edges inside the window are
    // scaled.
    QCOMPARE(form_->pos(), QPoint(350, 124));
    // The menu bar lies above the client area, not in it.
    QCOMPARE(form_->centralWidget()->y(), form_->menuBar()->height());

    // The display's height follows its font first (the system font is 14 pixels high at 96 dpi,
    // 19 at 128 and 28 at 192), and is then scaled like every other edge.
    const int systemFontHeight = QFontMetrics(QApplication::font()).height();
    QCOMPARE(TEdit::AutoHeight(TextHeight(), systemFontHeight), OnScreen(22, 28, 41));
    // At 96 the unscaled height of 22 puts the bottom edge at 30 + 22 = 52, which scales to 39;
    // the top, 22.5, goes to 23, and that leaves 16. At 192 the bottom is 71 * 1.5 = 106.5, so
    // 107, and the top 45, which leaves 62.
    QCOMPARE(form_->Edit1->geometry(),
             OnScreen(QRect(45, 23, 128, 16), QRect(60, 30, 171, 28), QRect(90, 45, 257, 62)));
}

void TForm1Test::captionsAndMenu() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("tIrMo's JumpyPad"));
    QVERIFY(!form_->windowIcon().isNull());
    // The window icon carries each size drawn for a title bar or task switcher.
    const QList<QSize> iconSizes{QSize(16, 16), QSize(22, 22), QSize(24, 24),
                                 QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    QCOMPARE(form_->windowIcon().availableSizes(), iconSizes);
    // The keypad table is the common source: each entry must lead to the button of that name, and
    // that button must show the entry's caption.
    for (const KeypadKey& key : Keypad) {
        QCOMPARE(form_->Key(key)->objectName(), QLatin1String(key.name));
        QCOMPARE(form_->Key(key)->text(), QString(QLatin1Char(key.caption)));
    }
    // A copy of the entry for Button7 with nothing but its name changed finds no button, so the
    // lookup goes by the name, and an unknown name gives null.
    KeypadKey seven = Keypad[6];
    QCOMPARE(form_->Key(seven), form_->Button7);
    seven.name = "Button18";
    QCOMPARE(form_->Key(seven), static_cast<TButton*>(nullptr));
    QVERIFY(form_->BitBtn1->text().isEmpty());
    QVERIFY(form_->Edit1->text().isEmpty());
    QVERIFY(!form_->Edit1->isEnabled());
    QCOMPARE(form_->Bevel1->style(), TBevel::bsLowered);
    QCOMPARE(form_->Bevel2->style(), TBevel::bsRaised);

    // Two commands directly on the menu bar, no drop-down menus.
    QCOMPARE(form_->MainMenu1, form_->menuBar());
    // The order matters too: Quit comes first, and it is the command that keyboard entry to the
    // menu bar selects.
    QCOMPARE(form_->MainMenu1->actions(), (QList<QAction*>{form_->Quit1, form_->About1}));
    QCOMPARE(form_->Quit1->text(), QStringLiteral("Quit"));
    QCOMPARE(form_->About1->text(), QStringLiteral("About"));
    QVERIFY(!form_->Quit1->menu() && !form_->About1->menu());
}

void TForm1Test::keyBindings_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("displayBefore");
    QTest::addColumn<int>("totalBefore");
    QTest::addColumn<QString>("displayAfter");
    QTest::addColumn<int>("totalAfter");
    // Keys that append get their rows from the keypad table, so a new one is covered without a
    // change here. They must leave the total of 3 alone and add their caption after the "4".
    for (const KeypadKey& key : Keypad) {
        if (key.action == KeypadKey::Action::Append) {
            const QString name = QLatin1String(key.name);
            QTest::newRow(qPrintable(name))
                << name << "4" << 3 << "4" + QString(QLatin1Char(key.caption)) << 3;
        }
    }
    QTest::newRow("Button12 adds") << "Button12"
                                   << "5" << 2 << "" << 7;
    // The order of the operands shows here: the total minus the display, 2 - 5 = -3.
    QTest::newRow("Button13 subtracts") << "Button13"
                                        << "5" << 2 << "" << -3;
    QTest::newRow("Button14 multiplies") << "Button14"
                                         << "5" << 3 << "" << 15;
    // Again the total comes first, 27 / 9 = 3; the other way round, integer division would give 0.
    QTest::newRow("Button15 divides") << "Button15"
                                      << "9" << 27 << "" << 3;
    // The 9 in the display is replaced and not applied: the total stays 27.
    QTest::newRow("Button16 shows the total") << "Button16"
                                              << "9" << 27 << "27" << 27;
    // Only the display is cleared; the total outlives it.
    QTest::newRow("Button17 clears") << "Button17"
                                     << "9" << 27 << "" << 27;
}

void TForm1Test::keyBindings() {
    QFETCH(QString, key);
    QFETCH(QString, displayBefore);
    QFETCH(int, totalBefore);
    QFETCH(QString, displayAfter);
    QFETCH(int, totalAfter);
    // The starting state is set directly, so each row tests a single key press and does not depend
    // on other keys working. RunningTotal is shared by the whole program and 16 bits wide, so the
    // values in the rows have to fit that range.
    form_->Edit1->setText(displayBefore);
    RunningTotal = static_cast<std::int16_t>(totalBefore);
    TButton* button = Key(key);
    const QPoint position = button->pos();
    // Drawing a random number would change this state, so comparing it afterwards shows whether
    // the click drew one.
    const std::uint32_t draws = RandomSource.State();

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(form_->Edit1->text(), displayAfter);
    QCOMPARE(int(RunningTotal), totalAfter);
    // A click neither moves its key nor draws from the random source.
    QCOMPARE(button->pos(), position);
    QCOMPARE(RandomSource.State(), draws);
}

// The display takes digits up to 255 characters and ignores the rest.
void TForm1Test::displayHolds255Characters() {
    // 254 ones leave room for exactly one more character: the 2 becomes the 255th and the 3 is
    // dropped. Different digits at the end show which press was refused.
    for (int i = 0; i < 254; ++i) {
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
    }
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QTest::mouseClick(form_->Button3, Qt::LeftButton);
    QCOMPARE(form_->Edit1->text(), QString(254, QLatin1Char('1')) + QLatin1Char('2'));
}

void TForm1Test::tabOrder() {
    QStringList order;
    // Navigation keeps its own order, which includes controls that Tab does not stop at.
    for (const QWidget* control : form_->Navigation().TabOrder()) {
        order.append(control->objectName());
    }
    // The display belongs to the order although it is disabled; moving by arrow key has to step
    // over it.
    QStringList expected{"Edit1"};
    for (const KeypadKey& key : Keypad) {
        expected.append(QLatin1String(key.name));
    }
    expected.append("BitBtn1");
    QCOMPARE(order, expected);
    for (const KeypadKey& key : Keypad) {
        // The keys take the focus by click but not by Tab, which leaves the colour button below as
        // the Tab stop.
        QCOMPARE(form_->Key(key)->focusPolicy(), Qt::ClickFocus);
    }
    QCOMPARE(form_->BitBtn1->focusPolicy(), Qt::StrongFocus);
}

// With a single Tab stop, Tab and Shift+Tab both come back to the same button.
void TForm1Test::initialFocusAndTab() {
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
    QTest::keyClick(form_.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
    QTest::keyClick(form_.get(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
}

void TForm1Test::arrowKeysAndEnter() {
    // Looks up the focused control at every press, so each key goes to where the last one moved
    // the focus.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // The colour button is last in the order, so Right wraps round to the start, skips the
    // disabled display and lands on Button1.
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), form_->Button1);
    const QPoint position = form_->Button1->pos();
    press(Qt::Key_Return);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1"));
    QCOMPARE(form_->Button1->pos(), position);
    QCOMPARE(RandomSource.State(), 0u);

    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form_->Button2);
    // Key_Enter is the key on the numeric keypad and Key_Return the main one; both have to press
    // the button.
    press(Qt::Key_Enter);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
    // Up and Left both go one step back, from Button2 to Button1 and from there to the colour
    // button.
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    // Back past the disabled display, round to the colour button.
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
    // Going back from the colour button reaches Button17, the last key in the order.
    press(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), form_->Button17);
    press(Qt::Key_Return);
    QVERIFY(form_->Edit1->text().isEmpty());
}

void TForm1Test::clickGivesFocus() {
    QTest::mouseClick(form_->Button5, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form_->Button5);
    // The arrow keys go on from the key that was clicked, not from where the keyboard last was.
    QTest::keyClick(form_->Button5, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), form_->Button6);
}

void TForm1Test::resizingMovesNothing() {
    QList<QRect> before;
    // The list is taken once and used for both passes, so each control is compared with its own
    // earlier geometry.
    const auto controls = form_->centralWidget()->findChildren<QWidget*>();
    for (const QWidget* control : controls) {
        before.append(control->geometry());
    }
    form_->resize(form_->size() * 2);
    // The central widget may get its new size only when later events are handled, and comparing
    // before that would prove nothing.
    QTRY_COMPARE(form_->centralWidget()->size().width(), form_->width());
    for (int i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls[i]->geometry(), before[i]);
    }
}

void TForm1Test::colours() {
    const QImage client = form_->centralWidget()->grab().toImage();
    const QColor maroon(128, 0, 0);
    // The value holds red in its lowest byte: 0x80 is 128, so 0x000080 is the same maroon as
    // QColor(128, 0, 0).
    QCOMPARE(form_->Color(), 0x000080u);
    // Reads from the single picture of the client area, so a pixel shows what is really visible
    // there, including the window behind a bevel.
    const auto pixel = [&](QWidget* widget, QPoint at) {
        return client.pixelColor(widget->mapTo(form_->centralWidget(), at)).rgb();
    };
    // A point near the bottom left corner, outside all the controls.
    QCOMPARE(client.pixelColor(2, client.height() - 2), maroon);
    // Inside the bevels the window's colour shows.
    QCOMPARE(pixel(form_->Bevel1, QPoint(5, 2)), maroon.rgb());
    QCOMPARE(pixel(form_->Bevel2, QPoint(2, 2)), maroon.rgb());
    // The lowered frame is shadowed top and left, lit right and bottom; the raised one opposite.
    const QRgb shadow = form_->palette().color(QPalette::Dark).rgb();
    const QRgb highlight = form_->palette().color(QPalette::Light).rgb();
    // The last pixel of a frame is at width - 1 and height - 1; one further would already be
    // outside it.
    const QPoint bottomRight1(form_->Bevel1->width() - 1, form_->Bevel1->height() - 1);
    const QPoint bottomRight2(form_->Bevel2->width() - 1, form_->Bevel2->height() - 1);
    QCOMPARE(pixel(form_->Bevel1, QPoint(0, 0)), shadow);
    QCOMPARE(pixel(form_->Bevel1, bottomRight1), highlight);
    QCOMPARE(pixel(form_->Bevel2, QPoint(0, 0)), highlight);
    QCOMPARE(pixel(form_->Bevel2, bottomRight2), shadow);
    // The display keeps its white background although it is disabled.
    QCOMPARE(pixel(form_->Edit1, QPoint(form_->Edit1->width() / 2, form_->Edit1->height() / 2)),
             form_->Edit1->palette().color(QPalette::Active, QPalette::Base).rgb());
    // The menu bar is not painted in the window's colour.
    QVERIFY(form_->MainMenu1->grab().toImage().pixelColor(1, 1) != maroon);
}

void TForm1Test::colourButtonGlyph() {
    TBitBtn* button = form_->BitBtn1;
    QVERIFY(button->hasGlyph());
    const QImage glyph = button->currentGlyph().toImage();
    // The glyph keeps its 16 by 16 pixels at every resolution, while the button around it grows.
    QCOMPARE(glyph.size(), QSize(16, 16));
    QCOMPARE(qAlpha(glyph.pixel(0, 15)), 0);
    // Apart from transparent pixels only these colours may occur, so smoothing or scaling the
    // glyph would show up as a mixed colour.
    const QList<QRgb> enabledColours{qRgb(0, 0, 0), qRgb(127, 127, 127), qRgb(191, 191, 191)};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb colour = glyph.pixel(x, y);
            QVERIFY2(qAlpha(colour) == 0 || enabledColours.contains(colour),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }

    // Transparent pixels show the face; held down, the glyph moves one pixel right and down.
    const QImage up = button->grab().toImage();
    // The glyph is centred with integer division: in a button 31 wide it starts at (31 - 16) / 2 =
    // 7.
    const QPoint origin((button->width() - 16) / 2, (button->height() - 16) / 2);
    QCOMPARE(up.pixelColor(origin + QPoint(0, 15)), button->palette().color(QPalette::Button));
    button->setDown(true);
    const QImage down = button->grab().toImage();
    // The button is released before the checks, because a failed comparison leaves the function at
    // once.
    button->setDown(false);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Transparent pixels are left out, as the button's face shows through there and the
            // glyph has no colour to compare.
            if (qAlpha(glyph.pixel(x, y)) != 0) {
                QCOMPARE(up.pixel(origin + QPoint(x, y)), glyph.pixel(x, y));
                QCOMPARE(down.pixel(origin + QPoint(x + 1, y + 1)), glyph.pixel(x, y));
            }
        }
    }

    // Disabling gives a different picture with the same transparent corner, so the glyph still has
    // no box around it. The button is enabled again before anything is checked.
    button->setEnabled(false);
    const QImage disabled = button->currentGlyph().toImage();
    button->setEnabled(true);
    QVERIFY(disabled != glyph);
    QCOMPARE(qAlpha(disabled.pixel(0, 15)), 0);
}

// A key may keep its painted face, so everything that changes the look has to lead to a new
// picture: held down, another caption, another palette.
void TForm1Test::keyFaceFollowsItsLook() {
    TButton* key = form_->Button7;
    const QImage normal = key->grab().toImage();
    key->setDown(true);
    const QImage down = key->grab().toImage();
    key->setDown(false);
    QVERIFY(down != normal);
    // Going back to an earlier look must give exactly the earlier picture, with nothing left over
    // from the one in between.
    QCOMPARE(key->grab().toImage(), normal);

    key->setText("X");
    QVERIFY(key->grab().toImage() != normal);
    key->setText("7");
    QCOMPARE(key->grab().toImage(), normal);

    QPalette colours = key->palette();
    // The caption and state are the same as in the first picture, so only the palette can account
    // for the difference.
    colours.setColor(QPalette::Button, Qt::green);
    key->setPalette(colours);
    QVERIFY(key->grab().toImage() != normal);
}

void TForm1Test::keptKeyFaceLooksTheSame() {
    // A key keeps its face only from the second paint of a look on; on an opaque surface, as the
    // window's is, the first paint must not differ from the kept face (the caption's
    // antialiasing, the rounded corners over the form's colour).
    TButton* key = form_->Button7;
    const qreal ratio = key->devicePixelRatioF();
    const QColor formColour = form_->centralWidget()->palette().color(QPalette::Window);
    const auto paint = [&] {
        // The image is sized in device pixels and then told the ratio, so the key is drawn at its
        // real resolution and neither painting is rescaled.
        QImage surface(key->size() * ratio, QImage::Format_RGB32);
        surface.setDevicePixelRatio(ratio);
        // Each painting starts from the form's colour, so the corners and the antialiased caption
        // blend with the same background both times.
        surface.fill(formColour);
        key->render(&surface);
        return surface;
    };
    key->setDown(true);  // a look not painted before
    // Nothing may change the key between these two calls: the first paints the new look directly
    // and the second is the one that can use the kept face.
    const QImage first = paint();
    const QImage kept = paint();
    key->setDown(false);
    QCOMPARE(kept, first);
    QVERIFY(first.pixel(0, 0) == formColour.rgb());  // the corners show what is behind
}

JUMPYPAD_WINDOW_TEST_MAIN(TForm1Test)
#include "tform1_test.moc"
