/*
 * Drives the foot switch from its timer. Open takes the first listed device and starts polling,
 * each Poll exchanges one request and turns byte 0 of the answer into a latched press, and Trigger
 * hands each new press to the current target, found again by its id in the target list.
 * StopPolling and CloseDevice are kept apart so that a failure stops the timer before any message
 * box opens. The messages come from a string table registered under this module.
 */
#include "panels/CKPRFootSwitch.h"

#include "panels/MessageWindows.h"
#include "resources/StringTable.h"
#include "ui/Beep.h"
#include "ui/MessageBox.h"

#include <cstring>

namespace {

// Device paths beyond this many are not looked at.
constexpr size_t kMaxDevicePaths = 127;

// The device's messages: the driver's own English texts.
constexpr const char* kModule = "Vistrel";
constexpr uint32_t IDS_OPEN_FAILED = 8310;
constexpr uint32_t IDS_NOT_OPEN = 8311;
constexpr uint32_t IDS_SEND_FAILED = 8312;
constexpr uint32_t IDS_PACKET_FAILED = 8313;
constexpr uint32_t IDS_CLOSE_FAILED = 8314;

// Registered under kModule, so that LoadString(kModule, id) finds these texts.
const StringTableRegistrar kFootSwitchStrings(kModule, {
    {IDS_OPEN_FAILED, "Failed to open Device"},
    {IDS_NOT_OPEN, "Device not open!"},
    {IDS_SEND_FAILED, "SendPacket Failed!"},
    {IDS_PACKET_FAILED, "Failed to send USBIODS packet! Timer Disabled"},
    {IDS_CLOSE_FAILED, "Failed to close Device"},
});

// Two targets are the same when every byte of their ids matches, whatever their callbacks or
// windows.
bool SameId(const FootSwitchGuid& a, const FootSwitchGuid& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

}  // namespace

CKPRFootSwitch::CKPRFootSwitch(std::unique_ptr<CFootSwitchDevice> device)
    : m_device(std::move(device)), m_beepFunction([](DWORD hz, DWORD ms) { Beep(hz, ms); }), m_timer(this)
{
    setObjectName(QStringLiteral("Kv Message Window"));
    m_timer.setInterval(kPollIntervalMs);
    m_timer.setObjectName(QString::number(kPollTimerId));
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
}

CKPRFootSwitch::~CKPRFootSwitch()
{
    StopPolling();
    if (m_device && m_device->IsOpen()) {
        std::string ignored;
        m_device->Close(ignored);  // no message boxes while the program goes down
    }
}

bool CKPRFootSwitch::Open()
{
    // Targets are emptied first, even when no switch turns up or opening fails, so registrations
    // must follow Open.
    m_targets.clear();
    m_current.reset();
    // Reopening stops the timer and closes the previous device first, so a second Open never
    // leaves the old one open.
    if (m_opened || m_device->IsOpen()) {
        StopPolling();
        CloseDevice();
    }
    std::vector<std::string> paths = m_device->Enumerate();
    // Only the first path is opened, so the cut never changes which switch is used.
    if (paths.size() > kMaxDevicePaths)
        paths.resize(kMaxDevicePaths);
    // No switch present: false with no message.
    if (paths.empty())
        return false;
    std::string error;
    if (!m_device->Open(paths.front(), error)) {
        MessageBox(error, LoadString(kModule, IDS_OPEN_FAILED), MB_OK | MB_ICONERROR);
        return false;
    }
    // A fresh latch lets the first press after opening trigger even if the pedal was held when the
    // device was last closed.
    m_latch = 0;
    m_timer.start();
    m_opened = 1;
    return true;
}

void CKPRFootSwitch::AddTarget(const FootSwitchGuid& guid, void* window, UINT message)
{
    FootSwitchTarget target;
    target.id = guid;
    target.window = window;
    target.message = message;
    AddTarget(std::move(target));
}

void CKPRFootSwitch::AddTarget(FootSwitchTarget target)
{
    // The first registration of an id wins; a later one with the same id is dropped even when its
    // callback or window differs.
    for (const FootSwitchTarget& known : m_targets) {
        if (SameId(known.id, target.id))
            return;
    }
    m_targets.push_back(std::move(target));
}

void CKPRFootSwitch::SelectTarget(const FootSwitchGuid& guid)
{
    for (const FootSwitchTarget& known : m_targets) {
        if (SameId(known.id, guid)) {
            // Only the id is kept, so later AddTarget calls that grow the vector leave no stale
            // pointer; CurrentTarget looks it up each time.
            m_current = guid;
            return;
        }
    }
}

const FootSwitchTarget* CKPRFootSwitch::CurrentTarget() const
{
    if (!m_current)
        return nullptr;
    for (const FootSwitchTarget& known : m_targets) {
        if (SameId(known.id, *m_current))
            return &known;
    }
    return nullptr;
}

void CKPRFootSwitch::Poll()
{
    // Poll is public and can be called directly, so a call while a target's capture runs is
    // ignored here as well.
    if (m_triggering)
        return;
    if (!m_device->IsOpen()) {
        // Stopped before the box: its own event loop would otherwise keep polling and stack more boxes.
        StopPolling();
        MessageBox(LoadString(kModule, IDS_NOT_OPEN), LoadString(kModule, IDS_SEND_FAILED), MB_OK | MB_ICONERROR);
        return;
    }
    // Byte 0 starts as kFootSwitchNoReport, so an answer that leaves the buffer unchanged reads as
    // nothing new.
    uint8_t request[8] = {0x08, 0x12, 0x0B, 0, 0, 0, 0, 0};
    std::string error;
    if (!m_device->Transact(request, error)) {
        StopPolling();
        CloseDevice();
        MessageBox(error, LoadString(kModule, IDS_PACKET_FAILED), MB_OK | MB_ICONERROR);
        return;
    }
    const uint8_t state = request[0];
    if (state == kFootSwitchNoReport)
        return;
    // Answers 0x00, 0x00, 0x01, 0x00 give a trigger, nothing (still latched), a release that
    // clears the latch, then a second trigger.
    if (state & 0x01) {
        m_latch = 0;
        return;
    }
    if (m_latch)
        return;
    m_latch = 1;
    // The beep sounds before the target runs, so it comes ahead of any dialog the capture opens.
    if (m_beep && m_beepFunction)
        m_beepFunction(2000, 50);
    Trigger();
}

void CKPRFootSwitch::Trigger()
{
    // A copy: the capture may register or drop targets while it runs.
    const FootSwitchTarget* current = CurrentTarget();
    if (!current)
        return;
    const FootSwitchTarget target = *current;
    // The capture may run dialogs with their own event loops; the poll waits until it is over.
    m_triggering = true;
    m_timer.stop();
    if (target.callback)
        target.callback(0);
    else if (target.window && target.message)
        SendWindowMessage(target.window, target.message, 0, 0);
    m_triggering = false;
    // The timer restarts only while polling is still wanted and the device is open, so a failure
    // or close during the capture is not undone.
    if (m_opened && m_device->IsOpen())
        m_timer.start();
}

void CKPRFootSwitch::StopPolling()
{
    m_timer.stop();
    // Clearing m_opened makes IsOpened false after any stop, even while the device itself is still
    // open.
    m_opened = 0;
    m_latch = 0;
}

void CKPRFootSwitch::CloseDevice()
{
    // A device that is already closed is left alone with no message.
    if (!m_device->IsOpen())
        return;
    std::string error;
    if (!m_device->Close(error))
        MessageBox(error, LoadString(kModule, IDS_CLOSE_FAILED), MB_OK | MB_ICONERROR);
}
