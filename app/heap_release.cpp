// SPDX-License-Identifier: MIT
#include "heap_release.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A turn of the loop this long is one in which it may have caught up with a backlog.
constexpr qint64 kLongTurnMs = 50;
constexpr unsigned kWaitsBetweenCounts = 256;

// The bytes the heap holds free; glibc still counts them once their pages have gone back.
std::size_t FreeBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    return mallinfo2().fordblks;
#else
    return 0;
#endif
}

}  // namespace

void HeapRelease::Install() {
    new HeapRelease();
}

HeapRelease::HeapRelease() : QObject(QCoreApplication::instance()), freeAfterRelease_(FreeBytes()) {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &HeapRelease::AfterCatchingUp);
    sinceLastWait_.start();
}

void HeapRelease::AfterCatchingUp() {
    const bool longTurn = sinceLastWait_.restart() >= kLongTurnMs;
    if (!longTurn && ++waits_ % kWaitsBetweenCounts != 0) {
        return;
    }
    const std::size_t free = FreeBytes();
    if (free > freeAfterRelease_ + kKeptFreeBytes) {
#ifdef __GLIBC__
        // glibc keeps freed pages inside the heap until it is asked to give them back.
        malloc_trim(0);
#endif
        freeAfterRelease_ = FreeBytes();
    } else if (free < freeAfterRelease_) {
        // The heap has used some of what it held free: the next megabyte counts from here.
        freeAfterRelease_ = free;
    }
}
