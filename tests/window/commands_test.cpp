// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include "entry.h"
#include "random_source.h"
#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tmainmenu.h"
#include "window_test.h"

// The colour button and the two menu commands.
class CommandsTest : public WindowTest {
    Q_OBJECT

public:
    explicit CommandsTest(TApplication& application) : WindowTest(application) {}

private slots:
    void firstColour() {
        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
        // Color() keeps red in the lowest byte, then green, then blue: 0 + 2048 + 14352384 =
        // 14354432. QRgb has red and blue the other way round, hence the separate qRgb value for
        // the pixels.
        QCOMPARE(form_->Color(), 0u + 8u * 256u + 219u * 65536u);
        const QRgb blue = qRgb(0, 8, 219);
        QWidget* client = form_->centralWidget();
        const QImage painted = client->grab().toImage();
        QCOMPARE(painted.pixel(2, painted.height() - 2), blue);
        // Three pixels in from the corner is past the bevel's edge line, where the form's colour
        // must show through.
        const QPoint insideBevel = form_->Bevel1->geometry().bottomLeft() + QPoint(3, -3);
        QCOMPARE(painted.pixel(insideBevel), blue);
        // The display and the colour button keep their own colours.
        const QPoint inDisplay = form_->Edit1->geometry().center();
        QCOMPARE(painted.pixel(inDisplay), qRgb(255, 255, 255));
        QCOMPARE(painted.pixel(form_->BitBtn1->geometry().topLeft() + QPoint(3, 3)),
                 form_->BitBtn1->palette().color(QPalette::Button).rgb());
    }

    void displayKeepsItsBackground() {
        const QPalette desktop = QApplication::palette();
        // QCOMPARE returns early on failure; the guard puts the desktop's palette back even then,
        // so later tests do not inherit the ivory one.
        const auto restoreDesktop = qScopeGuard([&] { QApplication::setPalette(desktop); });
        QCOMPARE(DisplayBackground(), QList<QRgb>{qRgb(255, 255, 255)});
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
            QCOMPARE(DisplayBackground(), QList<QRgb>{qRgb(255, 255, 255)});
        }
        // The background is the desktop's window colour: it follows the desktop, not the form.
        QPalette ivory = desktop;
        ivory.setColor(QPalette::Base, QColor(255, 255, 240));
        QApplication::setPalette(ivory);
        // The new palette may reach the display only once events have run, so this one waits.
        QTRY_COMPARE(DisplayBackground(), QList<QRgb>{qRgb(255, 255, 240)});
        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
        QCOMPARE(DisplayBackground(), QList<QRgb>{qRgb(255, 255, 240)});
    }

    // The keys are system buttons: a new colour of the background shows only around them.
    void keysKeepTheirLook() {
        TButton* key = form_->Button7;
        const auto face = [key] {
            QImage surface(key->size() * key->devicePixelRatioF(), QImage::Format_RGB32);
            surface.setDevicePixelRatio(key->devicePixelRatioF());
            surface.fill(Qt::black);
            // DrawChildren without DrawWindowBackground leaves out what lies behind the key.
            // Pixels the key does not paint stay black, so the form's new colour cannot make the
            // pictures differ.
            key->render(&surface, QPoint(), QRegion(), QWidget::DrawChildren);
            return surface;
        };
        const QImage before = face();
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
            QCOMPARE(face(), before);
        }
    }

    void coloursFollowTheSequence() {
        // A fresh generator runs in step with the program's own source, provided that source is
        // still at its start when the test begins.
        RandomGenerator sequence;
        for (int i = 0; i < 5; ++i) {
            QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
            // Three separate statements fix the order of the draws as red, green, blue; within one
            // expression C++ would leave it open.
            const std::uint32_t red = sequence.Draw(255);
            const std::uint32_t green = sequence.Draw(255);
            const std::uint32_t blue = sequence.Draw(255);
            QCOMPARE(form_->Color(), red | green << 8 | blue << 16);
        }
    }

    void about_data() {
        QTest::addColumn<int>("dismissKey");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void about() {
        QFETCH(int, dismissKey);
        // The display and the total get values unlike those of a new window, so a command that
        // reset either would be noticed.
        form_->Edit1->setText("12");
        RunningTotal = 5;
        DismissBoxesWith(static_cast<Qt::Key>(dismissKey));
        for (int i = 0; i < 2; ++i) {
            Choose(form_->About1);
        }
        QCOMPARE(SeenBoxes().size(), 2);
        for (const ModalBoxes::Box& box : SeenBoxes()) {
            QCOMPARE(box.caption, QStringLiteral("Information"));
            QCOMPARE(box.text,
                     QStringLiteral("Quirkforge's Premier product - tIrMo's Calculator :)"));
            QCOMPARE(box.icon, QMessageBox::Information);
            QCOMPARE(box.buttons, QStringList{"&OK"});
            // One button answers both Enter and Esc, which is what lets both data rows close the
            // box.
            QVERIFY(box.defaultIsEscape);
            QVERIFY(box.applicationModal);
        }
        QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
        QCOMPARE(int(RunningTotal), 5);
        // A state still at 0 shows that opening the box drew no random number, so the next colour
        // is unaffected.
        QCOMPARE(RandomSource.State(), 0u);
        QVERIFY(form_->isVisible());
    }

    void quitEndsTheProgram() {
        // The test gives up its own window before Start runs, and from here on reaches the window
        // through Form1.
        form_.reset();
        // Start returns only when the program ends, so the click on Quit has to be queued
        // beforehand; the timer fires once events are being handled.
        QTimer::singleShot(0, this, [this] {
            QVERIFY(QTest::qWaitForWindowExposed(Form1));
            Choose(Form1->Quit1);
        });
        QCOMPARE(application_.Start(TForm1::DefaultLayout), 0);
        // Form1 is still used after Start has returned: quitting must hide the window, not delete
        // it.
        QVERIFY(!Form1->isVisible());
    }

private:
    // The colours drawn inside the empty display's frame, as the window shows them.
    QList<QRgb> DisplayBackground() const {
        // Trimming 3 pixels from each side leaves out the frame. The display must be empty, as the
        // pixels of any text would count as further colours.
        const QRect inside = form_->Edit1->geometry().adjusted(3, 3, -3, -3);
        const QImage painted = form_->centralWidget()->grab(inside).toImage();
        QList<QRgb> colours;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                // Each colour is listed once, in the order it is met, so an even background gives
                // exactly one entry.
                if (!colours.contains(painted.pixel(x, y))) {
                    colours.append(painted.pixel(x, y));
                }
            }
        }
        return colours;
    }

    // Clicks a command on the menu bar, as the user does.
    static void Choose(QAction* command) {
        // Form1 is used here because quitEndsTheProgram calls this after it has reset form_.
        QMenuBar* menu = Form1->MainMenu1;
        const QPoint where = menu->actionGeometry(command).center();
        QTest::mouseClick(menu, Qt::LeftButton, {}, where);
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(CommandsTest)
#include "commands_test.moc"
