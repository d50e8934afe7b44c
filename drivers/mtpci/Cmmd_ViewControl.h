// The live-view store of one board channel: one or more frames of equal size stacked in one packed DIB (a 40-byte
// header, a 256-entry palette, then the rows, bottom-up), each stored row rounded up to a multiple of 4 pixels.
// The grab thread stores frames into it and the host's Acquire copies slot 0 out of it. A store turns the frame
// into the store's row order in a spare frame of its own and only swaps that into the slot under the lock, so the
// host's copy (under the lock, so it never copies a half-written frame) and the grab thread's store wait for each
// other at most one swap or one copy, never a copy each.
//
// For drawing, the store keeps a bitmap of the whole store (stored width x total height, slot 0 at the top, every
// frame upright) that a store with refresh brings up to date; it is blitted, stretched, read back and written on.
// Every operation on the bitmap waits, sleeping 1 ms at a time, while another holds the busy flag, and holds it for
// its own duration; frame stores without refresh never take it. Messages of a drawing failure are written at the
// drawing position and kept (LastMessage).
#pragma once

#include "acqdriver/AcqDib.h"
#include "gdi/CFont.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CDC;
class QImage;

class Cmmd_ViewControl
{
public:
    static constexpr int kAlreadyInitialised = -100;
    static constexpr int kBadType = -1, kBadWidth = -2, kBadHeight = -3, kBadCount = -4;
    static constexpr int kNoMemory = -10, kNoFramePointers = -11;
    static constexpr int kNoSource = -1, kBadSlot = -2;
    static constexpr int64_t kHeaderBytes = 40 + 256 * 4;

    Cmmd_ViewControl();
    ~Cmmd_ViewControl();
    Cmmd_ViewControl(const Cmmd_ViewControl&) = delete;
    Cmmd_ViewControl& operator=(const Cmmd_ViewControl&) = delete;

    // Type 1 grey or 3 colour (2 counts as 1, 4 as 3), width and frame height in pixels, frames stacked. 1, or
    // kAlreadyInitialised (nothing changed), a kBad... code for an invalid argument, kNoMemory, kNoFramePointers.
    // `context` (may be null: the screen) lends its current font to the store's text font.
    int Init(CDC* context, int type, int width, int frameHeight, int frameCount);
    int Init(int type, int width, int frameHeight, int frameCount)
    {
        return Init(nullptr, type, width, frameHeight, frameCount);
    }
    void Release();
    bool IsInitialised() const;

    // A packed top-down source of type x width bytes per line into slot `slot` (slot 0 is the last frame in
    // memory), bottom-up: 1, or -100 uninitialised, kNoSource, kBadSlot. Stores into one store are made one at a
    // time (a second storing thread waits). With `refresh` the slot's lines are also set into the bitmap.
    int Store(const uint8_t* source, int slot, bool refresh = false);

    // --- Drawing (the host's thread) ---
    // The whole bitmap at (x, y): 1, 0 on failure, -100 uninitialised.
    int DrawAt(CDC* context, int x, int y);
    // Stretched (colour on colour: whole pixels dropped or repeated, never blended) to its size divided by
    // `divisor`, or to width x height.
    int DrawScaled(CDC* context, int x, int y, int divisor);
    int DrawStretched(CDC* context, int x, int y, int width, int height);
    // The stored rows themselves, not the bitmap, at (x, y): the number of lines drawn, 0 on failure.
    int DrawToDevice(CDC* context, int x, int y);
    // The slot's lines of the bitmap into `buffer`, top line first, type x width bytes a line (grey one byte a
    // pixel, colour blue, green, red): 1, or -100 uninitialised, kNoSource (no buffer), kBadSlot.
    int ReadFrame(uint8_t* buffer, int slot);
    // Text into the bitmap with the store's font: white on black for grey stores, red on what is there for colour.
    int WriteText(int x, int y, std::string_view text);
    const LOGFONTA& FontDescription() const { return m_fontDescription; }
    std::string LastMessage() const;

    // Makes the next Init's allocation of `which` (kNoMemory: the store, kNoFramePointers: the frame pointers)
    // fail, as an exhausted memory would; for tests.
    static void FailNextAllocation(int which);

    // Copies slot `slot` into the host's DIB (rows in memory order, bounded by both sizes): false when nothing
    // could be copied (uninitialised, or the DIB's depth is not the store's). `frameNumber`, when given, receives
    // the number of the frame copied: 1 for the slot's first store since Init, 2 for its second, ...; 0 for none.
    bool CopyTo(int slot, BITMAPINFOHEADER* dib, uint64_t* frameNumber = nullptr) const;

    int Type() const;
    int Width() const;
    int StoredWidth() const;
    int FrameHeight() const;
    int FrameCount() const;
    // The whole allocation (header, palette, rows), as a DIB reader takes it.
    std::vector<uint8_t> Bytes() const;

private:
    std::vector<uint8_t>& SlotLocked(int slot);
    // Sets DIB lines [first, first + count) (counted from the bottom) into the bitmap; the lines set.
    int SetLines(int first, int count);
    int SetLinesInto(QImage& bitmap, int first, int count) const;
    int Blit(CDC* context, int x, int y, int width, int height, const char* operation);
    void Tell(CDC* context, int x, int y, std::string message);

    // Holds the busy flag for a scope, after waiting for it 1 ms at a time.
    class BusyHold
    {
    public:
        explicit BusyHold(Cmmd_ViewControl& view) : m_view(view)
        {
            while (m_view.m_busy.exchange(true))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ~BusyHold() { m_view.m_busy = false; }
        BusyHold(const BusyHold&) = delete;
        BusyHold& operator=(const BusyHold&) = delete;

    private:
        Cmmd_ViewControl& m_view;
    };

    std::mutex m_storeLock;  // one store at a time: the spare frame is the storing thread's; taken before m_lock
    mutable std::mutex m_lock;
    std::vector<uint8_t> m_header;               // header and palette
    std::vector<std::vector<uint8_t>> m_frames;  // in memory order: the last is slot 0
    std::vector<uint64_t> m_frameNumbers;        // per frame in memory order: stores made into it
    std::vector<uint8_t> m_spare;                // the next store's rows, swapped into its slot
    int m_type = 0;
    int m_width = 0;
    int m_storedWidth = 0;
    int m_frameHeight = 0;
    int m_frameCount = 0;
    int64_t m_frameBytes = 0;
    bool m_initialised = false;

    // The drawing half: the bitmap and the text font, under the busy flag.
    std::atomic<bool> m_busy{false};
    std::unique_ptr<QImage> m_bitmap;
    LOGFONTA m_fontDescription{};
    CFont m_font;
    mutable std::mutex m_messageLock;
    std::string m_lastMessage;
};
