#include "core/QuitOnTerminate.h"

#include "testing/MessageBoxRecorder.h"
#include "testing/StalledRead.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"
#include "ui/WorkOffUiThread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

TEST(QuitOnTerminateTest, TerminationRequestReachesTheUiThreadAndIsUndoneAfterwards)
{
    int quits = 0;
    {
        QuitOnTerminate guard([&quits] { ++quits; });
        ASSERT_TRUE(guard.IsInstalled());
        guard.MainLoopStarting();
        // Only one may be installed at a time.
        EXPECT_FALSE(QuitOnTerminate([] {}).IsInstalled());
        std::raise(SIGTERM);
        std::raise(SIGHUP);
        QElapsedTimer waited;
        waited.start();
        while (quits == 0 && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_GE(quits, 1);
        EXPECT_FALSE(guard.Requested()) << "the running loop handles it";
    }
    // The previous handling is back: ignoring the signal now is the test's own choice.
    struct sigaction current = {};
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// Before the main loop runs, a box of the start-up (a damaged list, a first instance that does not answer) waits in
// an event loop of its own: a request closes it, and every box shown after it, and the start-up ends.
TEST(QuitOnTerminateTest, ARequestDuringAStartUpBoxEndsTheStartUp)
{
    // Real boxes, run by exec() as the program runs them.
    SetMessageBoxHook({});
    SetModalDialogHook({});
    struct RestoreHooks
    {
        ~RestoreHooks() { testing_support::MessageBoxes().Install(); }
    } restore;
    int quits = 0;
    QuitOnTerminate guard([&quits] { ++quits; });
    ASSERT_TRUE(guard.IsInstalled());

    // A box that nothing else would ever close but the watchdog, so a lost request fails instead of hanging.
    bool watchdogClosed = false;
    QObject timers;  // the timers end with the test
    const auto watchdog = [&] {
        QTimer::singleShot(20000, &timers, [&watchdogClosed] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                watchdogClosed = true;
                box->close();
                if (auto* dialog = qobject_cast<QDialog*>(box))
                    dialog->reject();
            }
        });
    };
    watchdog();
    QTimer::singleShot(100, &timers, [] { std::raise(SIGTERM); });
    EXPECT_EQ(AfxMessageBox("calibration list damaged", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_FALSE(watchdogClosed) << "the request was lost";
    EXPECT_TRUE(guard.Requested());
    EXPECT_EQ(quits, 0);

    // A later box of the start-up closes at once.
    watchdog();
    EXPECT_EQ(AfxMessageBox("does not answer", MB_YESNO), IDNO);
    EXPECT_FALSE(watchdogClosed);
}

// A request while a picture is being read gives that read up rather than waiting for it (a share that stopped
// answering would keep the process for good); the quit runs once the open's step is over.
TEST(QuitOnTerminateTest, ARequestDuringAReadGivesTheReadUpAndQuitsAfterIt)
{
    int quits = 0;
    QuitOnTerminate guard([&quits] { ++quits; });
    ASSERT_TRUE(guard.IsInstalled());
    guard.MainLoopStarting();
    const testing_support::StalledRead stalled;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(RunOffUiThread([stalled] { stalled.Wait(); }, "Opening slide.png", 0), WorkOutcome::GivenUp);
    EXPECT_EQ(quits, 0) << "not in the middle of the open's step";
    QElapsedTimer waited;
    waited.start();
    while (quits == 0 && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(stalled.Returned());
    stalled.Release();
}

// Before the main loop runs, the start-up may be reading a picture (--open): a request gives that read up, and every
// read the start-up would begin after it is given up without starting, so that a share that stopped answering never
// keeps a program asked to end; once the guard goes, reads run again.
TEST(QuitOnTerminateTest, ARequestDuringAStartUpReadGivesItAndEveryLaterReadUp)
{
    {
        QuitOnTerminate guard([] {});
        ASSERT_TRUE(guard.IsInstalled());
        const testing_support::StalledRead stalled;
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        EXPECT_EQ(RunOffUiThread([stalled] { stalled.Wait(); }, "Opening slide.png", 0), WorkOutcome::GivenUp);
        EXPECT_FALSE(stalled.Returned());
        EXPECT_TRUE(guard.Requested());

        std::atomic<bool> started{false};
        EXPECT_EQ(RunOffUiThread([&started] { started = true; }, "Opening next.png", 0), WorkOutcome::GivenUp);
        EXPECT_FALSE(started);
        stalled.Release();
    }
    bool ran = false;
    EXPECT_EQ(RunOffUiThread([&ran] { ran = true; }, "Opening later.png", 0), WorkOutcome::Done);
    EXPECT_TRUE(ran);
}

// Once the main loop has ended, a box of the shut-down (a settings file that cannot be written) does not hold the
// program against a request: it is closed as at the start-up.
TEST(QuitOnTerminateTest, ARequestDuringAShutDownBoxClosesIt)
{
    SetMessageBoxHook({});
    struct RestoreHooks
    {
        ~RestoreHooks() { testing_support::MessageBoxes().Install(); }
    } restore;
    QuitOnTerminate guard([] {});
    ASSERT_TRUE(guard.IsInstalled());
    guard.MainLoopStarting();
    guard.MainLoopEnded();
    bool watchdogClosed = false;
    QObject timers;
    QTimer::singleShot(20000, &timers, [&watchdogClosed] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            watchdogClosed = true;
            box->close();
        }
    });
    QTimer::singleShot(100, &timers, [] { std::raise(SIGTERM); });
    AfxMessageBox("settings not saved", MB_OK | MB_ICONWARNING);
    EXPECT_FALSE(watchdogClosed) << "the request was ignored";
}
