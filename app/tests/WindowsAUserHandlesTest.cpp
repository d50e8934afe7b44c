// The windows of a session as a user handles them, in the started program: every modeless window is owned by the
// main window, opens wholly on its screen and comes back through the command that opened it; View > Cascade leaves
// every picture usable; the tools dock shows the view's tool after the commands that change it.
#include "calibration/CalibrationCommands.h"
#include "calibration/CLengthCalibrationDlg.h"
#include "core/tests/PlugInMenuCommand.h"
#include "core/CCalibrationList.h"
#include "core/tests/ProgramSessionFolders.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "frame/CommandIds.h"
#include "panels/CMeasureAnnotationDockWnd.h"
#include "program/ProgramObjects.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include "cliprecorder/CClipRecorderManager.h"
#include "cliprecorder/CVideoRecorderWnd.h"
#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/GObjectCatalogue.h"
#include "qvimage/CQvImage.h"
#include "testing/MessageBoxRecorder.h"
#include "types/WinUser.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace cmd;
using testing_support::MessageBoxes;

namespace {

// The program as the build makes it, with its plug-ins, where the build says.
std::string ProgramPath()
{
#ifdef VISTREL_PROGRAM_FOLDER
    return VISTREL_PROGRAM_FOLDER "/Vistrel";
#else
    return "/opt/x/Vistrel";
#endif
}

class WindowsAUserHandlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.Enter());
        MessageBoxes().Reset();
        // The calibrations are the program's for the whole process: the next test finds them as they were.
        calibrationBefore = *TheCalibrationList().GetCurrentCalibration();
        program = std::make_unique<ProgramObjects>(
            QStringList{QStringLiteral("Vistrel"), QStringLiteral("--root"), session.root.path()}, ProgramPath());
        ASSERT_TRUE(program->App().InitInstance());
        frame = qobject_cast<CMainFrame*>(program->App().GetMainWnd()->Widget());
        ASSERT_NE(frame, nullptr);
        frame->showNormal();
        frame->setGeometry(QRect(QPoint(0, 0), QSize(1000, 700)));
        QApplication::processEvents();
    }

    void TearDown() override
    {
        GetClipRecorderManager()->Close();
        if (program) {
            EXPECT_EQ(program->App().ExitInstance(), 0);
        }
        program.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        *TheCalibrationList().GetCurrentCalibration() = calibrationBefore;
        MessageBoxes().Reset();
        session.Leave();
    }

    CVistrelDoc* Open(const char* title)
    {
        CVistrelDoc* doc = program->Documents().NewDocument(title);
        CQvImage image;
        image.Create(QV_RGB24, 320, 240, 0);
        doc->SetImage("", &image);
        QApplication::processEvents();
        return doc;
    }

    bool Run(UINT id)
    {
        const bool ran = frame->Router().Execute(id);
        QApplication::processEvents();
        return ran;
    }

    ProgramSessionFolders session;
    CCalibKeeper calibrationBefore;
    std::unique_ptr<ProgramObjects> program;
    CMainFrame* frame = nullptr;
};

QMdiSubWindow* ChildFrameOf(CVistrelDoc* doc)
{
    QWidget* widget = doc->GetImageView();
    while (widget && !qobject_cast<QMdiSubWindow*>(widget))
        widget = widget->parentWidget();
    return static_cast<QMdiSubWindow*>(widget);
}

}  // namespace

// Each modeless window of the program and its plug-ins: owned by the main window (a click there never sends it
// behind), wholly on the main window's screen however the main window lies, and brought back by its command when
// minimised.
TEST_F(WindowsAUserHandlesTest, ModelessWindowsAreOwnedOnTheScreenAndComeBackThroughTheirCommand)
{
    CVistrelDoc* doc = Open("picture");
    UINT caliper = 0;  // in whichever language the session speaks
    for (const auto& [group, item] : {std::pair{"Image Analysis", "Caliper"}, std::pair{"이미지 분석", "캘리퍼스"}})
        caliper = caliper ? caliper : PlugInMenuCommand(*frame, QString::fromUtf8(group), QString::fromUtf8(item));
    const auto visibleTopLevel = [](const char* name) -> QWidget* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                return widget;
        return nullptr;
    };
    const struct
    {
        const char* what;
        UINT command;
        std::function<QWidget*()> window;
    } windows[] = {
        {"Video Recorder", ID_ACQ_VIDEO_RECORDER, [] { return GetClipRecorderManager()->Window(); }},
        {"Calibration Manager", ID_CALIBRATION_MANAGER,
         [this] { return frame->findChild<QDialog*>(QStringLiteral("870")); }},
        {"Manual Calibration", ID_CALIBRATION_MANUAL, [this]() -> QWidget* {
             CalibrationCommands* commands = FindCalibrationCommands(*frame);
             return commands ? commands->LengthDialog() : nullptr;
         }},
        {"Caliper", caliper, [&] { return visibleTopLevel("5000"); }},
        {"Live Measurement Window", ID_LIVE_MEASURE_WINDOW,
         [this] { return frame->findChild<QDialog*>(QStringLiteral("186")); }},
    };
    const QRect area = frame->screen()->availableGeometry();
    // The main window reaches past the bottom right of its screen: the windows still open wholly on it.
    frame->move(area.right() - frame->width() / 2, area.bottom() - frame->height() / 2);
    QApplication::processEvents();
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        ASSERT_NE(w.command, 0u) << "the menu shows the entry";
        ASSERT_TRUE(Run(w.command));
        QWidget* window = w.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), frame->windowHandle());
        EXPECT_NE(window->windowType(), Qt::Window) << "a plain top-level window is not kept above its owner";
        EXPECT_TRUE(area.contains(window->frameGeometry())) << "wholly on the screen";

        window->showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(Run(w.command));
        EXPECT_EQ(w.window(), window) << "the same window comes back";
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        if (w.command == ID_CALIBRATION_MANUAL) {
            EXPECT_TRUE(doc->GetImageView()->GetDispWnd()->GetToolMode() & CImageDispWnd::kCalibrationMode);
        }
    }
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}

