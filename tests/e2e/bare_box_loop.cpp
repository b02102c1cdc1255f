// SPDX-License-Identifier: MIT
// What Qt itself does with memory over a long session of message boxes, for the box soak to hold
// the program against on the same Qt: a main window, then one modal message box over it after
// another, each dismissed once it is on the screen, and nothing of JumpyPad's own. After each
// box whose number is among the arguments (in ascending order) it prints that number, its
// resident and its private anonymous memory in kB.
//
// usage: bare_box_loop BOXES...
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

// The figure of that field of the kernel's summary of the process's memory, in kB.
long MemoryField(const QByteArray& summary, const QByteArray& field) {
    const qsizetype at = summary.indexOf('\n' + field + ':');
    if (at < 0) {
        return -1;
    }
    const qsizetype start = at + field.size() + 2;
    return summary.mid(start, summary.indexOf('\n', start) - start)
        .trimmed()
        .split(' ')[0]
        .toLong();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QList<long> reported;
    for (const QString& argument : application.arguments().mid(1)) {
        reported.append(argument.toLong());
    }
    if (reported.isEmpty()) {
        std::fprintf(stderr, "usage: bare_box_loop BOXES...\n");
        return 2;
    }
    QMainWindow window;
    window.resize(209, 294);
    window.show();

    // Each box from the main event loop, as the program's come from its input: what a box leaves
    // to be deleted later is deleted before the next.
    long box = 0;
    QTimer shown;
    shown.setInterval(1);
    std::function<void()> next = [&] {
        ++box;
        QMessageBox message(QMessageBox::Information, QStringLiteral("Information"),
                            QStringLiteral("A message box over the main window"), QMessageBox::Ok,
                            &window);
        const auto connection = QObject::connect(&shown, &QTimer::timeout, &message, [&message] {
            if (message.windowHandle() && message.windowHandle()->isExposed()) {
                message.done(QMessageBox::Ok);
            }
        });
        shown.start();
        message.exec();
        shown.stop();
        QObject::disconnect(connection);
        if (reported.contains(box)) {
            QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
            if (!rollup.open(QIODevice::ReadOnly)) {
                application.exit(1);
                return;
            }
            const QByteArray summary = '\n' + rollup.readAll();
            std::printf("%ld %ld %ld\n", box, MemoryField(summary, "Rss"),
                        MemoryField(summary, "Anonymous"));
            std::fflush(stdout);
        }
        if (box == reported.constLast()) {
            application.quit();
        } else {
            QTimer::singleShot(0, &application, next);
        }
    };
    QTimer::singleShot(0, &application, next);
    return application.exec();
}
