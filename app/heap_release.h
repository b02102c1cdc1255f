// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

// Start-up frees much of what it allocates (the font database's population, the layout's
// reading, the first paint's scratch images), and the heap keeps those pages. Once the window
// has painted, the free pages go back to the system: about 20 kB of private memory.
class HeapRelease : public QObject {
public:
    static void AfterFirstPaint(QWidget& window);

private:
    explicit HeapRelease(QWidget& window);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
