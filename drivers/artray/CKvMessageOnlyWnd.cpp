/*
 * Turns the library's frame messages into calls of the handler on one worker thread. Send raises a
 * pending flag, takes a ticket and sleeps until m_done reaches it. Run takes every pending message
 * at once, runs the handler unlocked and then releases all the tickets it took.
 */
#include "artray/CKvMessageOnlyWnd.h"

CKvMessageOnlyWnd::CKvMessageOnlyWnd(Handler handler) : m_handler(std::move(handler)), m_target{{&SendThunk}, this}
{
    // Started in the body, after every member exists, since Run touches them at once.
    m_thread = std::thread([this] { Run(); });
}

CKvMessageOnlyWnd::~CKvMessageOnlyWnd()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int CKvMessageOnlyWnd::Handled() const
{
    std::lock_guard lock(m_lock);
    return m_handled;
}

intptr_t CKvMessageOnlyWnd::SendThunk(ArtMessageTarget* target, uint32_t message, uintptr_t wParam, intptr_t)
{
    // The cast relies on target being the first member of Slot; the check refuses a target that is
    // not one of ours.
    if (target && target->send == &SendThunk)
        return reinterpret_cast<Slot*>(target)->window->Send(message, wParam);
    return 0;
}

int CKvMessageOnlyWnd::Send(uint32_t message, uintptr_t wParam)
{
    if (message != kArtFrameMessage)
        return 0;
    std::unique_lock lock(m_lock);
    if (m_stop)
        return 0;
    (wParam ? m_completePending : m_incompletePending) = true;
    const uint64_t ticket = ++m_sent;
    m_wake.notify_all();
    m_wake.wait(lock, [&] { return m_stop || m_done >= ticket; });
    return m_done >= ticket ? m_lastAnswer : 0;
}

void CKvMessageOnlyWnd::Run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_completePending || m_incompletePending; });
        if (m_stop)
            break;
        // Tickets 3 and 4, sent while handling 2 runs, both end after one call, and a complete
        // frame among them makes wParam 1.
        const uintptr_t wParam = m_completePending ? 1 : 0;
        m_completePending = false;
        m_incompletePending = false;
        m_taken = m_sent;
        lock.unlock();
        const int answer = m_handler(kArtFrameMessage, wParam);
        lock.lock();
        ++m_handled;
        m_lastAnswer = answer;
        m_done = m_taken;
        m_wake.notify_all();
    }
    // A sender still waiting is let go: nothing will handle its message now.
    m_wake.notify_all();
}
