#include "ui/WorkOffUiThread.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

QProgressDialog* ShownProgress()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible())
            return progress;
    return nullptr;
}

}  // namespace

// The work runs on another thread while the UI thread serves its timers and shows the progress window; the call
// returns once the work is done, and the window is gone.
TEST(WorkOffUiThread, TheUiThreadKeepsServingAndShowsProgressWhileTheWorkRuns)
{
    std::atomic<bool> uiServed{false};
    std::atomic<bool> progressSeen{false};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        uiServed = true;
        if (QProgressDialog* progress = ShownProgress(); progress && progress->labelText() == "Opening a.png")
            progressSeen = true;
    });
    watch.start(1);
    const QThread* uiThread = QThread::currentThread();
    const QThread* workThread = nullptr;
    bool done = false;
    RunOffUiThread(
        [&] {
            workThread = QThread::currentThread();
            // Until the UI thread has shown the window (bounded, so that a fault fails instead of hanging).
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!(uiServed && progressSeen) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            done = true;
        },
        "Opening a.png", 0);
    watch.stop();
    EXPECT_TRUE(done);
    EXPECT_NE(workThread, uiThread);
    EXPECT_TRUE(uiServed);
    EXPECT_TRUE(progressSeen);
    EXPECT_EQ(ShownProgress(), nullptr);
}

TEST(WorkOffUiThread, QuickWorkShowsNoProgressAndOffTheUiThreadRunsInPlace)
{
    int runs = 0;
    RunOffUiThread([&] { ++runs; }, "quick");
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ShownProgress(), nullptr);

    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread other([&] {
        RunOffUiThread([&] { ranOn = std::this_thread::get_id(); }, "in place");
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    });
    other.join();
    EXPECT_NE(ranOn, caller);
}

// What must not run in the middle of the caller's step (a hand-over's open, a termination request, both served by
// the UI thread while it waits) is put off until the work is done and the caller's step is over, in order.
TEST(WorkOffUiThread, TasksPutOffWhileWaitingRunAfterTheCallersStep)
{
    std::vector<std::string> ran;
    RunWhenUiThreadIsFree([&] { ran.emplace_back("at once"); });
    EXPECT_EQ(ran, std::vector<std::string>{"at once"}) << "nothing waits: the task runs in place";
    ran.clear();

    std::atomic<bool> putOff{false};
    bool waitingSeen = false;
    QTimer::singleShot(0, [&] {
        waitingSeen = UiThreadIsWaitingForWork();
        RunWhenUiThreadIsFree([&] { ran.emplace_back("open"); });
        RunWhenUiThreadIsFree([&] { ran.emplace_back("quit"); });
        putOff = true;
    });
    RunOffUiThread(
        [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!putOff && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        "Opening b.png", 0);
    EXPECT_TRUE(waitingSeen);
    EXPECT_FALSE(UiThreadIsWaitingForWork());
    ran.emplace_back("caller's step ends");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ran.size() < 3 && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ran, (std::vector<std::string>{"caller's step ends", "open", "quit"}));
}

// A task put off during one wait whose turn comes while the next wait runs (the caller's step reads a second file)
// is put off again, to after that wait.
TEST(WorkOffUiThread, APutOffTaskWaitsOutTheNextWaitToo)
{
    std::vector<std::string> ran;
    std::atomic<bool> putOff{false};
    QTimer::singleShot(0, [&] {
        RunWhenUiThreadIsFree([&] { ran.emplace_back("quit"); });
        putOff = true;
    });
    const auto waitFor = [](const std::atomic<bool>& flag) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!flag && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    RunOffUiThread([&] { waitFor(putOff); }, "Opening a.png", 0);
    // The put-off task's timer is due now: the second wait serves it, and it must wait again.
    std::atomic<bool> served{false};
    QTimer::singleShot(20, [&] { served = true; });
    RunOffUiThread([&] { waitFor(served); }, "Opening b.png", 0);
    EXPECT_TRUE(ran.empty()) << "not during the second read";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ran.empty() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ran, std::vector<std::string>{"quit"});
}
