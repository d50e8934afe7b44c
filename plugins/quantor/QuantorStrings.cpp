/*
 * Holds the plug-in's string table and its lookup. One namespace-scope registrar hands the table
 * to the string-table module under kModuleName, and each entry pairs an id with an English and a
 * Korean text. QuantorString reads any entry back by id. The packed-DIB error texts sit at
 * consecutive ids from IDS_DIB_ERROR_FIRST, so error index n is id 400 + n. The 28 of them end
 * just below IDS_DIB_ERROR_UNDEFINED, which is 400 + kDibErrorCount.
 */
#include "quantor/QuantorStrings.h"

#include "resources/StringTable.h"

namespace quantor {

namespace {

// This object is registered during dynamic initialisation, which the language completes before the
// first call of QuantorString, since that function is defined in this same translation unit.
// IDS_CANNOT_SAVE carries a %s for the caller to fill by formatting. The filter texts put '|'
// between each description and its pattern and close the list with '||'. Several labels end in a
// tab and a colon. The Korean texts keep the same placeholders, separators and tabs, so either
// language formats and splits alike.
const StringTableRegistrar kStrings(kModuleName, {
    {IDS_GROUP, "Image Analysis", "이미지 분석"},
    {IDS_SURFACE_PLOT, "3D Surface Plot", "3D 표면 플롯"},
    {IDS_PICKER_DEFAULT, "Default", "기본값"},
    {IDS_PICKER_MORE, "More", "더 보기"},
    {IDS_CHANNEL_RGB, "RGB", "RGB"},
    {IDS_CHANNEL_RED, "Red Intensity", "빨강 강도"},
    {IDS_CHANNEL_GREEN, "Green Intensity", "초록 강도"},
    {IDS_CHANNEL_BLUE, "Blue Intensity", "파랑 강도"},
    {IDS_INTENSITY, "Intensity : ", "강도 : "},
    {IDS_LEGEND, "Legend", "범례"},
    {IDS_LOW, "Low", "낮음"},
    {IDS_HIGH, "High", "높음"},
    {IDS_SHOW, "Show", "표시"},
    {IDS_ROTATE, "Rotate", "회전"},
    {IDS_CENTER_ROTATE, "Center Rotate\t:", "중심 회전\t:"},
    {IDS_X_ROTATE, "X Rotate\t:", "X 회전\t:"},
    {IDS_ZOOM_GROUP, "Zoom", "확대"},
    {IDS_ZOOM, "Zoom\t:", "확대\t:"},
    {IDS_Z_AXIS, "Z Axis\t:", "Z 축\t:"},
    {IDS_DISPLAY, "Display", "표시 방식"},
    {IDS_GRID, "Grid", "격자"},
    {IDS_SURFACE, "Surface", "표면"},
    {IDS_FLAT, "Flat", "평면"},
    {IDS_STEP, "Step", "간격"},
    {IDS_SAVE, "Save", "저장"},
    {IDS_INVERT, "Invert", "반전"},
    {IDS_PRINT, "Print", "인쇄"},
    {IDS_OK, "OK", "확인"},
    {IDS_SAVE_TITLE, "Save Bitmap Dialog", "비트맵 저장"},
    {IDS_SAVE_FILTER, "Bitmap Files (*.bmp)|*.bmp||", "비트맵 파일 (*.bmp)|*.bmp||"},
    {IDS_NO_CAPTURE, "HDIB handle is NULL, save abort !!!", "그림을 가져오지 못해 저장을 멈춥니다 !!!"},
    {IDS_CANNOT_SAVE, "Cannot save the BMP file <%s> !!!", "BMP 파일 <%s>을(를) 저장할 수 없습니다 !!!"},
    {IDS_MARKERS_OUT_OF_RANGE, "The values of markers are out of ranges", "마커 값이 범위를 벗어났습니다"},
    {IDS_WARNING_CAPTION, "Warning ...", "경고 ..."},
    {IDS_REPLACE_MAP, "Are you sure to replace the current map using new data?",
     "새 데이터로 현재 맵을 바꾸시겠습니까?"},
    {IDS_LOAD_MARKERS, "Load Markers...", "마커 불러오기..."},
    {IDS_MARKER_FILTER, "Marker Files (*.txt)|*.txt|All Files (*.*)|*.*||",
     "마커 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*||"},
    {IDS_DIB_ERROR_FIRST + 0, "Not a DIB file!", "DIB 파일이 아닙니다!"},
    {IDS_DIB_ERROR_FIRST + 1, "Couldn't allocate memory!", "메모리를 할당할 수 없습니다!"},
    {IDS_DIB_ERROR_FIRST + 2, "Error reading file!", "파일을 읽는 중 오류가 났습니다!"},
    {IDS_DIB_ERROR_FIRST + 3, "Error locking memory!", "메모리를 잠그는 중 오류가 났습니다!"},
    {IDS_DIB_ERROR_FIRST + 4, "Error opening file!", "파일을 여는 중 오류가 났습니다!"},
    {IDS_DIB_ERROR_FIRST + 5, "Error creating palette!", "팔레트를 만드는 중 오류가 났습니다!"},
    {IDS_DIB_ERROR_FIRST + 6, "Error getting a DC!", "DC를 얻는 중 오류가 났습니다!"},
    {IDS_DIB_ERROR_FIRST + 7, "Error creating MDI Child!", "MDI 자식 창을 만드는 중 오류가 났습니다!"},
    {IDS_DIB_ERROR_FIRST + 8, "Error creating Device Dependent Bitmap", "장치 종속 비트맵을 만드는 중 오류가 났습니다"},
    {IDS_DIB_ERROR_FIRST + 9, "StretchBlt() failed!", "StretchBlt()가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 10, "StretchDIBits() failed!", "StretchDIBits()가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 11, "Paint requires both DDB and DIB!", "그리려면 DDB와 DIB가 모두 있어야 합니다!"},
    {IDS_DIB_ERROR_FIRST + 12, "SetDIBitsToDevice() failed!", "SetDIBitsToDevice()가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 13, "Printer: StartDoc failed!", "프린터: StartDoc가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 14, "Printing: GetModuleHandle() couldn't find GDI!",
     "인쇄: GetModuleHandle()이 GDI를 찾지 못했습니다!"},
    {IDS_DIB_ERROR_FIRST + 15, "Printer: SetAbortProc failed!", "프린터: SetAbortProc가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 16, "Printer: StartPage failed!", "프린터: StartPage가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 17, "Printer: NEWFRAME failed!", "프린터: NEWFRAME이 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 18, "Printer: EndPage failed!", "프린터: EndPage가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 19, "Printer: EndDoc failed!", "프린터: EndDoc가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 20, "Only one DIB can be animated at a time!", "한 번에 DIB 하나만 움직일 수 있습니다!"},
    {IDS_DIB_ERROR_FIRST + 21, "No timers available for animation!", "애니메이션에 쓸 타이머가 없습니다!"},
    {IDS_DIB_ERROR_FIRST + 22, "Can't copy to clipboard -- no current DIB!",
     "클립보드로 복사할 수 없습니다 -- 현재 DIB가 없습니다!"},
    {IDS_DIB_ERROR_FIRST + 23, "Clipboard is busy -- operation aborted!", "클립보드를 사용 중입니다 -- 작업을 멈췄습니다!"},
    {IDS_DIB_ERROR_FIRST + 24, "Can't paste -- no DIBs or DDBs in clipboard!",
     "붙여 넣을 수 없습니다 -- 클립보드에 DIB나 DDB가 없습니다!"},
    {IDS_DIB_ERROR_FIRST + 25, "SetDIBits() failed!", "SetDIBits()가 실패했습니다!"},
    {IDS_DIB_ERROR_FIRST + 26, "File Not Found!", "파일을 찾을 수 없습니다!"},
    {IDS_DIB_ERROR_FIRST + 27, "Error writing DIB file!", "DIB 파일을 쓰는 중 오류가 났습니다!"},
    {IDS_DIB_ERROR_UNDEFINED, "Undefined Error!", "정의되지 않은 오류입니다!"},
});

}  // namespace

std::string QuantorString(int id)
{
    // The enum value is passed as the uint32_t id the table was registered under, and with the
    // same module name, so both sides depend on kModuleName staying unchanged.
    return LoadString(kModuleName, static_cast<uint32_t>(id));
}

}  // namespace quantor
