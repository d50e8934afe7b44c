/*
 * Converts frames handed to Push into one shared BGR buffer, and on a thread of its own feeds that
 * buffer to a GStreamer pipeline that encodes each frame as JPEG into an AVI written through a
 * file descriptor. Start sizes the buffer and launches Run, Push overwrites the buffer under
 * m_lock, Encode copies it once per tick, and Stop sets m_stop, wakes the thread and joins it.
 * m_lock guards m_latest, m_hasFrame and m_stop; the counters and result flags are atomics that
 * the owner's thread reads while the encoder writes them.
 */
#include "ClipWriter.h"

#include "inifile/FileBytes.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// How long the muxer may take to finish the file after the last frame.
constexpr GstClockTime kFinishTimeout = 30 * GST_SECOND;

bool InitGStreamer(std::string& why)
{
    // gst_init_check runs once per process; its outcome and message stay in statics, so every
    // later call, from any thread, reports the same result without initialising again.
    static std::once_flag once;
    static bool ok = false;
    static std::string error;
    std::call_once(once, [] {
        GError* failure = nullptr;
        ok = gst_init_check(nullptr, nullptr, &failure);
        if (!ok)
            error = failure ? failure->message : "GStreamer does not start";
        if (failure)
            g_error_free(failure);
    });
    why = error;
    return ok;
}

// One row of the frame in BGR, from a DIB row of `bits` per pixel.
void RowToBgr(const uint8_t* source, int bits, int width, const uint8_t* palette, uint8_t* target)
{
    for (int x = 0; x < width; ++x) {
        switch (bits) {
        // Palette entries are 4 bytes in blue, green, red order, so index 5 reads bytes 20 to 22;
        // without a palette the grey value goes to all three channels.
        case 8: {
            const uint8_t* entry = palette ? palette + 4 * source[x] : nullptr;
            target[3 * x + 0] = entry ? entry[0] : source[x];
            target[3 * x + 1] = entry ? entry[1] : source[x];
            target[3 * x + 2] = entry ? entry[2] : source[x];
            break;
        }
        case 24:
            std::memcpy(target + 3 * x, source + 3 * x, 3);
            break;
        // A 32-bit pixel keeps its first three bytes and drops the fourth.
        default:  // 32
            std::memcpy(target + 3 * x, source + 4 * x, 3);
            break;
        }
    }
}

}  // namespace

ClipWriter::~ClipWriter()
{
    // Joins the encoder thread before the members it uses are destroyed; destroying a joinable
    // std::thread would terminate the program.
    Stop();
}

bool ClipWriter::Available(std::string& why)
{
    if (!InitGStreamer(why))
        return false;
    // Every element that Encode's pipeline names is looked up, and the factory reference is
    // released at once.
    for (const char* element : {"appsrc", "videoconvert", "jpegenc", "avimux", "fdsink"}) {
        GstElementFactory* factory = gst_element_factory_find(element);
        if (!factory) {
            why = std::string("GStreamer's ") + element + " is not installed";
            return false;
        }
        gst_object_unref(factory);
    }
    return true;
}

