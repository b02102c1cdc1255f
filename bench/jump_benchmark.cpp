// SPDX-License-Identifier: MIT
// One jump as the user causes it: a real mouse-move event delivered through the application to a
// key, handled, and the window repainted. Beside it the bare cost of the same work in Qt: a plain
// push button moved twice per event by a fixed step, with the same repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

#include "error_report.h"
#include "tbutton.h"
#include "tform1.h"

namespace {

class IgnoreErrors : public ErrorReport {
public:
    void HandleException(const std::exception&) noexcept override {}
};

// Counts the paints a widget gets, so a step can wait until its repaint has happened.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Moves its button twice for every mouse move, as a jump does, but by a fixed step.
class FixedStep : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            auto* button = static_cast<QWidget*>(watched);
            button->move(button->x(), button->y() + 3);
            button->move(button->x() + 3, button->y());
        }
        return false;
    }
};

// From the same place each time, so the key never wanders off and stops being painted.
void MoveAndRepaint(benchmark::State& state, QWidget& key, PaintCounter& counter) {
    const QPoint start = key.pos();
    const QPoint inside(key.width() / 2, key.height() / 2);
    for (auto _ : state) {
        const QPoint before = key.pos();
        key.move(start);
        const int paints = counter.paints;
        QMouseEvent move(QEvent::MouseMove, inside, key.mapToGlobal(inside), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&key, &move);
        // Only a key that stayed put all along (two jumps of (0, 0)) has nothing to repaint.
        const bool moved = before != start || key.pos() != start;
        while (moved && counter.paints == paints) {
            QCoreApplication::processEvents();
        }
    }
}

void BM_Jump(benchmark::State& state) {
    IgnoreErrors errors;
    TForm1 form(errors);
    form.show();
    PaintCounter counter(*form.Button5);
    MoveAndRepaint(state, *form.Button5, counter);
}
BENCHMARK(BM_Jump)->Unit(benchmark::kMicrosecond);

void BM_BareButtonBaseline(benchmark::State& state) {
    IgnoreErrors errors;
    TForm1 layoutSource(errors);  // the same window size, font and key geometry
    QWidget window;
    window.resize(layoutSource.size());
    window.setFont(layoutSource.font());
    QPushButton button(QStringLiteral("5"), &window);
    button.setGeometry(layoutSource.Button5->geometry());
    button.setMouseTracking(true);
    FixedStep stepper;
    button.installEventFilter(&stepper);
    window.show();
    PaintCounter counter(button);
    MoveAndRepaint(state, button, counter);
}
BENCHMARK(BM_BareButtonBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
