/*
 * Holds every caliper setting as one fixed-size byte record and reads and writes its fields in
 * place at fixed offsets: four-byte little-endian ints and eight-byte colour slots. Defaults come
 * from the two tables below. Assign and Load copy only the bytes HasMeaning accepts and then clamp
 * the fields that size a computation. Bytes and Save zero the other bytes before writing. Bind
 * remembers both folders and loads the first default file that reads, and the destructor writes
 * the record back through SaveDefault once bound.
 */
#include "caliper/CaliperSettings.h"
#include "inifile/FileBytes.h"

#include <algorithm>
#include <string_view>
#include <filesystem>
#include <system_error>

namespace {

// Colour slot n starts at 484 + 8 n, so slot 8, the last, ends at 556, the record's size.
constexpr size_t kFirstColour = 484;
constexpr size_t kColourSlotSize = 8;

struct IntDefault
{
    size_t offset;
    int value;
};

// Offset and value pairs for the int fields. Offsets 0, 4 and 52..451 are absent, so SetDefaults
// leaves them as they are.
constexpr IntDefault kIntDefaults[] = {
    {8, 0},     {12, 0},    {16, 0},    {20, 20},   {24, 2},    {28, 1},    {32, 0},  {36, 1}, {40, 1},
    {44, 0},    {48, 0},    {452, 0},   {456, 128}, {460, 128}, {464, 1},   {468, 10}, {472, 10},
    {476, 10},  {480, 10},
};

constexpr COLORREF kColourDefaults[caliper::kColourSlots] = {
    RGB(0, 255, 0),   RGB(255, 0, 0),  RGB(0, 0, 255),     RGB(192, 64, 0),  RGB(0, 64, 192),
    RGB(255, 64, 255), RGB(0, 0, 255), RGB(192, 192, 255), RGB(64, 64, 64),
};

// The bytes a file does not decide: the two leading slots and the first four bytes of each colour slot.
bool HasMeaning(size_t offset)
{
    // Worked example: 484 gives 0 % 8 = 0, below 4, so false. 488 gives 4, so true. 200 lies in
    // the reserved block and is true.
    if (offset < 8)
        return false;
    if (offset >= kFirstColour)
        return (offset - kFirstColour) % kColourSlotSize >= 4;
    return true;
}

}  // namespace

CCaliperSettings::CCaliperSettings()
{
    SetDefaults();
}

CCaliperSettings::~CCaliperSettings()
{
    // Only a bound record is saved; one that never went through Bind writes no file.
    if (IsBound())
        SaveDefault();
}

int CCaliperSettings::Int(size_t offset) const
{
    // The offset and the three bytes after it must lie inside the record, as every caller's fixed
    // offset does. Bytes 14 00 00 00 give 20.
    const uint32_t value = static_cast<uint32_t>(m_record[offset]) | (static_cast<uint32_t>(m_record[offset + 1]) << 8) |
                           (static_cast<uint32_t>(m_record[offset + 2]) << 16) |
                           (static_cast<uint32_t>(m_record[offset + 3]) << 24);
    // The cast keeps the bit pattern, so bytes FF FF FF FF read as -1.
    return static_cast<int32_t>(value);
}

