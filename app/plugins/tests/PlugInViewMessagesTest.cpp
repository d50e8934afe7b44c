// What a running plug-in view hears of its document besides input, on a program built offscreen whose plug-in folder
// holds the support library's test extension: the document's title (get and set), the image changed by another
// plug-in (once, though the view redraws from it), and the display window's close, destroy, system character, place,
// move and focus.
#include "plugins/CPlugInHost.h"
#include "plugins/tests/PlugInProgramFixture.h"

#include "core/tests/ProgramSessionFolders.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "frame/CMainFrame.h"
#include "module/CModule.h"
#include "program/FrameMainWindow.h"
#include "program/ProgramObjects.h"
#include "qvimage/CQvImage.h"
#include "qvplglib/CPlgView.h"
#include "testing/MessageBoxRecorder.h"
#include "view/CImageDispWnd.h"
#include "view/CVistrelView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testing_support::MessageBoxes;

namespace {

// Command ids passed to the host's ExecutePlugInCallback: kExtResident starts the view that stays
// running and hears the document's messages, while the view kExtFirst runs is expected to hear
// nothing afterwards.
constexpr UINT kExtFirst = 3025;
constexpr UINT kExtResident = 3027;

// One message recorded by the extension's event hook: the view it was for, its name and two
// integers, which the tests read as x and y for Move, width and height for WindowPosChanged and
// the character in a for SysChar.
struct Event
{
    CPlgView* view;
    std::string name;
    int a;
    int b;
};

using RunCall = std::function<int(CPlgView* view, int index)>;

// Plain function handed to the extension as its run hook; context is the address of m_run, so
// whichever lambda the test last stored there answers the extension's call, and calling it while
// m_run is empty throws std::bad_function_call.
int RunTrampoline(void* context, CPlgView* view, int index)
{
    return (*static_cast<RunCall*>(context))(view, index);
}

class PlugInViewMessagesTest : public PlugInProgramFixture
{
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE ends SetUp here if the program could not start with the test
        // extension installed as D_Ext.so in its plug-in folder.
        ASSERT_NO_FATAL_FAILURE(StartWithModules({{"PlgTestExtension", "D_Ext.so"}}));
        Frame().resize(1000, 800);
        Frame().show();
        // The module is loaded from the host's own module folder so the test can reach its
        // exported hook setters.
        ASSERT_TRUE(m_extension.Load(m_objects->PlugInHost().ModuleFolder() + "D_Ext.so"));
        m_extension.GetProc<void (*)(int (*)(void*, CPlgView*, int), void*)>("TestExtSetRunHook")(&RunTrampoline,
                                                                                                   &m_run);
        // The lambda captures nothing, so it converts to the plain function pointer the extension
        // takes; the fixture travels as context, and each event is recorded before m_onEvent runs,
        // so anything m_onEvent causes is recorded after it.
        m_extension.GetProc<void (*)(void (*)(void*, CPlgView*, const char*, int, int), void*)>(
            "TestExtSetEventHook")(
            [](void* context, CPlgView* view, const char* name, int a, int b) {
                auto* self = static_cast<PlugInViewMessagesTest*>(context);
                self->m_events.push_back(Event{view, name, a, b});
                if (self->m_onEvent)
                    self->m_onEvent(view, name);
            },
            this);
    }

    // Gives the new document a 60 by 40 RGB24 image under its title; processEvents lets the queued
    // work of creating it run before a plug-in is started on it.
    CVistrelDoc* NewImageDocument(const std::string& title)
    {
        CVistrelDoc* doc = m_objects->App().NewDocument(title);
        CQvImage image;
        image.Create(QV_RGB24, 60, 40, 0);
        doc->SetImage(title, &image);
        QApplication::processEvents();
        return doc;
    }

    // Starts the resident entry on the active document; its view.
    CPlgView* StartResident()
    {
        // m_run captures resident by reference and is cleared before returning, so the lambda
        // never outlives this frame; the events of the start itself are cleared so a test sees
        // only what follows, and null comes back if the run hook was never called.
        CPlgView* resident = nullptr;
        m_run = [&](CPlgView* view, int) {
            resident = view;
            return 1;
        };
        EXPECT_EQ(Host().ExecutePlugInCallback(kExtResident), 1);
        m_run = nullptr;
        m_events.clear();
        return resident;
    }

    // Names in arrival order, picked by view pointer, so events for other views are left out.
    std::vector<std::string> EventsOf(CPlgView* view) const
    {
        std::vector<std::string> names;
        for (const Event& event : m_events)
            if (event.view == view)
                names.push_back(event.name);
        return names;
    }
    // Searches from the newest event; the pointer points into m_events and is invalidated by any
    // later push_back or clear.
    const Event* Last(CPlgView* view, const std::string& name) const
    {
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
            if (it->view == view && it->name == name)
                return &*it;
        return nullptr;
    }

    RunCall m_run;
    std::vector<Event> m_events;
    std::function<void(CPlgView*, const std::string&)> m_onEvent;
};

