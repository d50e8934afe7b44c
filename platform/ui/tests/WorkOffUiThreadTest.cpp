#include "ui/WorkOffUiThread.h"

#include "testing/StalledRead.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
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

using testing_support::StalledRead;

namespace {

std::function<void()> StalledWork(const StalledRead& stalled)
{
    return [stalled] { stalled.Wait(); };
}

}  // namespace

// The progress window offers Cancel: pressing it gives the wait up at once, though the work never returns; the work
// runs on alone and is counted until it does.
TEST(WorkOffUiThread, CancelGivesUpAWaitForWorkThatNeverReturns)
{
    const StalledRead stalled;
    bool cancelOffered = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        QProgressDialog* progress = ShownProgress();
        auto* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
        if (!cancel || !cancel->isVisible())
            return;
        cancelOffered = cancel->text() == "Cancel";
        press.stop();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    press.start(1);
    EXPECT_EQ(RunOffUiThread(StalledWork(stalled), "Opening stalled.png", 0), WorkOutcome::GivenUp);
    EXPECT_TRUE(cancelOffered);
    EXPECT_FALSE(stalled.Returned());
    EXPECT_EQ(GivenUpWorkStillRunning(), 1);
    EXPECT_FALSE(UiThreadIsWaitingForWork());
    EXPECT_EQ(ShownProgress(), nullptr);
    stalled.Release();
    EXPECT_TRUE(stalled.Returned());
    EXPECT_EQ(GivenUpWorkStillRunning(), 0);
}

// While the UI thread waits, the windows open before take no input; a close of one of them (the user closing the
// main window) gives the wait up and closes the window once the caller's step is over.
TEST(WorkOffUiThread, AWindowClosedDuringAWaitGivesItUpAndClosesAfterTheCallersStep)
{
    QWidget window;
    auto* button = new QPushButton("Do", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    const StalledRead stalled;
    bool closedAtOnce = true;
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        closedAtOnce = window.close();
    });
    EXPECT_EQ(RunOffUiThread(StalledWork(stalled), "Opening stalled.png", 0), WorkOutcome::GivenUp);
    EXPECT_EQ(clicks, 0) << "input to a window open before the wait is dropped";
    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(window.isVisible()) << "not in the middle of the caller's step";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (window.isVisible() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(window.isVisible());
    stalled.Release();

    // Without a wait the window takes its input again.
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// The program ending gives up every wait, the nested ones too (a hand-over's read served during another read).
TEST(WorkOffUiThread, GivingUpEndsEveryWait)
{
    const StalledRead outer, inner;
    WorkOutcome innerOutcome = WorkOutcome::Done;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { GiveUpUiThreadWaits(); });
        innerOutcome = RunOffUiThread(StalledWork(inner), "Opening inner.png", 0);
    });
    EXPECT_EQ(RunOffUiThread(StalledWork(outer), "Opening outer.png", 0), WorkOutcome::GivenUp);
    EXPECT_EQ(innerOutcome, WorkOutcome::GivenUp);
    EXPECT_EQ(GivenUpWorkStillRunning(), 2);
    inner.Unblock();
    outer.Release();
    EXPECT_EQ(GivenUpWorkStillRunning(), 0);
}
