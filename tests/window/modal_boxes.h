// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

// Watches for modal message boxes while a test runs: records what each one showed and dismisses
// it with a key, so that a test never hangs on a box, expected or not.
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
    };

    explicit ModalBoxes(Qt::Key dismissKey = Qt::Key_Return);

    const QList<Box>& Seen() const { return seen_; }

private:
    void Poll();

    Qt::Key dismissKey_;
    QTimer poll_;
    QList<Box> seen_;
};
