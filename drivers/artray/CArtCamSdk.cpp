/*
 * Binds the ARTRAY library's entry points by name. The version entry is resolved first, and its
 * low 16 bits decide which of the seven name groups must be present. Every name of each required
 * group is then looked up, and only after that are the driver's typed pointers filled in.
 * GroupRequired pairs the model's flags with kThresholds. BindArtCam writes the caller's binding
 * twice, cleared at the start and whole at the end, so a refused library leaves it empty.
 */
#include "artray/CArtCamSdk.h"

#include <vector>

namespace {

// Group n sits at index n - 1. Every name of a required group must resolve, though only some are
// kept as pointers.
const std::vector<const char*> kGroups[7] = {
    {"ArtCam_GetDllVersion", "ArtCam_GetLastError", "ArtCam_Initialize", "ArtCam_Release", "ArtCam_Preview",
        "ArtCam_Record", "ArtCam_CallBackPreview", "ArtCam_Close", "ArtCam_SetPreviewWindow",
        "ArtCam_SetCaptureWindow", "ArtCam_SetCaptureWindowEx", "ArtCam_GetCaptureWindowEx", "ArtCam_SetColorMode",
        "ArtCam_GetColorMode", "ArtCam_SetCrossbar", "ArtCam_SetDeviceNumber", "ArtCam_EnumDevice",
        "ArtCam_GetDeviceName", "ArtCam_StartPreview", "ArtCam_StopPreview", "ArtCam_GetImage", "ArtCam_Width",
        "ArtCam_Height", "ArtCam_Fps", "ArtCam_SetCameraDlg", "ArtCam_SetImageDlg", "ArtCam_SetAnalogDlg"},
    {"ArtCam_SetIOPort", "ArtCam_GetIOPort", "ArtCam_SetFilterValue", "ArtCam_GetFilterValue", "ArtCam_SnapShot",
        "ArtCam_SetSubSample", "ArtCam_GetSubSample", "ArtCam_SetWaitTime", "ArtCam_GetWaitTime"},
    {"ArtCam_SetMirrorV", "ArtCam_GetMirrorV", "ArtCam_SetMirrorH", "ArtCam_GetMirrorH", "ArtCam_SetBrightness",
        "ArtCam_GetBrightness", "ArtCam_SetContrast", "ArtCam_GetContrast", "ArtCam_SetHue", "ArtCam_GetHue",
        "ArtCam_SetSaturation", "ArtCam_GetSaturation", "ArtCam_SetSharpness", "ArtCam_GetSharpness",
        "ArtCam_SetBayerGainRGB", "ArtCam_GetBayerGainRGB", "ArtCam_SetBayerGainRed", "ArtCam_GetBayerGainRed",
        "ArtCam_SetBayerGainGreen", "ArtCam_GetBayerGainGreen", "ArtCam_SetBayerGainBlue",
        "ArtCam_GetBayerGainBlue", "ArtCam_SetBayerGainAuto", "ArtCam_GetBayerGainAuto", "ArtCam_SetGamma",
        "ArtCam_GetGamma", "ArtCam_SetBayerMode", "ArtCam_GetBayerMode", "ArtCam_SetGlobalGain",
        "ArtCam_GetGlobalGain", "ArtCam_SetColorGainRed", "ArtCam_GetColorGainRed", "ArtCam_SetColorGainGreen1",
        "ArtCam_GetColorGainGreen1", "ArtCam_SetColorGainGreen2", "ArtCam_GetColorGainGreen2",
        "ArtCam_SetColorGainBlue", "ArtCam_GetColorGainBlue", "ArtCam_SetExposureTime", "ArtCam_GetExposureTime"},
    {"ArtCam_Capture"},
    {"ArtCam_Trigger", "ArtCam_SaveImage", "ArtCam_SetHalfClock", "ArtCam_GetHalfClock", "ArtCam_SetAutoIris",
        "ArtCam_GetAutoIris"},
    {"ArtCam_SetSamplingRate", "ArtCam_GetSamplingRate", "ArtCam_GetVideoFormat"},
    {"ArtCam_WriteSromID", "ArtCam_ReadSromID"},
};

// Lowest library version at which each group (index group - 1) is required. Group 1 is decided
// before this table is reached.
constexpr unsigned kThresholds[7] = {0, 1230, 1240, 1250, 1260, 1275, 1276};

// Worked case: version 1235 passes group 1 and group 2 (1230) but not group 3 (1240). So a library
// lacking ArtCam_SetMirrorV still binds with two groups, and at 1240 the same library is refused.
bool GroupRequired(const ArtrayModel& model, int group, uint16_t version)
{
    // For a model with the SROM group, group 1 and so the camera entries come only from version
    // 1000. At 999 no group passes, so the binding succeeds with zero groups and no camera
    // pointers.
    if (group == 1)
        return !model.bindsSromGroup || version >= 1000;
    if (group == 6 && !model.bindsVideoFormatGroup)
        return false;
    if (group == 7 && !model.bindsSromGroup)
        return false;
    return version >= kThresholds[group - 1];
}

template <typename Function>
Function As(void* entry)
{
    return reinterpret_cast<Function>(entry);
}

}  // namespace

