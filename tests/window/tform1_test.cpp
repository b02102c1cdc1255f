// SPDX-License-Identifier: MIT
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenuBar>
#include <QTest>

#include "entry.h"
#include "fresh_form.h"
#include "keyboard_navigation.h"
#include "keypad.h"
#include "modal_boxes.h"
#include "random_source.h"
#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tform1.h"
#include "tmainmenu.h"
#include "window_test_main.h"

namespace {

// Each edge rounded to the nearest pixel on its own, so controls that touch keep touching.
QRect ScaledByHand(const QRect& r, int textHeight) {
    const auto edge = [textHeight](int design) { return qRound(design * textHeight / 20.0); };
    return QRect(QPoint(edge(r.left()), edge(r.top())),
                 QPoint(edge(r.left() + r.width()) - 1, edge(r.top() + r.height()) - 1));
}

TButton* Key(const QString& name) {
    return Form1->findChild<TButton*>(name);
}

}  // namespace

// The window as the layout builds it: where everything stands, what it says, how it is bound
// and how the keyboard moves through it.
class TForm1Test : public QObject {
    Q_OBJECT

public:
    explicit TForm1Test(ErrorReport& errors) : errors_(errors) {}

private slots:
    void init() { form_ = FreshForm(errors_); }
    void cleanup() {
        QVERIFY2(boxes_.Seen().isEmpty(), "an unexpected message box appeared");
        form_.reset();
    }

    void geometry_data();
    void geometry();
    void clientAreaAndPosition();
    void captionsAndMenu();
    void keyBindings_data();
    void keyBindings();
    void tabOrder();
    void initialFocusAndTab();
    void arrowKeysAndEnter();
    void clickGivesFocus();
    void resizingMovesNothing();
    void colours();
    void colourButtonGlyph();
    void keyFaceFollowsItsLook();

private:
    int TextHeight() const { return QFontMetrics(form_->font()).height(); }

    ErrorReport& errors_;
    ModalBoxes boxes_;
    std::unique_ptr<TForm1> form_;
};

void TForm1Test::geometry_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("design");
    const struct {
        const char* name;
        QRect rect;
    } controls[] = {
        {"Bevel1", {30, 100, 231, 261}},  {"Bevel2", {50, 20, 191, 61}},
        {"Button1", {50, 110, 41, 41}},   {"Button2", {100, 110, 41, 41}},
        {"Button3", {150, 110, 41, 41}},  {"Button4", {50, 160, 41, 41}},
        {"Button5", {100, 160, 41, 41}},  {"Button6", {150, 160, 41, 41}},
        {"Button7", {50, 210, 41, 41}},   {"Button8", {100, 210, 41, 41}},
        {"Button9", {150, 210, 41, 41}},  {"Button10", {50, 260, 41, 41}},
        {"Button11", {100, 260, 41, 41}}, {"Button12", {200, 110, 41, 41}},
        {"Button13", {200, 160, 41, 41}}, {"Button14", {200, 210, 41, 41}},
        {"Button15", {200, 260, 41, 41}}, {"Button16", {50, 310, 191, 41}},
        {"Button17", {150, 260, 41, 41}}, {"BitBtn1", {0, 0, 41, 41}},
    };
    for (const auto& control : controls) {
        QTest::newRow(control.name) << QString::fromLatin1(control.name) << control.rect;
    }
}

void TForm1Test::geometry() {
    QFETCH(QString, control);
    QFETCH(QRect, design);
    const auto* widget = form_->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), form_->centralWidget());
    QCOMPARE(widget->geometry(), ScaledByHand(design, TextHeight()));
    // At the design's own text height the layout stands exactly as designed.
    if (qgetenv("EXPECTED_TEXT_HEIGHT") == "20") {
        QCOMPARE(widget->geometry(), design);
    }
}

