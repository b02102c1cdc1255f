// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include <functional>

// Watches for modal message boxes while a test runs: records what each one showed once it is on
// the screen and dismisses it with a key, so that a test never hangs on a box, expected or not.
class ModalBoxes : public QObject {
    Q_OBJECT

public:
    struct Box {
        QString caption;
        QString text;
        Qt::TextFormat textFormat;
        QMessageBox::Icon icon;
        QStringList buttons;
        bool defaultIsEscape;
        bool applicationModal;         // the program's other windows take no input while it is up
        bool mainWindowReadsDisabled;  // what screen readers are told of the main window then
        QRect frame;                   // where it stood, frame included
    };

    ModalBoxes();

    const QList<Box>& Seen() const { return seen_; }
    void DismissWith(Qt::Key key) { dismissKey_ = key; }
    // Runs on each box once it is recorded, before it is dismissed.
    void InspectWith(std::function<void(QMessageBox&)> inspect) { inspect_ = std::move(inspect); }

private:
    void Poll();

    Qt::Key dismissKey_ = Qt::Key_Return;
    std::function<void(QMessageBox&)> inspect_;
    QTimer poll_;
    QList<Box> seen_;
};