// One-based like GroupRequired: `group` must be 1..7, and the list returned is the table's,
// whatever the model.
const std::vector<const char*>& ArtCamGroupEntries(int group)
{
    return kGroups[group - 1];
}

bool BindArtCam(const ArtrayModel& model, const ArtCamResolver& resolve, CArtCamSdk& binding)
{
    binding = CArtCamSdk();
    const auto getVersion = As<ArtCam_GetDllVersionFunction>(resolve("ArtCam_GetDllVersion"));
    if (!getVersion)
        return false;
    // Only the low 16 bits count: a reported 0x7FFF0000 | 1235 binds as version 1235.
    const uint16_t version = uint16_t(uint32_t(getVersion()) & 0xFFFFu);
    CArtCamSdk bound;
    bound.version = version;
    for (int group = 1; group <= 7; ++group) {
        if (!GroupRequired(model, group, version))
            continue;
        for (const char* name : kGroups[group - 1])
            if (!resolve(name))
                return false;
        ++bound.groups;
    }
    // Every name below belongs to group 1 and was just found non-null in the loop, so each typed
    // pointer is set whenever group 1 is required.
    if (GroupRequired(model, 1, version)) {
        bound.initialize = As<ArtCam_InitializeFunction>(resolve("ArtCam_Initialize"));
        bound.release = As<ArtCam_ReleaseFunction>(resolve("ArtCam_Release"));
        bound.close = As<ArtCam_CloseFunction>(resolve("ArtCam_Close"));
        bound.setPreviewWindow = As<ArtCam_SetPreviewWindowFunction>(resolve("ArtCam_SetPreviewWindow"));
        bound.setColorMode = As<ArtCam_SetColorModeFunction>(resolve("ArtCam_SetColorMode"));
        bound.getColorMode = As<ArtCam_GetColorModeFunction>(resolve("ArtCam_GetColorMode"));
        bound.height = As<ArtCam_HeightFunction>(resolve("ArtCam_Height"));
        bound.callBackPreview = As<ArtCam_CallBackPreviewFunction>(resolve("ArtCam_CallBackPreview"));
        bound.setCameraDlg = As<ArtCam_DialogFunction>(resolve("ArtCam_SetCameraDlg"));
        bound.setImageDlg = As<ArtCam_DialogFunction>(resolve("ArtCam_SetImageDlg"));
        bound.setAnalogDlg = As<ArtCam_DialogFunction>(resolve("ArtCam_SetAnalogDlg"));
    }
    if (GroupRequired(model, 2, version))
        bound.setSubSample = As<ArtCam_SetSubSampleFunction>(resolve("ArtCam_SetSubSample"));
    binding = bound;
    return true;
}
