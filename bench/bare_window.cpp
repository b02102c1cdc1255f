// SPDX-License-Identifier: MIT
// The least a Qt Widgets program of JumpyPad's kind needs at start-up: a main window with a menu
// bar of two commands, a line edit, eighteen push buttons and the program's .ico window icon,
// and nothing of JumpyPad's own. The start-up benchmark measures it beside the program, to show
// what of the program's time and memory is Qt's.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    auto* clientArea = new QWidget;
    window.setCentralWidget(clientArea);
    window.setWindowIcon(QIcon(QStringLiteral(":/jumpypad.ico")));
    window.menuBar()->addAction(QStringLiteral("Quit"));
    window.menuBar()->addAction(QStringLiteral("About"));
    (new QLineEdit(clientArea))->setGeometry(45, 22, 128, 16);
    for (int key = 0; key < 18; ++key) {
        auto* button = new QPushButton(QString::number(key), clientArea);
        button->setGeometry(38 + key % 4 * 38, 83 + key / 4 * 38, 31, 31);
    }
    window.resize(209, 294);
    window.show();
    return application.exec();
}