// Cascade gives every picture two thirds of the area, each a title bar below and right of the one behind it, the
// active one in front; a maximised picture is restored first.
TEST_F(WindowsAUserHandlesTest, CascadeKeepsEveryPictureAUsableSize)
{
    std::vector<CVistrelDoc*> docs;
    for (const char* title : {"one", "two", "three"})
        docs.push_back(Open(title));
    ChildFrameOf(docs[0])->showMaximized();
    QMdiArea* mdi = frame->MdiArea();
    mdi->setActiveSubWindow(ChildFrameOf(docs[1]));
    QApplication::processEvents();
    ASSERT_TRUE(Run(ID_WINDOW_CASCADE));

    const QSize area = mdi->viewport()->size();
    const QList<QMdiSubWindow*> stacked = mdi->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacked.size(), 3);
    EXPECT_EQ(stacked.back(), ChildFrameOf(docs[1])) << "the active picture stays in front";
    EXPECT_EQ(mdi->activeSubWindow(), ChildFrameOf(docs[1]));
    int step = 0;
    for (int i = 0; i < stacked.size(); ++i) {
        const QRect geometry = stacked[i]->geometry();
        EXPECT_FALSE(stacked[i]->isMaximized());
        EXPECT_EQ(geometry.size(), QSize(area.width() * 2 / 3, area.height() * 2 / 3)) << i;
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(geometry)) << i;
        if (i == 1)
            step = geometry.top() - stacked[0]->geometry().top();
        EXPECT_EQ(geometry.topLeft(), QPoint(step * i, step * i)) << i;
    }
    EXPECT_GE(step, 16) << "each window a title bar further";
    // The picture itself shows in each window, not a title bar alone.
    for (CVistrelDoc* doc : docs)
        EXPECT_GT(doc->GetImageView()->GetDispWnd()->viewport()->height(), area.height() / 3);
}

// After Manual Calibration the palette shows no tool (the view is in selection mode), so a click on the tool chosen
// before arms it again instead of switching off a stale highlight.
TEST_F(WindowsAUserHandlesTest, TheToolsDockShowsTheViewsToolAfterManualCalibration)
{
    CVistrelDoc* doc = Open("calibrate");
    auto* tools = qobject_cast<CMeasureAnnotationDockWnd*>(frame->Pane(PANE_TOOLS)->widget());
    ASSERT_NE(tools, nullptr);
    auto& page = *tools->Page(CMeasureAnnotationDockWnd::PageKind::Measurement);
    const auto pick = [&](int shape) {
        for (int row = 0; row < page.count(); ++row) {
            const int index = page.item(row)->data(Qt::UserRole).toInt();
            if (index < Get2DMeasureInfoCount() && Get2DMeasureInfo()[index].shape == shape) {
                page.resize(300, 600);
                tools->PickAt(page, page.visualItemRect(page.item(row)).center());
                return row;
            }
        }
        ADD_FAILURE() << "no tool of shape " << shape;
        return -1;
    };
    CQvGObjectContainer& objects = doc->GetGObjectContainer();
    const int rectangle = pick(SHAPE_RECT);
    ASSERT_EQ(page.Highlighted(), rectangle);
    ASSERT_NE(objects.GetCreatingObject(), nullptr);

    ASSERT_TRUE(Run(ID_CALIBRATION_MANUAL));
    EXPECT_EQ(page.Highlighted(), -1) << "the view draws the calibration line, no tool of the palette";
    CLengthCalibrationDlg* dialog = FindCalibrationCommands(*frame)->LengthDialog();
    ASSERT_NE(dialog, nullptr);
    CImageDispWnd* window = doc->GetImageView()->GetDispWnd();
    window->OnLButtonDown(MK_LBUTTON, CPoint(10, 20));
    window->OnLButtonUp(0, CPoint(10, 20));
    window->OnMouseMove(0, CPoint(110, 20));
    window->OnLButtonDown(MK_LBUTTON, CPoint(110, 20));
    window->OnLButtonUp(0, CPoint(110, 20));
    dialog->findChild<QLineEdit*>(QString::number(CLengthCalibrationDlg::kLengthEdit))->setText("50");
    dialog->findChild<QPushButton*>(QString::number(CLengthCalibrationDlg::kApply))->click();
    QApplication::processEvents();
    EXPECT_TRUE(MessageBoxes().Boxes().empty()) << MessageBoxes().Boxes().front().text;
    ASSERT_EQ(window->GetToolMode() & CImageDispWnd::kCalibrationMode, 0);
    EXPECT_EQ(objects.GetCreatingObject(), nullptr);
    EXPECT_EQ(page.Highlighted(), -1) << "the view is in selection mode: the palette shows no tool";

    // The rectangle is picked again with one click: the view is armed with it, not in selection mode.
    EXPECT_EQ(pick(SHAPE_RECT), rectangle);
    EXPECT_EQ(page.Highlighted(), rectangle);
    ASSERT_NE(objects.GetCreatingObject(), nullptr);
    EXPECT_EQ(objects.GetCreatingObject()->GetObjShape(), SHAPE_RECT);

    // Selection mode by its command: whatever the overlay keeps armed, the palette shows just that.
    ASSERT_TRUE(Run(ID_TOOL_SELECT));
    const CQvGObject* armed = objects.GetCreatingObject();
    EXPECT_EQ(page.Highlighted(), armed && armed->GetObjShape() == SHAPE_RECT ? rectangle : -1);
}