TEST_F(PlugInViewMessagesTest, AViewGetsAndSetsItsDocumentsTitle)
{
    CVistrelDoc* doc = NewImageDocument("Cells");
    CPlgView* view = StartResident();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTitle(), doc->GetTitle());
    view->SetTitle("Cells, filtered");
    EXPECT_EQ(doc->GetTitle(), "Cells, filtered");
    EXPECT_EQ(view->GetTitle(), "Cells, filtered");
}

// The image is changed once by a second, non-resident plug-in; the resident view must hear
// UpdatedImage exactly once even though both the changing plug-in and the resident's own handler
// redraw.
TEST_F(PlugInViewMessagesTest, AnImageChangedByAPlugInIsToldToTheRunningViewsOnce)
{
    CVistrelDoc* doc = NewImageDocument("A");
    CPlgView* resident = StartResident();
    ASSERT_NE(resident, nullptr);
    // The resident view redraws from what it hears: that is no second change to tell it of.
    m_onEvent = [](CPlgView* view, const std::string& name) {
        if (name == "UpdatedImage")
            view->RedrawWindow();
    };
    CPlgView* once = nullptr;
    m_run = [&](CPlgView* view, int) {
        once = view;
        // Writes 99 into the first channel of pixel (0, 0) of the frame pool's image; the check
        // below shows it is the document's image that changed.
        view->GetFramePool()->GetImage().GetPixel(0, 0)[0] = 99;
        view->RedrawWindow();
        return 1;
    };
    EXPECT_EQ(Host().ExecutePlugInCallback(kExtFirst), 1);
    EXPECT_EQ(doc->GetImage().GetPixel(0, 0)[0], 99);
    EXPECT_EQ(EventsOf(resident), std::vector<std::string>{"UpdatedImage"});
    EXPECT_TRUE(EventsOf(once).empty()) << "a view that is not running hears nothing";
}

TEST_F(PlugInViewMessagesTest, TheDisplayWindowsCloseSystemCharacterPlaceMoveFocusAndDestroyReachTheView)
{
    CVistrelDoc* doc = NewImageDocument("A");
    CPlgView* view = StartResident();
    ASSERT_NE(view, nullptr);
    CImageDispWnd* window = doc->GetImageView()->GetDispWnd();

    // A move of 5 right and 7 down must reach the view as WindowPosChanging, WindowPosChanged and
    // Move, in that order, with Move carrying the window's new x and y.
    window->move(window->x() + 5, window->y() + 7);
    QApplication::processEvents();
    const Event* moved = Last(view, "Move");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->a, window->x());
    EXPECT_EQ(moved->b, window->y());
    const std::vector<std::string> events = EventsOf(view);
    // Guards the begin() + 3 slice below, which would overrun with fewer than three events.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
              (std::vector<std::string>{"WindowPosChanging", "WindowPosChanged", "Move"}));

    m_events.clear();
    // A resize by 10 and 6 must arrive as WindowPosChanged carrying the new width and height.
    window->resize(window->width() - 10, window->height() - 6);
    QApplication::processEvents();
    const Event* placed = Last(view, "WindowPosChanged");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->a, window->width());
    EXPECT_EQ(placed->b, window->height());

    // Alt+F and Alt+Z: each heard once, whether while its shortcut is looked up or as the key press that follows; a
    // plain key is no system character.
    m_events.clear();
    // Alt+F is sent as a press and a release, Alt+Z as a press alone and G with no modifier; the
    // check expects exactly 'f' then 'z'.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
        QApplication::sendEvent(window, &key);
    }
    QKeyEvent alone(QEvent::KeyPress, Qt::Key_Z, Qt::AltModifier, QStringLiteral("z"));
    QApplication::sendEvent(window, &alone);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    QApplication::sendEvent(window, &plain);
    std::vector<int> characters;
    for (const Event& event : m_events)
        if (event.view == view && event.name == "SysChar")
            characters.push_back(event.a);
    EXPECT_EQ(characters, (std::vector<int>{'f', 'z'}));

    m_events.clear();
    QWidget elsewhere;
    // Focus entering the viewport from outside counts as entering the window; the next change
    // stays inside it, the third leaves it and must give the only KillFocus, and the last, between
    // outsiders, must add nothing after it.
    emit qApp->focusChanged(&elsewhere, window->viewport());
    emit qApp->focusChanged(window->viewport(), window);  // within the window: nothing
    emit qApp->focusChanged(window, &elsewhere);
    emit qApp->focusChanged(&elsewhere, nullptr);
    const std::vector<std::string> focus = EventsOf(view);
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back(), "KillFocus");
    EXPECT_EQ(std::count(focus.begin(), focus.end(), "KillFocus"), 1) << "not for a move within the window";
    EXPECT_GE(std::count(focus.begin(), focus.end(), "SetFocus"), 1);

    m_events.clear();
    // A close event sent straight to the display window must reach the view as exactly one Close.
    QCloseEvent close;
    QApplication::sendEvent(window, &close);
    EXPECT_EQ(EventsOf(view), std::vector<std::string>{"Close"});

    m_events.clear();
    // Deleting the image view must reach the running view as a single Destroy.
    delete doc->GetImageView();
    EXPECT_EQ(EventsOf(view), std::vector<std::string>{"Destroy"});
}

}  // namespace
