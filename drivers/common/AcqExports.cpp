// The exports of a first-generation driver over its driver object (AcqDriver()). Compiled into each driver module;
// a driver without live mode defines ACQ_WITHOUT_OVERLAY_EXPORTS (no ACQ_Overlay, ACQ_StopOverlay, ACQ_PutBitmap,
// ACQ_SetExtTriggerGrab), one without a display window also ACQ_WITHOUT_WINDOW_EXPORTS (no ACQ_SetDisplayWindow,
// ACQ_SetDisplayWindowPos, ACQ_GetDisplayWindowPos, ACQ_GetOwnerWindow, ACQ_GetServerAutoParam).
#include "common/AcqDriverObject.h"

#include <cstring>

namespace {

// Shared by the mode, size and type getters: a null out-pointer fails, and otherwise the pointer
// receives the value and the call succeeds.
int Report(int* out, int value)
{
    if (!out)
        return ACQ_FAIL;
    *out = value;
    return ACQ_OK;
}

}  // namespace

ACQ_EXPORT int ACQ_Initial(int param, ACQ_HWND owner, int extra)
{
    return AcqDriver().Initial(param, owner, extra);
}

// The leading argument is ignored; only param, owner and extra reach the driver.
ACQ_EXPORT int ACQ_AutoLoad(int, int param, ACQ_HWND owner, int extra)
{
    return AcqDriver().AutoLoad(param, owner, extra);
}

ACQ_EXPORT int ACQ_Release()
{
    return AcqDriver().Release();
}

ACQ_EXPORT int ACQ_Setup()
{
    return AcqDriver().Setup();
}

// Setting, TranslateMessage and IsOverlaySupport return fixed answers without consulting the
// driver.
ACQ_EXPORT int ACQ_Setting()
{
    return ACQ_OK;
}

ACQ_EXPORT int ACQ_TranslateMessage()
{
    return 0;
}

ACQ_EXPORT int ACQ_IsOverlaySupport()
{
    return 1;
}

ACQ_EXPORT int ACQ_GetCurrentMode(int* mode)
{
    return Report(mode, AcqDriver().Mode());
}

ACQ_EXPORT int ACQ_Acquire(BITMAPINFOHEADER* dib)
{
    return AcqDriver().Acquire(dib);
}

ACQ_EXPORT int ACQ_AcquireSnapshot(BITMAPINFOHEADER* dib)
{
    return AcqDriver().Snapshot(dib);
}

ACQ_EXPORT int ACQ_GetWidth(int* width)
{
    return Report(width, AcqDriver().Width());
}

ACQ_EXPORT int ACQ_GetHeight(int* height)
{
    return Report(height, AcqDriver().Height());
}

ACQ_EXPORT int ACQ_GetDepth(int* bitsPerPixel)
{
    return Report(bitsPerPixel, AcqDriver().Depth());
}

ACQ_EXPORT int ACQ_GetName(char* name)
{
    if (!name)
        return ACQ_FAIL;
    const char* model = AcqDriver().Name();
    // Copies the name with its terminating zero. No length is passed, so the host's buffer must be
    // large enough for it.
    std::memcpy(name, model, std::strlen(model) + 1);
    return ACQ_OK;
}

ACQ_EXPORT int ACQ_GetHWType(int* type)
{
    return Report(type, AcqDriver().HWType());
}

// Always 0, whatever owner the driver keeps.
ACQ_EXPORT int ACQ_IsOwnerWindow()
{
    return 0;
}

// Returns the callback itself as an integer, so clearing it yields 0.
ACQ_EXPORT intptr_t ACQ_SetNotityFunction(ACQ_NotifyFunction callback)
{
    AcqDriver().SetNotify(callback);
    return reinterpret_cast<intptr_t>(callback);
}

#if !defined(ACQ_WITHOUT_OVERLAY_EXPORTS)
// Only the mode changes here; this call neither opens nor starts the device.
ACQ_EXPORT int ACQ_Overlay()
{
    AcqDriver().SetMode(ACQ_MODE_LIVE);
    return ACQ_OK;
}

ACQ_EXPORT int ACQ_StopOverlay()
{
    AcqDriver().SetMode(ACQ_MODE_IDLE);
    return ACQ_OK;
}

// Accepted and ignored.
ACQ_EXPORT int ACQ_PutBitmap()
{
    return ACQ_OK;
}

ACQ_EXPORT int ACQ_SetExtTriggerGrab(ACQ_ExtTriggerFunction callback)
{
    AcqDriver().SetTrigger(callback);
    return ACQ_OK;
}
#endif

#if !defined(ACQ_WITHOUT_WINDOW_EXPORTS)
ACQ_EXPORT ACQ_HWND ACQ_GetOwnerWindow()
{
    return AcqDriver().OwnerWindow();
}

ACQ_EXPORT int ACQ_SetDisplayWindow(ACQ_HWND window)
{
    AcqDriver().SetDisplayWindow(window);
    return ACQ_OK;
}

// The window position calls are accepted with no effect.
ACQ_EXPORT int ACQ_SetDisplayWindowPos()
{
    return ACQ_OK;
}

ACQ_EXPORT int ACQ_GetDisplayWindowPos()
{
    return ACQ_OK;
}

ACQ_EXPORT int ACQ_GetServerAutoParam(char* text)
{
    AcqDriver().ServerAutoParam(text);
    return ACQ_OK;
}
#endif