void TForm1Test::clientAreaAndPosition() {
    const QByteArray expected = qgetenv("EXPECTED_TEXT_HEIGHT");
    if (!expected.isEmpty()) {
        QCOMPARE(TextHeight(), expected.toInt());
    }
    QCOMPARE(form_->centralWidget()->size(),
             ScaledByHand(QRect(0, 0, 279, 363), TextHeight()).size());
    QCOMPARE(form_->pos(), QPoint(350, 124));
    // The menu bar lies above the client area, not in it.
    QCOMPARE(form_->centralWidget()->y(), form_->menuBar()->height());

    // The display's height follows its font first, and is then scaled like every other edge.
    const int systemFontHeight = QFontMetrics(QApplication::font()).height();
    const int autoHeight = TextHeight() + std::min(TextHeight(), systemFontHeight) / 4 + 4;
    QCOMPARE(TEdit::AutoHeight(TextHeight(), systemFontHeight), autoHeight);
    QCOMPARE(form_->Edit1->geometry(), ScaledByHand(QRect(60, 30, 171, autoHeight), TextHeight()));
}

void TForm1Test::captionsAndMenu() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("tIrMo's JumpyPad"));
    QVERIFY(!form_->windowIcon().isNull());
    // The window icon carries each size drawn for a title bar or task switcher.
    const QList<QSize> iconSizes{QSize(16, 16), QSize(22, 22), QSize(24, 24),
                                 QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    QCOMPARE(form_->windowIcon().availableSizes(), iconSizes);
    for (const KeypadKey& key : Keypad) {
        QCOMPARE(form_->Key(key)->objectName(), QLatin1String(key.name));
        QCOMPARE(form_->Key(key)->text(), QString(QLatin1Char(key.caption)));
    }
    QVERIFY(form_->BitBtn1->text().isEmpty());
    QVERIFY(form_->Edit1->text().isEmpty());
    QVERIFY(!form_->Edit1->isEnabled());
    QCOMPARE(form_->Bevel1->style(), TBevel::bsLowered);
    QCOMPARE(form_->Bevel2->style(), TBevel::bsRaised);

    // Two commands directly on the menu bar, no drop-down menus.
    QCOMPARE(form_->MainMenu1, form_->menuBar());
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
    for (const KeypadKey& key : Keypad) {
        if (key.action == KeypadKey::Action::Append) {
            const QString name = QLatin1String(key.name);
            QTest::newRow(qPrintable(name))
                << name << "4" << 3 << "4" + QString(QLatin1Char(key.caption)) << 3;
        }
    }
    QTest::newRow("Button12 adds") << "Button12"
                                   << "5" << 2 << "" << 7;
    QTest::newRow("Button13 subtracts") << "Button13"
                                        << "5" << 2 << "" << -3;
    QTest::newRow("Button14 multiplies") << "Button14"
                                         << "5" << 3 << "" << 15;
    QTest::newRow("Button15 divides") << "Button15"
                                      << "9" << 27 << "" << 3;
    QTest::newRow("Button16 shows the total") << "Button16"
                                              << "9" << 27 << "27" << 27;
    QTest::newRow("Button17 clears") << "Button17"
                                     << "9" << 27 << "" << 27;
}

void TForm1Test::keyBindings() {
    QFETCH(QString, key);
    QFETCH(QString, displayBefore);
    QFETCH(int, totalBefore);
    QFETCH(QString, displayAfter);
    QFETCH(int, totalAfter);
    form_->Edit1->setText(displayBefore);
    RunningTotal = static_cast<std::int16_t>(totalBefore);
    TButton* button = Key(key);
    const QPoint position = button->pos();
    const std::uint32_t draws = RandomSource.State();

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(form_->Edit1->text(), displayAfter);
    QCOMPARE(int(RunningTotal), totalAfter);
    // A click neither moves its key nor draws from the random source.
    QCOMPARE(button->pos(), position);
    QCOMPARE(RandomSource.State(), draws);
}

void TForm1Test::tabOrder() {
    QStringList order;
    for (const QWidget* control : form_->Navigation().TabOrder()) {
        order.append(control->objectName());
    }
    QStringList expected{"Edit1"};
    for (int i = 1; i <= 17; ++i) {
        expected.append(QStringLiteral("Button%1").arg(i));
    }
    expected.append("BitBtn1");
    QCOMPARE(order, expected);
    for (int i = 1; i <= 17; ++i) {
        QCOMPARE(Key(QStringLiteral("Button%1").arg(i))->focusPolicy(), Qt::ClickFocus);
    }
    QCOMPARE(form_->BitBtn1->focusPolicy(), Qt::StrongFocus);
}

