// Work whose result a window shows once it comes (listing a folder), run beside the UI thread instead of in the
// middle of it: the window keeps answering and fills in when the result arrives. Each work runs on a thread of its
// own, so one that never returns (a share that stopped answering) holds up no other. The result is handed to the
// UI thread as a queued call on the receiver.
//
// Nothing ever waits for a work. When the owner goes while a work still runs, that work runs on alone, counted among
// GivenUpWorkStillRunning (ui/WorkOffUiThread.h) until it returns, so the program ends without it; its result is
// dropped. Keep the owner a member of the receiver (or let it go before the receiver): a result is never handed to
// a receiver whose owner has gone.
//
// Every call on the UI thread. A work must not touch widgets and must own what it touches (copies); `deliver` runs on
// the UI thread, and what it captures is let go on the work's thread when the result is dropped.
#pragma once

#include "types/VistrelExport.h"

#include <functional>
#include <memory>
#include <utility>

class QObject;

class VISTREL_EXPORT BackgroundWorks
{
public:
    explicit BackgroundWorks(QObject* receiver);
    // Gives up every work still running; see above.
    ~BackgroundWorks();
    BackgroundWorks(const BackgroundWorks&) = delete;
    BackgroundWorks& operator=(const BackgroundWorks&) = delete;

    // Runs `work` on a thread of its own; `deliver` is called with its result on the UI thread, unless the owner has
    // gone by then.
    template <class Result, class Work, class Deliver>
    void Start(Work work, Deliver deliver)
    {
        StartErased([work = std::move(work), deliver = std::move(deliver)]() mutable -> std::function<void()> {
            return [deliver = std::move(deliver), result = Result(work())]() mutable { deliver(std::move(result)); };
        });
    }

    // Works started by this owner that have not returned yet.
    int Running() const;

private:
    // `work` runs on the new thread and gives the call to make on the UI thread.
    void StartErased(std::function<std::function<void()>()> work);

    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
