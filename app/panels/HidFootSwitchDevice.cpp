/*
 * Finds, opens and polls a USB foot pedal through the HID library, turning each pending input
 * report into a one-byte pedal state; built without that library, the same methods find nothing
 * and return errors. Enumerate and Open start the library on first use and share the m_initialised
 * flag, which the destructor checks before shutting the library down. m_device holds the open
 * handle from Open until Close. Transact takes at most one report per call without waiting and
 * writes its state to buffer[0]. The two free functions at the top keep the report mapping and
 * interface ordering apart from the library, so they build either way.
 */
#include "panels/CFootSwitchDevice.h"

#include "resources/StringTable.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#if VISTREL_HAVE_HIDAPI
#include <hidapi.h>
#endif

namespace {

constexpr const char* kModule = "Vistrel";
constexpr uint32_t IDS_NOT_OPEN = 8311;  // the switch's own "Device not open!", registered with its messages
constexpr uint32_t IDS_ALREADY_OPEN = 8315;
constexpr uint32_t IDS_NO_HID_LIBRARY = 8316;
constexpr uint32_t IDS_STOPPED_ANSWERING = 8317;
constexpr uint32_t IDS_NO_SUPPORT = 8318;

const StringTableRegistrar kDeviceStrings(kModule, {
    {IDS_ALREADY_OPEN, "The device is already open.", "장치가 이미 열려 있습니다."},
    {IDS_NO_HID_LIBRARY, "The HID library could not start.", "HID 라이브러리를 시작할 수 없습니다."},
    {IDS_STOPPED_ANSWERING, "The foot switch stopped answering.", "풋 스위치가 응답하지 않습니다."},
    {IDS_NO_SUPPORT, "This build has no foot-switch support.", "이 프로그램은 풋 스위치를 지원하지 않습니다."},
});

}  // namespace

// Any non-zero byte means a key is held, so the pedal is down (0x00), and an all-zero report means
// released (0x01); a null or empty report gives kFootSwitchNoReport. For example
// {0,0,0x05,0,0,0,0,0} maps to 0x00 and eight zeros to 0x01.
uint8_t FootSwitchStateFromReport(const uint8_t* report, int length)
{
    if (!report || length <= 0)
        return kFootSwitchNoReport;
    for (int i = 0; i < length; ++i) {
        if (report[i] != 0)
            return 0x00;
    }
    return 0x01;
}

// A stable sort puts interfaces with usage page 0x01 and usage 0x06 (the HID keyboard usage)
// first, then orders by ascending interface number, and ties keep their listed order. For example
// mouse(1), vendor(2), keys(0) becomes keys, mouse, vendor, and an empty input gives an empty
// list.
std::vector<std::string> OrderFootSwitchInterfaces(std::vector<FootSwitchInterface> interfaces)
{
    auto keyboard = [](const FootSwitchInterface& i) { return i.usagePage == 0x01 && i.usage == 0x06; };
    std::stable_sort(interfaces.begin(), interfaces.end(),
                     [&](const FootSwitchInterface& a, const FootSwitchInterface& b) {
                         // The keyboard test decides only when exactly one of the two is a
                         // keyboard; true for a puts a first.
                         if (keyboard(a) != keyboard(b))
                             return keyboard(a);
                         return a.interfaceNumber < b.interfaceNumber;
                     });
    std::vector<std::string> paths;
    for (const FootSwitchInterface& i : interfaces)
        paths.push_back(i.path);
    return paths;
}

#if VISTREL_HAVE_HIDAPI

namespace {

// Common single-pedal USB switches; each reports the pedal as a key that is down while the pedal is.
constexpr std::pair<unsigned short, unsigned short> kKnownPedals[] = {
    {0x0c45, 0x7403},
    {0x0c45, 0x7404},
    {0x413d, 0x2107},
};

std::vector<std::pair<unsigned short, unsigned short>> PedalIds()
{
    // The variable holds a hex vendor and product separated by one colon, as 0c45:7403, and that
    // single pair then replaces the whole built-in list. More or fewer parts, non-hex text or a
    // value above 0xffff falls back to kKnownPedals.
    if (const char* chosen = std::getenv("VISTREL_FOOTSWITCH_ID")) {
        const QStringList parts = QString::fromUtf8(chosen).split(QLatin1Char(':'));
        bool vendorOk = false, productOk = false;
        if (parts.size() == 2) {
            const uint vendor = parts[0].toUInt(&vendorOk, 16);
            const uint product = parts[1].toUInt(&productOk, 16);
            if (vendorOk && productOk && vendor <= 0xffff && product <= 0xffff)
                return {{static_cast<unsigned short>(vendor), static_cast<unsigned short>(product)}};
        }
    }
    return {std::begin(kKnownPedals), std::end(kKnownPedals)};
}

// The library's error text is preferred, and a null or empty text yields the fallback.
std::string HidText(hid_device* device, const char* fallback)
{
    const wchar_t* text = hid_error(device);
    if (!text || !*text)
        return fallback;
    return QString::fromWCharArray(text).toStdString();
}

}  // namespace

