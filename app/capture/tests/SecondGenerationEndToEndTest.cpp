// The program folder as built, with the second-generation drivers' simulated board libraries beside them (loaded
// first by their paths, so the drivers' own look-up by name finds them): Select Device offers both boards, the
// chosen one shows live frames, and a capture keeps a frame of the board's size in a document.
#include "testing/EventLoopWait.h"
#include "commands/AppCommands.h"
#include "core/tests/ProgramSessionFolders.h"
#include "document/CVistrelDoc.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "program/ProgramObjects.h"
#include "view/CVistrelView.h"

#include "flashbus/sim/FbusSimControl.h"
#include "module/CModule.h"
#include "qvimage/CQvImage.h"
#include "testing/MessageBoxRecorder.h"
#include "u2/sim/MvuSimControl.h"

#include <QDialog>
#include <QListWidget>
#include <gtest/gtest.h>

#include <string>

#if defined(VISTREL_PROGRAM_FOLDER) && defined(FBUS_SIM_LIBRARY) && defined(MVU_SIM_LIBRARY)

namespace {

// Longest wait, in milliseconds, for live frames to arrive; WaitUntil gives up after it and the
// assertion around it fails.
constexpr int kWaitMs = 10000;

// One simulated board per test instance: `label` names the instance and its printout, `name` is
// looked for in the chooser's list and compared with the selected server, `width` and `height` are
// what both the host and the captured image must report, and `prepare` puts the loaded library
// into a known state before the program starts.
struct Board
{
    const char* label;
    const char* name;     // as Select Device offers it
    const char* library;  // the simulated board library
    int width, height;
    void (*prepare)(const CModule& library);
};

// The `prepare` lambdas capture nothing, so they convert to the plain function pointer the struct
// holds.
const Board kBoards[] = {
    {"FlashBus", "FlashBus MV", FBUS_SIM_LIBRARY, 640, 480,
     [](const CModule& library) { library.GetProc<FBUSSIM_ResetFunction>("FBUSSIM_Reset")(); }},
    {"U2", "Visix U2", MVU_SIM_LIBRARY, 640, 480,
     [](const CModule& library) {
         // The U2 simulation is reset and then handed 1 through its free-running export; the
         // FlashBus simulation needs only the reset.
         library.GetProc<MVUSIM_ResetFunction>("MVUSIM_Reset")();
         library.GetProc<MVUSIM_SetFreeRunningFunction>("MVUSIM_SetFreeRunning")(1);
     }},
};

// gtest calls this to print a parameter in failure messages, so a failing instance shows only the
// board's label.
void PrintTo(const Board& board, std::ostream* out)
{
    *out << board.label;
}

class SecondGenerationEndToEndTest : public ::testing::TestWithParam<Board>
{
protected:
    void SetUp() override
    {
        // The board library is loaded by its path before the program exists, so the drivers' own
        // look-up by name finds this already loaded copy; a failed load reports the library's last
        // error.
        const Board& board = GetParam();
        ASSERT_TRUE(m_library.Load(board.library)) << m_library.GetLastError();
        board.prepare(m_library);
        ASSERT_TRUE(session.Enter());
        // Message boxes left from earlier tests are cleared, so the final check sees only this
        // test's boxes.
        testing_support::MessageBoxes().Reset();
        // The program is pointed at the session's root folder with `--root`, and its executable
        // path is the built program folder's `Vistrel`.
        program = std::make_unique<ProgramObjects>(
            QStringList{QStringLiteral("Vistrel"), QStringLiteral("--root"), session.root.path()},
            std::string(VISTREL_PROGRAM_FOLDER) + "/Vistrel");
        ASSERT_TRUE(program->App().InitInstance());
        frame = qobject_cast<CMainFrame*>(program->App().GetMainWnd()->Widget());
        ASSERT_NE(frame, nullptr);
        frame->show();
    }

    void TearDown() override
    {
        // `program` is null when SetUp failed before creating it, and then there is nothing to
        // stop.
        if (program) {
            // The host's overlay is stopped before ExitInstance tears the program down.
            program->AcquireHost().StopOverlay();
            program->App().ExitInstance();
            program.reset();
        }
        // Widgets whose deletion was deferred are deleted now, while the session's folders still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session.Leave();
    }

    // Members are destroyed in reverse order, so `program` goes first and the board library stays
    // loaded until after it.
    CModule m_library;
    ProgramSessionFolders session;
    std::unique_ptr<ProgramObjects> program;
    CMainFrame* frame = nullptr;
};

TEST_P(SecondGenerationEndToEndTest, IsOfferedShowsLiveFramesAndACaptureKeepsAFrameOfItsSize)
{
    const Board& board = GetParam();
    IAcquireHost& host = program->AcquireHost();
    QStringList offered;
    // The queued callback receives the Select Device chooser: it records every row's text in
    // order, selects the board's row and accepts the dialog.
    testing_support::MessageBoxes().QueueModal([&](QDialog& chooser) {
        auto* list = chooser.findChild<QListWidget*>("serverList");
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row)
            offered << list->item(row)->text();
        list->setCurrentRow(int(offered.indexOf(QString::fromLatin1(board.name))));
        chooser.accept();
    });
    // The chooser runs inside Execute, so `offered` is filled by the time Execute returns.
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_SELECT_DEVICE));
    EXPECT_TRUE(offered.contains(QStringLiteral("FlashBus MV"))) << offered.join(", ").toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Visix U2"))) << offered.join(", ").toStdString();
    ASSERT_EQ(host.IsSelected(), 1) << "the board opens";
    std::string server;
    host.GetCurrentServerName(server);
    EXPECT_EQ(server, board.name);
    int width = 0, height = 0;
    host.GetWidth(width);
    host.GetHeight(height);
    EXPECT_EQ(width, board.width);
    EXPECT_EQ(height, board.height);

    CVistrelView* live = program->App().FindLiveView();
    ASSERT_NE(live, nullptr);
    CVistrelDoc* liveDoc = live->GetDocument();
    // More than two frames shown means the board delivers frames continuously, not just a single
    // one.
    ASSERT_TRUE(WaitUntil([&] { return live->LiveFramesShown() > 2; }, kWaitMs)) << "live frames arrive";

    ASSERT_TRUE(frame->Router().Query(cmd::ID_ACQ_CAPTURE).enabled);
    ASSERT_TRUE(frame->Router().Execute(cmd::ID_ACQ_CAPTURE));
    EXPECT_FALSE(liveDoc->IsLive());
    EXPECT_EQ(liveDoc->GetImage().GetWidth(), board.width);
    EXPECT_EQ(liveDoc->GetImage().GetHeight(), board.height);
    // gtest evaluates the streamed message only when the expectation fails, so `front()` is
    // reached only when the list holds a box.
    EXPECT_TRUE(testing_support::MessageBoxes().Boxes().empty())
        << testing_support::MessageBoxes().Boxes().front().text;
}

// Instances are named by the board's label, for example
// Boards/SecondGenerationEndToEndTest.IsOfferedShowsLiveFramesAndACaptureKeepsAFrameOfItsSize/U2.
INSTANTIATE_TEST_SUITE_P(Boards, SecondGenerationEndToEndTest, ::testing::ValuesIn(kBoards),
    [](const ::testing::TestParamInfo<Board>& info) { return std::string(info.param.label); });

}  // namespace

#endif
