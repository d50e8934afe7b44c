// A read that stops answering, as one from a share that went away: Wait() holds the reading thread until Release()
// (bounded, so that a fault fails instead of hanging). Copies share one gate, so a copy can go with a work that is
// given up and outlives the test's own objects.
#pragma once

#include "ui/WorkOffUiThread.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace testing_support {

class StalledRead
{
public:
    // Called by the reader: returns once released (or after a minute).
    void Wait() const
    {
        m_gate->entered = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_gate->released && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_gate->returned = true;
    }
    bool Entered() const { return m_gate->entered; }
    bool Returned() const { return m_gate->returned; }
    // Lets the reader go, without waiting for it.
    void Unblock() const { m_gate->released = true; }
    // Lets the reader go and waits until no given-up work runs any more.
    void Release() const
    {
        Unblock();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (GivenUpWorkStillRunning() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    struct Gate
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> released{false};
        std::atomic<bool> returned{false};
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

}  // namespace testing_support