HidFootSwitchDevice::HidFootSwitchDevice() = default;

HidFootSwitchDevice::~HidFootSwitchDevice()
{
    // Close always returns true, so its error text is not needed; it runs before hid_exit so the
    // handle is closed while the library is still started.
    std::string ignored;
    Close(ignored);
    if (m_initialised)
        hid_exit();
}

std::vector<std::string> HidFootSwitchDevice::Enumerate()
{
    std::vector<std::string> paths;
    // A failed start leaves m_initialised false, so a later Enumerate or Open tries again; this
    // call returns no paths.
    if (!m_initialised) {
        if (hid_init() != 0)
            return paths;
        m_initialised = true;
    }
    for (const auto& [vendor, product] : PedalIds()) {
        hid_device_info* list = hid_enumerate(vendor, product);
        std::vector<FootSwitchInterface> interfaces;
        for (hid_device_info* info = list; info; info = info->next) {
            // Entries without a path cannot be opened by path, so they are skipped.
            if (info->path)
                interfaces.push_back({info->path, info->usage_page, info->usage, info->interface_number});
        }
        // The list is freed before ordering, since only the std::string copies of the paths are
        // kept.
        hid_free_enumeration(list);
        // Ordering is per vendor and product pair, so all paths of an earlier pair come before
        // those of a later pair.
        for (std::string& path : OrderFootSwitchInterfaces(std::move(interfaces)))
            paths.push_back(std::move(path));
    }
    return paths;
}

bool HidFootSwitchDevice::Open(const std::string& path, std::string& error)
{
    // A second Open without Close is refused and leaves the open handle in place.
    if (m_device) {
        error = LoadString(kModule, IDS_ALREADY_OPEN);
        return false;
    }
    if (!m_initialised && hid_init() != 0) {
        error = HidText(nullptr, LoadString(kModule, IDS_NO_HID_LIBRARY).c_str());
        return false;
    }
    m_initialised = true;
    hid_device* device = hid_open_path(path.c_str());
    if (!device) {
        // When the library gives no text, the message is the system's text for errno.
        error = HidText(nullptr, std::strerror(errno));
        return false;
    }
    m_device = device;
    return true;
}

bool HidFootSwitchDevice::Transact(uint8_t (&buffer)[8], std::string& error)
{
    auto* device = static_cast<hid_device*>(m_device);
    if (!device) {
        error = LoadString(kModule, IDS_NOT_OPEN);
        return false;
    }
    // One pending report per exchange, so a tap shorter than the poll still gives a press and then a release.
    uint8_t report[64];
    // A timeout of 0 never blocks: 0 bytes means nothing is pending, and a negative count means
    // failure.
    const int read = hid_read_timeout(device, report, sizeof report, 0);
    if (read < 0) {
        error = HidText(device, LoadString(kModule, IDS_STOPPED_ANSWERING).c_str());
        return false;
    }
    // Only buffer[0] is written; the other seven bytes keep what the caller put there.
    buffer[0] = read == 0 ? kFootSwitchNoReport : FootSwitchStateFromReport(report, read);
    return true;
}

bool HidFootSwitchDevice::Close(std::string&)
{
    // After the first call, later calls do nothing, and the result is always true.
    if (m_device)
        hid_close(static_cast<hid_device*>(m_device));
    m_device = nullptr;
    return true;
}

#else  // built without the HID library: no switch is ever found

HidFootSwitchDevice::HidFootSwitchDevice() = default;
HidFootSwitchDevice::~HidFootSwitchDevice() = default;
std::vector<std::string> HidFootSwitchDevice::Enumerate() { return {}; }
// Open always fails with a message, so the caller can show why no switch is available.
bool HidFootSwitchDevice::Open(const std::string&, std::string& error)
{
    error = LoadString(kModule, IDS_NO_SUPPORT);
    return false;
}
bool HidFootSwitchDevice::Transact(uint8_t (&)[8], std::string& error)
{
    error = LoadString(kModule, IDS_NOT_OPEN);
    return false;
}
bool HidFootSwitchDevice::Close(std::string&) { return true; }

#endif
