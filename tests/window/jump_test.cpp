// SPDX-License-Identifier: MIT
#include <QTest>

#include "random_source.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "window_test.h"

namespace {

// The first jumps after a fresh start, as (dx, dy): the vertical step is drawn first.
const QPoint kFirstJumps[] = {{-11, -11}, {-7, 8}, {4, -5}};

QPoint Inside(const QWidget* key, int step) {
    return {key->width() / 2 + step % 3, key->height() / 2 + step % 2};
}

// One pointer motion over a key, from the window system on: the application finds the key.
void PointerMotion(QWidget* key, int step) {
    QTest::mouseMove(key, Inside(key, step));
}

// One motion event delivered through the application to the key, wherever the key has got to
// (the window system no longer reaches a key that has left the window).
void MoveOver(QWidget* key, int step, Qt::MouseButtons held = Qt::NoButton) {
    const QPoint inside = Inside(key, step);
    QMouseEvent move(QEvent::MouseMove, inside, key->mapToGlobal(inside), Qt::NoButton, held,
                     Qt::NoModifier);
    QApplication::sendEvent(key, &move);
}

// The jump the n-th motion must give, worked out from the generator on its own.
QPoint ExpectedJump(RandomGenerator& sequence) {
    const int dy = sequence.Draw(23) - 11;
    const int dx = sequence.Draw(23) - 11;
    return {dx, dy};
}

}  // namespace

// Every motion over a key makes it jump, by steps from the one fixed sequence.
class JumpTest : public WindowTest {
    Q_OBJECT

public:
    explicit JumpTest(TApplication& application) : WindowTest(application) {}

private slots:
    void firstJumps_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("one key three times") << QStringList{"Button1", "Button1", "Button1"};
        QTest::newRow("three keys") << QStringList{"Button7", "Button12", "Button3"};
        QTest::newRow("the wide key") << QStringList{"Button16", "Button16", "Button16"};
    }
    void firstJumps() {
        QFETCH(QStringList, keys);
        for (int i = 0; i < keys.size(); ++i) {
            TButton* key = Key(keys[i]);
            const QRect before = key->geometry();
            PointerMotion(key, i);
            QCOMPARE(key->geometry(), before.translated(kFirstJumps[i]));
        }
        QCOMPARE(RandomSource.State(), StateAfter(2 * keys.size()));
    }

    void colourButtonTakesThreeDraws() {
        MoveOver(form_->Button4, 0);
        QTest::mouseClick(form_->BitBtn1, Qt::LeftButton);
        const QPoint before = form_->Button4->pos();
        MoveOver(form_->Button4, 1);
        // Draws 6 and 7 of the sequence: 15 and 7.
        QCOMPARE(form_->Button4->pos(), before + QPoint(-4, 4));
    }

    void everyMotionCounts() {
        RandomGenerator sequence;
        TButton* key = form_->Button9;
        QPoint expected = key->pos();
        for (int i = 0; i < 200; ++i) {
            MoveOver(key, i, i % 4 == 0 ? Qt::LeftButton : Qt::NoButton);
            expected += ExpectedJump(sequence);
            QCOMPARE(key->pos(), expected);
        }
        // Nothing holds the keys inside the window.
        QCOMPARE(RandomSource.State(), sequence.State());
    }

    void heldButtonMotionsCount() {
        TButton* key = form_->Button5;
        const QPoint start = key->pos();
        const QPoint press(key->width() / 2, key->height() / 2);
        QTest::mousePress(key, Qt::LeftButton, {}, press);
        QCOMPARE(key->pos(), start);
        MoveOver(key, 0, Qt::LeftButton);
        MoveOver(key, 1, Qt::LeftButton);
        QCOMPARE(key->pos(), start + kFirstJumps[0] + kFirstJumps[1]);
        QTest::mouseRelease(key, Qt::LeftButton, {}, press);
    }

    void keysMayLeaveTheWindow() {
        TButton* key = form_->Button1;
        RandomGenerator sequence;
        QPoint expected = key->pos();
        for (int i = 0; i < 2000; ++i) {
            MoveOver(key, i);
            expected += ExpectedJump(sequence);
        }
        QCOMPARE(key->pos(), expected);
        QVERIFY2(!form_->centralWidget()->rect().contains(key->geometry()),
                 "after 2000 jumps the key is expected to have wandered off");
    }

    void positionsWrapAsSigned16Bit() {
        // A key chased far enough past one edge comes back from the other.
        TButton* key = form_->Button8;
        const QSize size = key->size();
        key->move(-32760, -32760);
        MoveOver(key, 0);
        QCOMPARE(key->pos(), QPoint(32765, 32765));  // up 11 and left 11, both past -32768
        MoveOver(key, 1);
        QCOMPARE(key->pos(), QPoint(32758, -32763));  // down 8 past 32767, left 7
        MoveOver(key, 2);
        QCOMPARE(key->pos(), QPoint(32762, -32768));  // up 5 onto -32768 itself, right 4
        QCOMPARE(key->size(), size);
    }

    void colourButtonNeverMoves() {
        const QPoint position = form_->BitBtn1->pos();
        for (int i = 0; i < 10; ++i) {
            MoveOver(form_->BitBtn1, i);
        }
        QCOMPARE(form_->BitBtn1->pos(), position);
        QCOMPARE(RandomSource.State(), 0u);
    }

private:
    static std::uint32_t StateAfter(int draws) {
        RandomGenerator sequence;
        for (int i = 0; i < draws; ++i) {
            sequence.Draw(1);
        }
        return sequence.State();
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(JumpTest)
#include "jump_test.moc"
