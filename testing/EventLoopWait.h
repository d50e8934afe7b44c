// Waits for something the event loop brings about (camera frames, posted deletions, documents opened by a thread),
// without sleeping past the moment it happens.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// False when `done` still does not hold after `ms` milliseconds.
template <typename Done>
bool WaitUntil(Done done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