bool ClipWriter::Start(const std::string& path, int width, int height)
{
    if (m_recording)
        return false;
    // An encoder that ended by itself leaves its thread joinable; it is joined before the
    // assignment below, because assigning to a joinable std::thread terminates.
    if (m_thread.joinable())
        m_thread.join();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || path.empty())
        return false;
    m_path = path;
    m_width = width;
    m_height = height;
    // Rows of the written frames are padded to 4 bytes: width 5 gives 15 bytes, (15 + 3) / 4 * 4 =
    // 16.
    m_stride = (width * 3 + 3) / 4 * 4;
    {
        std::lock_guard lock(m_lock);
        m_latest.assign(size_t(m_stride) * size_t(height), 0);
        m_hasFrame = false;
        m_stop = false;
    }
    m_failed = false;
    m_fileWritten = false;
    m_written = 0;
    // Set before the thread starts, so Push accepts frames at once; the encoder then waits for the
    // first of them.
    m_recording = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool ClipWriter::Stop()
{
    if (!m_thread.joinable())
        return false;
    {
        std::lock_guard lock(m_lock);
        // Set under the lock, so the encoder cannot miss it between testing its wait predicate and
        // going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_recording = false;
    // True only when the file write succeeded and nothing failed on the way.
    return m_fileWritten && !m_failed;
}

void ClipWriter::Push(const BITMAPINFOHEADER* dib)
{
    // A header smaller than 40 bytes is not a BITMAPINFOHEADER, and a compression of 0 means
    // uncompressed rows.
    if (!m_recording || !dib || dib->biSize < 40 || dib->biCompression != 0)
        return;
    const int bits = dib->biBitCount;
    const int height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
    if ((bits != 8 && bits != 24 && bits != 32) || dib->biWidth != m_width || height != m_height)
        return;
    // At 8 bits a biClrUsed of 0 means a full 256-entry table; at other depths biClrUsed entries
    // still sit between the header and the pixels and are skipped.
    const uint32_t colours = bits == 8 ? (dib->biClrUsed ? dib->biClrUsed : 256u) : dib->biClrUsed;
    if (colours > 256)
        return;
    const auto* base = reinterpret_cast<const uint8_t*>(dib) + dib->biSize;
    const uint8_t* palette = bits == 8 ? base : nullptr;
    const uint8_t* rows = base + 4 * size_t(colours);
    // Source rows are padded to 32 bits: 24 bits at width 5 is 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes.
    const size_t sourceStride = (size_t(bits) * size_t(m_width) + 31) / 32 * 4;
    const bool topDown = dib->biHeight < 0;
    std::lock_guard lock(m_lock);
    for (int y = 0; y < m_height; ++y) {
        // A bottom-up DIB stores the last row first, so output row y comes from stored row height
        // - 1 - y.
        const uint8_t* source = rows + sourceStride * size_t(topDown ? y : m_height - 1 - y);
        RowToBgr(source, bits, m_width, palette, m_latest.data() + size_t(m_stride) * size_t(y));
    }
    // Only the first frame notifies: the encoder waits on m_hasFrame once, and its later waits are
    // timed.
    if (!m_hasFrame) {
        m_hasFrame = true;
        m_wake.notify_all();
    }
}

void ClipWriter::Run()
{
    const bool written = WriteFileAtomically(m_path, [this](FILE* file) {
        // Flushes the FILE buffer before GStreamer writes to the descriptor directly, so the two
        // writes cannot interleave.
        std::fflush(file);
        return Encode(fileno(file));
    });
    m_fileWritten = written;
    if (!written)
        m_failed = true;
    // Going false while the thread is still joinable is what EndedByItself reports.
    m_recording = false;
}

bool ClipWriter::Encode(int fd)
{
    std::string why;
    if (!Available(why))
        return false;
    char description[256];
    std::snprintf(description, sizeof description,
                  "appsrc name=source ! videoconvert ! jpegenc quality=90 ! avimux ! fdsink fd=%d sync=false", fd);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &error);
    // gst_parse_launch may return a pipeline together with an error; both are released.
    if (error) {
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", "width", G_TYPE_INT, m_width,
                                        "height", G_TYPE_INT, m_height, "framerate", GST_TYPE_FRACTION,
                                        kFramesPerSecond, 1, nullptr);
    // Blocking: a slow encoder holds this thread up, never the camera's, and memory stays bounded.
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "block", TRUE, nullptr);
    gst_caps_unref(caps);
    GstBus* bus = gst_element_get_bus(pipeline);

    bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    const GstClockTime period = GST_SECOND / kFramesPerSecond;
    const auto tick = std::chrono::nanoseconds(period);
    std::unique_lock lock(m_lock);
    // The video starts with the first frame that arrives.
    m_wake.wait(lock, [this] { return m_hasFrame || m_stop; });
    const auto start = std::chrono::steady_clock::now();
    // Frame k is due at start + k * tick, counted from the start, so delays do not add up: at 25
    // fps frame 3 is due 120 ms in. A push that blocked past the next deadline makes the next wait
    // return at once.
    for (int64_t k = 0; ok; ++k) {
        // True only when m_stop is set; a timeout falls through and copies the newest frame.
        if (m_wake.wait_until(lock, start + k * tick, [this] { return m_stop; }))
            break;
        const size_t bytes = m_latest.size();
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_fill(buffer, 0, m_latest.data(), bytes);
        // Released while pushing, so Push is never held up by appsrc blocking.
        lock.unlock();
        GST_BUFFER_PTS(buffer) = GstClockTime(k) * period;
        GST_BUFFER_DURATION(buffer) = period;
        ok = gst_app_src_push_buffer(GST_APP_SRC(source), buffer) == GST_FLOW_OK;
        if (ok)
            ++m_written;
        // Pipeline errors are checked without waiting, once per frame.
        if (GstMessage* failure = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            gst_message_unref(failure);
            ok = false;
        }
        lock.lock();
    }
    lock.unlock();
    if (ok) {
        // End of stream lets avimux finish the file; neither EOS nor an error within
        // kFinishTimeout counts as a failure.
        gst_app_src_end_of_stream(GST_APP_SRC(source));
        GstMessage* end =
            gst_bus_timed_pop_filtered(bus, kFinishTimeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
        if (end)
            gst_message_unref(end);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(source);
    gst_object_unref(pipeline);
    // A recording in which no frame was pushed counts as a failure.
    return ok && m_written > 0;
}
