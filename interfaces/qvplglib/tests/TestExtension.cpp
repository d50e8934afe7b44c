// An extension module for the tests: ExtPlgConnect registers two run-once entries (indexes 0 and 1) and a resident
// one (index 2). A view's Run answers 1 on a non-empty image and 0 on an empty one, unless the test installed a run
// hook, which then decides (and may call back into the host while the view runs). An event hook, when installed,
// hears what the host tells the views besides input: the image changed, the window's close, destroy, system
// character, place, move and focus.
#include "framepool/CQvFramePool.h"
#include "qvimage/CQvImage.h"
#include "qvplglib/CPlgApplication.h"
#include "qvplglib/CPlgView.h"
#include "qvplglib/PlugInContract.h"

namespace {

using RunHook = int (*)(void* context, CPlgView* view, int index);
RunHook g_hook = nullptr;
void* g_hookContext = nullptr;
int g_connects = 0;
using EventHook = void (*)(void* context, CPlgView* view, const char* event, int a, int b);
EventHook g_eventHook = nullptr;
void* g_eventContext = nullptr;

void Tell(CPlgView* view, const char* event, int a = 0, int b = 0)
{
    if (g_eventHook)
        g_eventHook(g_eventContext, view, event, a, b);
}

class CExtensionView : public CPlgView
{
public:
    explicit CExtensionView(int index) : m_index(index) {}

    int Run() override
    {
        if (g_hook)
            return g_hook(g_hookContext, this, m_index);
        const CQvImage& image = GetFramePool()->GetImage();
        return image.GetWidth() == 0 || image.GetHeight() == 0 ? 0 : 1;
    }

    void OnUpdatedImage() override { Tell(this, "UpdatedImage"); }
    void OnClose() override { Tell(this, "Close"); }
    void OnDestroy() override { Tell(this, "Destroy"); }
    void OnSysChar(UINT character, UINT, UINT) override { Tell(this, "SysChar", static_cast<int>(character)); }
    void OnWindowPosChanging(WINDOWPOS* position) override
    {
        Tell(this, "WindowPosChanging", position->cx, position->cy);
    }
    void OnWindowPosChanged(WINDOWPOS* position) override
    {
        Tell(this, "WindowPosChanged", position->cx, position->cy);
    }
    void OnMove(int x, int y) override { Tell(this, "Move", x, y); }
    void OnSetFocus(QWidget*) override { Tell(this, "SetFocus"); }
    void OnKillFocus(QWidget*) override { Tell(this, "KillFocus"); }

private:
    int m_index;
};

class CExtensionApp : public CPlgApplication
{
public:
    int CreatePlgView(int index, int /*reserved*/, CPlgView** out) override
    {
        if (index < 0 || index > 2)
            return 0;
        *out = new CExtensionView(index);
        return 1;
    }
};

CExtensionApp theApp;

}  // namespace

PLG_EXPORT CPlgApplication* ExtPlgConnect()
{
    ++g_connects;
    theApp.AddPlgInfo("Test Extension", "First", 1, 0, 0);
    theApp.AddPlgInfo("Test Extension", "Second", 1, 1, 0);
    theApp.AddPlgInfo("Test Extension", "Resident", 0, 2, 0);
    return &theApp;
}

PLG_EXPORT void TestExtSetRunHook(RunHook hook, void* context)
{
    g_hook = hook;
    g_hookContext = context;
}

PLG_EXPORT void TestExtSetEventHook(EventHook hook, void* context)
{
    g_eventHook = hook;
    g_eventContext = context;
}

PLG_EXPORT int TestExtConnectCount()
{
    return g_connects;
}

PLG_EXPORT int TestExtRegisteredCount()
{
    return static_cast<int>(theApp.GetPlgInfoList().size());
}
