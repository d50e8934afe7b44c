#include "ui/BackgroundWorks.h"

#include "ui/WorkOffUiThread.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <thread>

// What the works share with their owner; a work that outlives the owner keeps it alive.
struct BackgroundWorks::Shared
{
    std::mutex lock;
    // Guarded by the lock.
    QObject* receiver = nullptr;  // null once the owner has gone
    int running = 0;
};

BackgroundWorks::BackgroundWorks(QObject* receiver) : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = receiver;
}

BackgroundWorks::~BackgroundWorks()
{
    std::lock_guard lock(m_shared->lock);
    m_shared->receiver = nullptr;
    for (int i = 0; i < m_shared->running; ++i)
        GivenUpWorkLeftRunning();
}

int BackgroundWorks::Running() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->running;
}

void BackgroundWorks::StartErased(std::function<std::function<void()>()> work)
{
    {
        std::lock_guard lock(m_shared->lock);
        ++m_shared->running;
    }
    std::thread([shared = m_shared, work = std::move(work)]() mutable {
        std::function<void()> delivery = work();
        work = nullptr;
        std::unique_lock lock(shared->lock);
        --shared->running;
        if (!shared->receiver) {
            GivenUpWorkReturned();
            lock.unlock();
            return;  // the result goes with this thread
        }
        // Posted under the lock, which the owner takes as it goes: the receiver is alive now, and drops the call if
        // it goes before the call is delivered. An owner let go before its receiver is checked for on delivery.
        QMetaObject::invokeMethod(
            shared->receiver,
            [shared, delivery = std::move(delivery)] {
                {
                    std::lock_guard lock(shared->lock);
                    if (!shared->receiver)
                        return;
                }
                delivery();
            },
            Qt::QueuedConnection);
    }).detach();
}