void TForm1Test::initialFocusAndTab() {
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
    QTest::keyClick(form_.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
    QTest::keyClick(form_.get(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
}

void TForm1Test::arrowKeysAndEnter() {
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), form_->Button1);
    const QPoint position = form_->Button1->pos();
    press(Qt::Key_Return);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1"));
    QCOMPARE(form_->Button1->pos(), position);
    QCOMPARE(RandomSource.State(), 0u);

    press(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), form_->Button2);
    press(Qt::Key_Enter);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    // Back past the disabled display, round to the colour button.
    QCOMPARE(QApplication::focusWidget(), form_->BitBtn1);
    press(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), form_->Button17);
    press(Qt::Key_Return);
    QVERIFY(form_->Edit1->text().isEmpty());
}

void TForm1Test::clickGivesFocus() {
    QTest::mouseClick(form_->Button5, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), form_->Button5);
    QTest::keyClick(form_->Button5, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), form_->Button6);
}

void TForm1Test::resizingMovesNothing() {
    QList<QRect> before;
    const auto controls = form_->centralWidget()->findChildren<QWidget*>();
    for (const QWidget* control : controls) {
        before.append(control->geometry());
    }
    form_->resize(form_->size() * 2);
    QTRY_COMPARE(form_->centralWidget()->size().width(), form_->width());
    for (int i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls[i]->geometry(), before[i]);
    }
}

void TForm1Test::colours() {
    const QImage client = form_->centralWidget()->grab().toImage();
    const QColor maroon(128, 0, 0);
    QCOMPARE(form_->Color(), 0x000080u);
    const auto pixel = [&](QWidget* widget, QPoint at) {
        return client.pixelColor(widget->mapTo(form_->centralWidget(), at)).rgb();
    };
    QCOMPARE(client.pixelColor(2, client.height() - 2), maroon);
    // Inside the bevels the window's colour shows.
    QCOMPARE(pixel(form_->Bevel1, QPoint(5, 2)), maroon.rgb());
    QCOMPARE(pixel(form_->Bevel2, QPoint(2, 2)), maroon.rgb());
    // The lowered frame is shadowed top and left, lit right and bottom; the raised one opposite.
    const QRgb shadow = form_->palette().color(QPalette::Dark).rgb();
    const QRgb highlight = form_->palette().color(QPalette::Light).rgb();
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
    QCOMPARE(glyph.size(), QSize(16, 16));
    QCOMPARE(qAlpha(glyph.pixel(0, 15)), 0);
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
    const QPoint origin((button->width() - 16) / 2, (button->height() - 16) / 2);
    QCOMPARE(up.pixelColor(origin + QPoint(0, 15)), button->palette().color(QPalette::Button));
    button->setDown(true);
    const QImage down = button->grab().toImage();
    button->setDown(false);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (qAlpha(glyph.pixel(x, y)) != 0) {
                QCOMPARE(up.pixel(origin + QPoint(x, y)), glyph.pixel(x, y));
                QCOMPARE(down.pixel(origin + QPoint(x + 1, y + 1)), glyph.pixel(x, y));
            }
        }
    }

    button->setEnabled(false);
    const QImage disabled = button->currentGlyph().toImage();
    button->setEnabled(true);
    QVERIFY(disabled != glyph);
    QCOMPARE(qAlpha(disabled.pixel(0, 15)), 0);
}

void TForm1Test::keyFaceFollowsItsLook() {
    TButton* key = form_->Button7;
    const QImage normal = key->grab().toImage();
    key->setDown(true);
    const QImage down = key->grab().toImage();
    key->setDown(false);
    QVERIFY(down != normal);
    QCOMPARE(key->grab().toImage(), normal);

    key->setText("X");
    QVERIFY(key->grab().toImage() != normal);
    key->setText("7");
    QCOMPARE(key->grab().toImage(), normal);

    QPalette colours = key->palette();
    colours.setColor(QPalette::Button, Qt::green);
    key->setPalette(colours);
    QVERIFY(key->grab().toImage() != normal);
}

JUMPYPAD_WINDOW_TEST_MAIN(TForm1Test)
#include "tform1_test.moc"
