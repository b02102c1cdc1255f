// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstddef>

// Whenever the event loop has caught up and is about to wait, the heap's free pages go back to
// the system if it holds a megabyte more of them than when they last went: the events queued
// while the program could not keep up take memory in proportion to the backlog, hundreds of
// megabytes after a stop under a storm of motions, and glibc keeps it once they are handled.
// Counting the heap's free memory walks its free lists, too slow for every wait of a busy loop,
// so it is counted after a long turn of the loop or every 256th wait.
// Threat: a storm of events (SECURITY.md).
class HeapRelease : public QObject {
public:
    // Watches the application's event loop for good. Call once the application exists.
    static void Install();

    // Free memory the heap may keep beyond what it kept when its pages last went back.
    static constexpr std::size_t kKeptFreeBytes = 1 << 20;

private:
    HeapRelease();
    void AfterCatchingUp();

    std::size_t freeAfterRelease_;
    QElapsedTimer sinceLastWait_;
    unsigned waits_ = 0;
};
