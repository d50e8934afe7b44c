// Works beside the UI thread: results come back to the UI thread without holding it, a work that hangs holds up no
// other, and one whose owner went is given up, never waited for, and delivers nothing.
#include "ui/BackgroundWorks.h"

#include "testing/EventLoopWait.h"
#include "testing/StalledRead.h"
#include "ui/WorkOffUiThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// A listing or a read the test lets go comes back within this, even on a busy machine.
constexpr int kPatienceMs = 30000;

}  // namespace

TEST(BackgroundWorks, AHangingWorkHoldsNeitherTheUiThreadNorTheWorksAfterIt)
{
    QObject receiver;
    BackgroundWorks works(&receiver);
    const testing_support::StalledRead stalled;
    const QThread* uiThread = QThread::currentThread();
    std::vector<int> delivered;
    std::optional<bool> deliveredOnUiThread;
    auto deliver = [&](int result) {
        delivered.push_back(result);
        deliveredOnUiThread = QThread::currentThread() == uiThread;
    };
    works.Start<int>(
        [stalled] {
            stalled.Wait();
            return 1;
        },
        deliver);
    works.Start<int>([] { return 2; }, deliver);
    EXPECT_FALSE(stalled.Returned()) << "the work ran in the caller's step";

    bool timerFired = false;
    QTimer::singleShot(0, &receiver, [&] { timerFired = true; });
    ASSERT_TRUE(WaitUntil([&] { return timerFired && !delivered.empty(); }, kPatienceMs));
    EXPECT_EQ(delivered, std::vector<int>{2}) << "the second work did not wait for the first";
    EXPECT_EQ(deliveredOnUiThread, true);
    EXPECT_EQ(works.Running(), 1);

    stalled.Unblock();
    ASSERT_TRUE(WaitUntil([&] { return delivered.size() == 2; }, kPatienceMs));
    EXPECT_EQ(delivered, (std::vector<int>{2, 1}));
    EXPECT_EQ(works.Running(), 0);
}

// The owner going (its window closed) does not wait for a work that hangs: the work is counted among the given-up
// ones the program ends without, and what it brings back later reaches nothing.
TEST(BackgroundWorks, AnOwnerThatGoesLeavesItsHangingWorkGivenUpAndGetsNoResult)
{
    const testing_support::StalledRead stalled;
    const int givenUpBefore = GivenUpWorkStillRunning();
    bool delivered = false;
    {
        QObject receiver;
        BackgroundWorks works(&receiver);
        works.Start<int>(
            [stalled] {
                stalled.Wait();
                return 1;
            },
            [&delivered](int) { delivered = true; });
        ASSERT_TRUE(WaitUntil([&] { return stalled.Entered(); }, kPatienceMs));
    }
    EXPECT_FALSE(stalled.Returned()) << "the owner waited for the work";
    EXPECT_EQ(GivenUpWorkStillRunning(), givenUpBefore + 1);

    stalled.Release();
    EXPECT_EQ(GivenUpWorkStillRunning(), givenUpBefore);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(delivered);
}

// A result posted before the owner went, and not yet delivered, is dropped too.
TEST(BackgroundWorks, AResultWaitingForTheUiThreadIsDroppedWhenTheOwnerGoes)
{
    QObject receiver;
    auto works = std::make_unique<BackgroundWorks>(&receiver);
    bool delivered = false;
    works->Start<int>([] { return 1; }, [&delivered](int) { delivered = true; });
    // Not delivered before the UI thread turns to its events.
    QElapsedTimer limit;
    limit.start();
    while (works->Running() > 0 && limit.elapsed() < 30000)
        QThread::msleep(1);
    ASSERT_EQ(works->Running(), 0);
    works.reset();
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(delivered);
}
