// SPDX-License-Identifier: MIT
#include "heap_release.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc keeps freed pages inside the heap until it is asked to give them back.
void ReleaseFreePages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

void HeapRelease::AfterFirstPaint(QWidget& window) {
    new HeapRelease(window);
}

HeapRelease::HeapRelease(QWidget& window) : QObject(&window) {
    window.installEventFilter(this);
}

bool HeapRelease::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        // The rest of the window paints in this same turn of the event loop.
        QTimer::singleShot(0, &ReleaseFreePages);
        watched->removeEventFilter(this);
        deleteLater();
    }
    return false;
}