void CCaliperSettings::SetInt(size_t offset, int value)
{
    const auto bits = static_cast<uint32_t>(value);
    // Low byte first, the mirror of Int: 300 is written as 2C 01 00 00.
    for (size_t i = 0; i < 4; ++i)
        m_record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void CCaliperSettings::SetDefaults()
{
    for (const IntDefault& field : kIntDefaults)
        SetInt(field.offset, field.value);
    for (int slot = 0; slot < caliper::kColourSlots; ++slot)
        SetColour(slot, kColourDefaults[slot]);
}

int CCaliperSettings::Detector(int kind) const
{
    if (kind < 0 || kind >= caliper::kEdgeKinds)
        return 0;
    // Kind 0 reads offset 32 and kind 4 reads offset 48.
    return Int(32 + 4 * static_cast<size_t>(kind));
}

void CCaliperSettings::SetDetector(int kind, int on)
{
    if (kind >= 0 && kind < caliper::kEdgeKinds)
        SetInt(32 + 4 * static_cast<size_t>(kind), on);
}

int CCaliperSettings::MinimumWidth(int kind) const
{
    if (kind < caliper::kPeak || kind > caliper::kStepDown)
        return 0;
    // Kind 1 maps to 468 and kind 4 to 480. The threshold kind 0 has no width here and yields 0.
    return Int(468 + 4 * static_cast<size_t>(kind - caliper::kPeak));
}

void CCaliperSettings::SetMinimumWidth(int kind, int width)
{
    if (kind >= caliper::kPeak && kind <= caliper::kStepDown)
        SetInt(468 + 4 * static_cast<size_t>(kind - caliper::kPeak), width);
}

COLORREF CCaliperSettings::Colour(int slot) const
{
    if (slot < 0 || slot >= caliper::kColourSlots)
        return 0;
    // The colour bytes follow the slot's four bytes without meaning: slot 0 keeps blue at 488,
    // green at 489 and red at 490.
    const size_t at = kFirstColour + kColourSlotSize * static_cast<size_t>(slot) + 4;
    return RGB(m_record[at + 2], m_record[at + 1], m_record[at]);
}

void CCaliperSettings::SetColour(int slot, COLORREF colour)
{
    if (slot < 0 || slot >= caliper::kColourSlots)
        return;
    const size_t at = kFirstColour + kColourSlotSize * static_cast<size_t>(slot) + 4;
    m_record[at] = GetBValue(colour);
    m_record[at + 1] = GetGValue(colour);
    m_record[at + 2] = GetRValue(colour);
    m_record[at + 3] = 0;
}

void CCaliperSettings::ApplyRanges()
{
    // Each call reads the field, clamps it and writes it back: 500 passes become 100, and a
    // half-width of -3 becomes 0.
    const auto clamp = [this](size_t offset, int low, int high) { SetInt(offset, std::clamp(Int(offset), low, high)); };
    clamp(8, 0, 2);
    clamp(12, 0, 1);
    clamp(16, 0, kMaxDecimals);
    // A file may hold 0 passes (the smoothed profile is then the raw one) and half-width 0 (a window of one).
    clamp(20, 0, kMaxPasses);
    clamp(24, 0, kMaxHalfWidth);
    clamp(456, 0, 255);
    clamp(460, 0, 255);
    // Offsets 464, 468, 472, 476 and 480: the minimum run and the four minimum widths.
    for (size_t offset = 464; offset <= 480; offset += 4)
        clamp(offset, 0, kMaxWidth);
}

bool CCaliperSettings::Assign(const uint8_t* data, size_t size)
{
    if (!data || size < kRecordSize)
        return false;
    // Bytes without meaning keep this record's values. Everything else, the reserved block
    // included, is taken from the data before the ranges are applied.
    for (size_t offset = 0; offset < kRecordSize; ++offset)
        if (HasMeaning(offset))
            m_record[offset] = data[offset];
    ApplyRanges();
    return true;
}

std::array<uint8_t, CCaliperSettings::kRecordSize> CCaliperSettings::Bytes() const
{
    std::array<uint8_t, kRecordSize> bytes = m_record;
    for (size_t offset = 0; offset < kRecordSize; ++offset)
        if (!HasMeaning(offset))
            bytes[offset] = 0;
    return bytes;
}

int CCaliperSettings::Load(const std::string& path)
{
    // A regular file only, of at most a settings file's size; the record is its first kRecordSize bytes.
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return 0;
    // A file shorter than kRecordSize passes its true size, so Assign refuses it and the record
    // stays unchanged. A longer file is cut to the record's size.
    return Assign(reinterpret_cast<const uint8_t*>(bytes.data()), std::min(bytes.size(), kRecordSize)) ? 1 : 0;
}

int CCaliperSettings::Save(const std::string& path) const
{
    // Through a new temporary file of a unique name, renamed over the target: a failed write never leaves half a
    // file, and nothing at a fixed temporary name (a link, a FIFO) is followed or opened.
    const std::array<uint8_t, kRecordSize> bytes = Bytes();
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ? 1
                                                                                                                  : 0;
}

void CCaliperSettings::Bind(const std::string& installFolder, const std::string& userFolder)
{
    m_installFolder = installFolder;
    m_userFolder = userFolder;
    // The user's file wins when it loads; otherwise the shipped one is tried.
    if (!m_userFolder.empty() && Load(m_userFolder + kDefaultFileName))
        return;
    // A failed Load leaves the record untouched, so the defaults are set only when both loads
    // fail.
    if (!Load(m_installFolder + kDefaultFileName))
        SetDefaults();
}

int CCaliperSettings::SaveDefault() const
{
    if (!IsBound())
        return 0;
    // The install folder holds only what was shipped: it is read-only once installed.
    if (m_userFolder.empty())
        return Save(m_installFolder + kDefaultFileName);
    std::error_code error;
    // The error code is not inspected; whether the file is written shows only in what Save
    // returns.
    std::filesystem::create_directories(m_userFolder, error);
    return Save(m_userFolder + kDefaultFileName);
}
