/*
 * Builds and fills the live-view store. Init validates the format and rounds each row up to a
 * multiple of 4 pixels. It allocates a white spare frame, the header with palette and one white
 * buffer per frame, then writes the DIB header and sets the whole drawing bitmap. Store turns a
 * top-down source into bottom-up rows in the spare under the store lock and swaps it into its slot
 * under m_lock, counting stores per frame. CopyTo and Bytes read under m_lock alone, while Init
 * and Release take the busy flag and both locks so the format never changes under a store, copy or
 * drawing.
 */
#include "mtpci/Cmmd_ViewControl.h"

#include "gdi/CDC.h"
#include "ui/MessageBox.h"

#include <QImage>

#include <cstring>
#include <new>

namespace {

// Which allocation the next Init fails: 0 for none, else kNoMemory or kNoFramePointers; it is
// file-wide, shared by every instance.
std::atomic<int> g_failNextAllocation{0};

// Throws as an exhausted memory would, once, where a test asked for it.
void AllocationPoint(int which)
{
    // compare_exchange tests for the asked point and resets the flag to 0 in one step, so only the
    // first matching allocation throws, even with several threads in Init.
    int expected = which;
    if (g_failNextAllocation.compare_exchange_strong(expected, 0))
        throw std::bad_alloc();
}

// The text font: the context's own with the size, precision and face the frame grabber's live view asked for.
LOGFONTA TextFont(CDC* context)
{
    // Zeroed, so without a context or a current font every field not set below is 0.
    LOGFONTA font{};
    if (context && context->GetCurrentFont())
        context->GetCurrentFont()->GetLogFont(&font);
    // These overwrite the context's values; only the fields not set here, such as weight or
    // charset, come from the context's font.
    font.lfHeight = 36;
    font.lfWidth = 20;
    font.lfOutPrecision = 4;
    font.lfClipPrecision = 16;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 0x30;
    // The Japanese fixed-pitch Gothic face; the font layer takes the nearest installed face where it is missing.
    const char face[] = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
    // The copy includes the terminating zero; the assertion stops a face longer than the field
    // from compiling.
    static_assert(sizeof face <= sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face, sizeof face);
    return font;
}

// Little-endian, as DIB header fields are stored: 1004 becomes the bytes EC 03.
void PutU16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

Cmmd_ViewControl::Cmmd_ViewControl() = default;
Cmmd_ViewControl::~Cmmd_ViewControl() = default;

void Cmmd_ViewControl::FailNextAllocation(int which)
{
    g_failNextAllocation = which;
}

int Cmmd_ViewControl::Init(CDC* context, int type, int width, int frameHeight, int frameCount)
{
    // Busy flag first, then both locks: the order drawing and refreshing stores use; scoped_lock
    // takes the two mutexes without deadlocking against Store, which takes m_storeLock before
    // m_lock.
    BusyHold busy(*this);
    std::scoped_lock lock(m_storeLock, m_lock);
    // A second Init changes nothing, even with another format.
    if (m_initialised)
        return kAlreadyInitialised;
    if (type < 1 || type > 4)
        return kBadType;
    if (width < 1)
        return kBadWidth;
    if (frameHeight < 1)
        return kBadHeight;
    if (frameCount < 1)
        return kBadCount;
    // Types 2 and 4 become 1 and 3, the bytes per pixel: 8-bit grey or 24-bit colour.
    const int storedType = type == 2 ? 1 : type == 4 ? 3 : type;
    // Rounds up to whole groups of 4 pixels, e.g. 1001 to 1004, so a row of 1 or 3 bytes a pixel
    // ends on a 4-byte boundary, as DIB rows must.
    const int storedWidth = (width + 3) / 4 * 4;
    const int64_t frameBytes = int64_t(storedType) * storedWidth * frameHeight;
    const int64_t totalHeight = int64_t(frameHeight) * frameCount;
    // The total height must fit the int the bitmap is made with and the rows must stay within
    // kAcqMaxFrameBytes; both fail as kNoMemory before anything is allocated.
    if (totalHeight > INT32_MAX || frameBytes * frameCount > kAcqMaxFrameBytes)
        return kNoMemory;
    const int64_t imageBytes = frameBytes * frameCount;
    // The rows start white; a row's padding is never written again, so it stays white in every frame buffer.
    try {
        AllocationPoint(kNoMemory);
        m_spare.assign(size_t(frameBytes), 255);
        m_header.assign(size_t(kHeaderBytes), 0);
    } catch (const std::bad_alloc&) {
        // Everything allocated so far is dropped, so a failed Init holds no memory and a later
        // Init starts from empty.
        m_spare = {};
        m_header = {};
        return kNoMemory;
    }
    try {
        AllocationPoint(kNoFramePointers);
        // Each buffer is as large as the spare, so the swaps in Store keep every buffer the same
        // size.
        m_frames.assign(size_t(frameCount), std::vector<uint8_t>(size_t(frameBytes), 255));
        m_frameNumbers.assign(size_t(frameCount), 0);
    } catch (const std::bad_alloc&) {
        m_spare = {};
        m_header = {};
        m_frames = {};
        m_frameNumbers = {};
        return kNoFramePointers;
    }
    uint8_t* header = m_header.data();
    // Size 40, stored width, total height of all frames, 1 plane, 8 or 24 bits, image bytes;
    // compression and resolution stay 0 from the zeroed header.
    PutU32(header, 40);
    PutU32(header + 4, uint32_t(storedWidth));
    PutU32(header + 8, uint32_t(totalHeight));
    PutU16(header + 12, 1);
    PutU16(header + 14, uint16_t(storedType * 8));
    PutU32(header + 20, uint32_t(imageBytes));
    // Only grey stores declare and fill 256 palette entries; for colour the palette area stays
    // zero.
    const uint32_t colours = storedType == 1 ? 256 : 0;
    PutU32(header + 32, colours);
    PutU32(header + 36, colours);
    if (storedType == 1) {
        for (int i = 0; i < 256; ++i) {
            uint8_t* entry = header + 40 + i * 4;
            // Blue, green and red equal the index and the fourth byte stays 0: a linear grey ramp.
            entry[0] = entry[1] = entry[2] = uint8_t(i);
        }
    }
    // The format is set only after every allocation succeeded, so a failure leaves the object
    // uninitialised.
    m_type = storedType;
    // The caller's width: Store copies and ReadFrame returns this many pixels a line, while rows
    // and the bitmap use m_storedWidth.
    m_width = width;
    m_storedWidth = storedWidth;
    m_frameHeight = frameHeight;
    m_frameCount = frameCount;
    m_frameBytes = frameBytes;
    m_initialised = true;

    m_fontDescription = TextFont(context);
    m_font.CreateFontIndirect(&m_fontDescription);
    m_bitmap = std::make_unique<QImage>(storedWidth, int(totalHeight), QImage::Format_RGB32);
    // SetLines gives 0 when the bitmap could not be allocated; Init still answers 1.
    if (SetLines(0, int(totalHeight)) < totalHeight)
        MessageBox("Cmmd_ViewControl:DDrawInit SetDIBits Error!");
    return 1;
}

void Cmmd_ViewControl::Release()
{
    BusyHold busy(*this);
    std::scoped_lock lock(m_storeLock, m_lock);
    m_bitmap.reset();
    m_font.DeleteObject();
    // shrink_to_fit hands the memory back, which clear alone would not.
    for (std::vector<uint8_t>* bytes : {&m_header, &m_spare}) {
        bytes->clear();
        bytes->shrink_to_fit();
    }
    m_frames.clear();
    m_frames.shrink_to_fit();
    m_frameNumbers.clear();
    m_initialised = false;
    m_type = m_width = m_storedWidth = m_frameHeight = m_frameCount = 0;
    m_frameBytes = 0;
}

bool Cmmd_ViewControl::IsInitialised() const
{
    std::lock_guard lock(m_lock);
    return m_initialised;
}

// Caller holds m_lock. With 3 frames, slot 0 is m_frames[2] and slot 2 is m_frames[0].
std::vector<uint8_t>& Cmmd_ViewControl::SlotLocked(int slot)
{
    // Slots count from the end of the store: slot 0 is the last frame in memory.
    return m_frames[size_t(m_frameCount - 1 - slot)];
}

int Cmmd_ViewControl::Store(const uint8_t* source, int slot, bool refresh)
{
    // The plain store below takes and releases both locks; the bitmap lines are then set under
    // m_lock only, so the store lock is already free for the next frame.
    if (refresh) {
        // The bitmap's lock first, as every drawing operation takes them.
        BusyHold busy(*this);
        const int stored = Store(source, slot, false);
        if (stored == 1) {
            std::lock_guard lock(m_lock);
            SetLines((m_frameCount - 1 - slot) * m_frameHeight, m_frameHeight);
        }
        return stored;
    }
    // The store's format changes only under both locks: holding the store lock, it is read without the other.
    std::lock_guard storing(m_storeLock);
    if (!m_initialised)
        return kAlreadyInitialised;
    if (!source)
        return kNoSource;
    if (slot < 0 || slot >= m_frameCount)
        return kBadSlot;
    // Packed caller line and padded store line: for grey width 3 they are 3 and 4 bytes.
    const int64_t sourceLine = int64_t(m_type) * m_width;
    const int64_t storedLine = int64_t(m_type) * m_storedWidth;
    uint8_t* rows = m_spare.data();
    for (int line = 0; line < m_frameHeight; ++line)
        std::memcpy(rows + (m_frameHeight - 1 - line) * storedLine, source + line * sourceLine, size_t(sourceLine));
    std::lock_guard lock(m_lock);
    // The slot's old frame is the next store's spare.
    SlotLocked(slot).swap(m_spare);
    // Counted by memory index like m_frames, so CopyTo reports 1 after a slot's first store.
    ++m_frameNumbers[size_t(m_frameCount - 1 - slot)];
    return 1;
}

bool Cmmd_ViewControl::CopyTo(int slot, BITMAPINFOHEADER* dib, uint64_t* frameNumber) const
{
    std::lock_guard lock(m_lock);
    if (!m_initialised || !dib || slot < 0 || slot >= m_frameCount)
        return false;
    // SlotLocked is non-const; the frame is only read.
    auto& self = const_cast<Cmmd_ViewControl&>(*this);
    // Pitch is the padded stored line, while the width handed over is the caller's.
    const AcqFrameView frame{self.SlotLocked(slot).data(), m_width, m_frameHeight, m_type * 8,
                             int64_t(m_type) * m_storedWidth};
    if (frameNumber)
        *frameNumber = m_frameNumbers[size_t(m_frameCount - 1 - slot)];
    return AcqCopyFrameToDib(frame, dib);
}

std::vector<uint8_t> Cmmd_ViewControl::Bytes() const
{
    std::lock_guard lock(m_lock);
    // Header and palette, then frames in memory order, the last slot first: one packed DIB.
    std::vector<uint8_t> bytes = m_header;
    for (const std::vector<uint8_t>& frame : m_frames)
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

int Cmmd_ViewControl::Type() const
{
    std::lock_guard lock(m_lock);
    return m_type;
}

int Cmmd_ViewControl::Width() const
{
    std::lock_guard lock(m_lock);
    return m_width;
}

int Cmmd_ViewControl::StoredWidth() const
{
    std::lock_guard lock(m_lock);
    return m_storedWidth;
}

int Cmmd_ViewControl::FrameHeight() const
{
    std::lock_guard lock(m_lock);
    return m_frameHeight;
}

int Cmmd_ViewControl::FrameCount() const
{
    std::lock_guard lock(m_lock);
    return m_frameCount;
}
