// SPDX-License-Identifier: MIT
#include "modal_boxes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "tform1.h"

namespace {
// Answers false as well when there is no main window or it has no accessible interface, so a true
// always comes from a real state.
bool MainWindowReadsDisabled() {
    QAccessibleInterface* window = Form1 ? QAccessible::queryAccessibleInterface(Form1) : nullptr;
    return window && window->state().disabled;
}
}  // namespace

ModalBoxes::ModalBoxes() {
    connect(&poll_, &QTimer::timeout, this, &ModalBoxes::Poll);
    // A timer still fires inside the event loop a modal box runs, while the test's own code is
    // blocked waiting for that box.
    poll_.start(10);
}

void ModalBoxes::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box is taken only once it is exposed, so its frame and state are those seen on the screen.
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed() ||
        box->property("seen").toBool()) {
        return;
    }
    // The mark is set before the inspection and the key, because either may process events and let
    // the timer call Poll again for the same box.
    box->setProperty("seen", true);
    Box seen{box->windowTitle(),
             box->text(),
             box->textFormat(),
             box->icon(),
             {},
             false,
             box->windowModality() == Qt::ApplicationModal,
             MainWindowReadsDisabled(),
             box->frameGeometry()};
    for (QAbstractButton* button : box->buttons()) {
        seen.buttons.append(button->text());
    }
    // Without the first test, a box with neither button would compare null with null and count as
    // a match.
    seen.defaultIsEscape = box->defaultButton() && box->defaultButton() == box->escapeButton();
    seen_.append(seen);
    if (inspect_) {
        inspect_(*box);
    }
    QTest::keyClick(box, dismissKey_);
}
