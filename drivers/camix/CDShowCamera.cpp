/*
 * Finds one camera among GStreamer's video sources by display name, or a simulated one that a test
 * or the environment chooses. It runs it as source ! size capsfilter ! videoconvert ! BGRx
 * capsfilter ! appsink and hands each sample to the frame slot. Open must come before Rebuild, the
 * setting calls and the test pushes, since they use the device, pipeline and source it leaves
 * behind. Build waits on m_formatSignal, which three things notify under m_formatLock: the
 * streaming thread's sample callback, bus errors and Teardown. The simulated choice is module-wide
 * state under g_simulatedLock; the last connected size is kept per model as an eight-byte value.
 */
#include "camix/CDShowCamera.h"

#include "camix/CamixTexts.h"

#include "profile/CRegKey.h"
#include "ui/MessageBox.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/colorbalance.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Joined with the model name to form the per-model key under HKEY_CURRENT_USER that holds the
// stored size.
constexpr char kRegistryRoot[] = "Software\\Korvelt\\";
constexpr char kDimensionValue[] = "Dimension";
// Matches the BGRx output of the format capsfilter: four bytes per pixel, one of them unused.
constexpr int kDepth = 32;
// A stored size beyond this is not a camera's; it is ignored rather than handed to the device.
constexpr int kLargestSide = 16384;

// The simulated camera: module-wide, as everything of a driver module is.
std::mutex g_simulatedLock;
bool g_simulatedSet = false;  // a test chose; otherwise the environment does
std::string g_simulatedKind;
CamixSize g_simulatedSize{640, 480};
// Atomic because a test sets it while Build reads it for each start wait; SetStartTimeout keeps it
// at 1 ms or more.
std::atomic<int> g_startTimeoutMs{5000};

// The simulated camera a test chose, or (with `fromEnvironment`) the one the environment asks for.
std::string SimulatedKind(CamixSize& size, bool fromEnvironment)
{
    std::lock_guard lock(g_simulatedLock);
    size = g_simulatedSize;
    std::string kind = g_simulatedKind;
    // A test's choice is returned to every module, even those for real cameras; the environment is
    // consulted only when no test chose and the caller asks for it (the SimulatedOnly module).
    if (!g_simulatedSet) {
        if (!fromEnvironment)
            return {};
        const char* env = std::getenv("VISTREL_SIMULATED_CAMERA");
        kind = env ? env : "";
    }
    // "off" yields the same empty kind as no choice at all, so Open treats it as no simulated
    // camera.
    if (kind == "off")
        kind.clear();
    return kind;
}

bool GstReady()
{
    // A function-local static, so initialisation runs once even with concurrent callers, and a
    // failed result is cached and never retried.
    static const bool ready = [] {
        GError* error = nullptr;
        // GStreamer registers its types once per process: it must stay loaded when this module is unloaded and
        // loaded again.
        dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        return ok;
    }();
    return ready;
}

// The video sources GStreamer's device monitor finds now (references, to be released by the caller).
std::vector<GstDevice*> VideoSources()
{
    std::vector<GstDevice*> devices;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    // When the monitor cannot start, the result is empty and Open reports the missing hardware.
    if (gst_device_monitor_start(monitor)) {
        GList* list = gst_device_monitor_get_devices(monitor);
        for (GList* item = list; item; item = item->next)
            devices.push_back(GST_DEVICE(item->data));  // the list's reference passes to the vector
        g_list_free(list);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return devices;
}

std::string DisplayName(GstDevice* device)
{
    gchar* name = gst_device_get_display_name(device);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

GstElement* MakeElement(const char* factory, const char* name)
{
    return gst_element_factory_make(factory, name);
}

void SetCaps(GstElement* filter, const char* description)
{
    GstCaps* caps = gst_caps_from_string(description);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

// For example 16384 x 16384 passes, while 16385 x 480 or 0 x 480 is rejected and the camera's own
// size is used.
bool ValidSize(CamixSize size)
{
    return size.width > 0 && size.height > 0 && size.width <= kLargestSide && size.height <= kLargestSide;
}

// Little-endian regardless of the host: 640 becomes the bytes 80 02 00 00.
void PutInt32(uint8_t* out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(bits >> (8 * i));
}

// The inverse of PutInt32, so a value written by WriteDimension reads back unchanged on any host.
int32_t GetInt32(const uint8_t* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

}  // namespace

CDShowCamera::CDShowCamera(std::string modelName, Sources sources)
    : m_modelName(std::move(modelName)), m_sources(sources)
{
}

CDShowCamera::~CDShowCamera()
{
    Close();
}

void CDShowCamera::Simulate(const char* kind, int width, int height)
{
    std::lock_guard lock(g_simulatedLock);
    g_simulatedSet = true;
    g_simulatedKind = kind ? kind : "";
    g_simulatedSize = CamixSize{width, height};
}

void CDShowCamera::SetStartTimeout(int milliseconds)
{
    g_startTimeoutMs = std::max(1, milliseconds);
}

bool CDShowCamera::Open()
{
    // Close also releases the device found by the previous open, so every open searches again.
    Close();
    m_simulatedKind.clear();
    if (!GstReady()) {
        MessageBox(CamixText(camix_text::IDS_NO_DIRECTSHOW));
        return false;
    }

    // Real cameras by their display name (exact and case-sensitive), or any camera for a module that takes a
    // generic one; the simulated camera only where a test asks for it, or in its own module.
    std::vector<GstDevice*> devices;
    if (m_sources != Sources::SimulatedOnly)
        devices = VideoSources();
    for (GstDevice* device : devices) {
        // Only the first device whose name matches is kept; it gets its own reference because
        // every reference in the vector is released just below.
        if (!m_device && DisplayName(device) == m_modelName)
            m_device = GST_DEVICE(gst_object_ref(device));
    }
    // A generic camera module falls back to the first device in the monitor's order.
    if (!m_device && m_sources == Sources::ModelOrAny && !devices.empty())
        m_device = GST_DEVICE(gst_object_ref(devices.front()));
    const bool anySource = !devices.empty();
    for (GstDevice* device : devices)
        gst_object_unref(device);
    if (!m_device)
        m_simulatedKind = SimulatedKind(m_simulatedSize, m_sources == Sources::SimulatedOnly);
    // With no video source at all, the user sees this message and then the no-device message
    // below; with sources but no match, only the latter.
    if (!anySource && m_simulatedKind.empty())
        MessageBox(CamixText(camix_text::IDS_NO_HARDWARE));
    if (!m_device && m_simulatedKind.empty()) {
        MessageBox(CamixText(camix_text::IDS_NO_DEVICE));
        return false;
    }

    CamixSize stored;
    const bool haveStored = ReadDimension(stored);
    // A first Build with the stored size; if that fails, a second one with 0 x 0 lets the camera
    // choose.
    bool started = Build(haveStored ? stored : CamixSize{});
    // A camera that no longer offers the stored size still opens, in its own.
    if (!started && haveStored)
        started = Build(CamixSize{});
    if (!started) {
        Teardown();
        MessageBox(CamixText(camix_text::IDS_CANNOT_PLAY));
        return false;
    }
    // Saves the size that actually connected, so the next open asks for it.
    WriteDimension(CamixSize{Width(), Height()});
    return true;
}

bool CDShowCamera::Rebuild(CamixSize size)
{
    // Needs the device or simulated kind that Open left; after Close the device is gone, though a
    // simulated kind is kept.
    if (!m_device && m_simulatedKind.empty())
        return false;
    if (Build(size))
        return true;
    Teardown();
    MessageBox(CamixText(camix_text::IDS_CANNOT_PLAY));
    return false;
}

GstElement* CDShowCamera::CreateSource()
{
    // The real camera's element gets the same name as the simulated bins below.
    if (m_device)
        return gst_device_create_element(m_device, "CaptureFilter");
    std::string description;
    if (m_simulatedKind == "ball") {
        description = "videotestsrc is-live=true pattern=ball ! videobalance name=colour";
    } else if (m_simulatedKind == "appsrc" || m_simulatedKind == "stall") {
        description = "appsrc name=frames is-live=true format=time do-timestamp=true caps=video/x-raw,format=BGRx,width="
                      + std::to_string(m_simulatedSize.width) + ",height=" + std::to_string(m_simulatedSize.height)
                      + ",framerate=0/1 ! videobalance name=colour";
    } else {
        return nullptr;
    }
    GError* error = nullptr;
    // TRUE ghosts the bin's unlinked pads, which gives it the "src" pad that linking and
    // OfferedSizes use.
    GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error)
        g_error_free(error);
    if (bin)
        gst_object_set_name(GST_OBJECT(bin), "CaptureFilter");
    return bin;
}

bool CDShowCamera::Build(CamixSize size)
{
    Teardown();
    m_failed = false;

    GstElement* source = CreateSource();
    GstElement* sizeFilter = MakeElement("capsfilter", "size");
    GstElement* convert = MakeElement("videoconvert", "convert");
    GstElement* format = MakeElement("capsfilter", "format");
    GstElement* sink = MakeElement("appsink", "Grabber");
    GstElement* pipeline = gst_pipeline_new("camera");
    // Elements not yet in a bin are floating; sinking each before the unref frees it instead of
    // leaving a dangling floating reference.
    if (!source || !sizeFilter || !convert || !format || !sink || !pipeline) {
        for (GstElement* element : {source, sizeFilter, convert, format, sink, pipeline})
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        return false;
    }
    // The temporary caps string lives until the end of the full expression, which includes the
    // SetCaps call.
    SetCaps(sizeFilter, ValidSize(size) ? ("video/x-raw,width=" + std::to_string(size.width)
                                           + ",height=" + std::to_string(size.height)).c_str()
                                        : "video/x-raw");
    SetCaps(format, "video/x-raw,format=BGRx");
    // No clock sync and a queue of one buffer with drop: a slow consumer sees only the newest
    // frame, and older ones are discarded.
    g_object_set(sink, "sync", FALSE, "drop", TRUE, "max-buffers", 1u, "emit-signals", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    // The callbacks are captureless lambdas that convert to plain function pointers; the static
    // members return int because the header names no GStreamer enum.
    callbacks.new_sample = [](GstAppSink* appSink, gpointer self) -> GstFlowReturn {
        return static_cast<GstFlowReturn>(OnNewSample(appSink, self));
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);

    // From here the pipeline owns every element, and releasing the pipeline releases them all.
    gst_bin_add_many(GST_BIN(pipeline), source, sizeFilter, convert, format, sink, nullptr);
    m_pipeline = pipeline;
    m_source = source;
    m_colour = nullptr;
    // gst_bin_get_by_name returns a new reference, and the source itself is ref'd to match;
    // Teardown releases either one.
    if (GST_IS_BIN(source))
        m_colour = gst_bin_get_by_name(GST_BIN(source), "colour");
    else if (GST_IS_COLOR_BALANCE(source))
        m_colour = GST_ELEMENT(gst_object_ref(source));
    if (!gst_element_link_many(source, sizeFilter, convert, format, sink, nullptr))
        return false;

    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
    // The handler runs on whichever thread posts the message, so an error is seen without any main
    // loop.
    gst_bus_set_sync_handler(bus, [](GstBus* b, GstMessage* m, gpointer self) -> GstBusSyncReply {
        return static_cast<GstBusSyncReply>(OnBusSync(b, m, self));
    }, this, nullptr);
    gst_object_unref(bus);

    uint64_t framesBefore = 0;
    {
        std::lock_guard lock(m_formatLock);
        m_formatKnown = false;
        m_width = m_height = m_depth = -1;
        // The counter is sampled before PLAYING, so only a frame from this pipeline can satisfy
        // the wait below.
        framesBefore = m_framesTaken;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    // The simulated camera, like a real one, delivers a first (black) frame as soon as it runs.
    if (m_simulatedKind == "appsrc") {
        // BGRx is four bytes per pixel: 640 x 480 gives 1,228,800 bytes.
        const size_t bytes = size_t(m_simulatedSize.width) * size_t(m_simulatedSize.height) * 4;
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_memset(buffer, 0, 0, bytes);
        if (GstElement* frames = gst_bin_get_by_name(GST_BIN(source), "frames")) {
            gst_app_src_push_buffer(GST_APP_SRC(frames), buffer);
            gst_object_unref(frames);
        } else {
            gst_buffer_unref(buffer);
        }
    }

    std::unique_lock lock(m_formatLock);
    // Returns early on the first taken frame, on a bus error, or when Teardown notifies; a frame
    // that arrives without a format does not count as started.
    const bool started = m_formatSignal.wait_for(lock, std::chrono::milliseconds(g_startTimeoutMs.load()),
                                                 [&] { return m_framesTaken > framesBefore || m_failed; });
    // The first frame is in the buffer before the open returns, so no frame of this open arrives after a later one.
    return started && m_formatKnown && !m_failed;
}

void CDShowCamera::Teardown()
{
    // The stream stops before the buffer goes: no frame callback runs once the pipeline is down.
    if (m_pipeline) {
        // NULL state joins the streaming thread, so no sample callback can touch m_frames once the
        // frame slot is closed below.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    if (m_colour)
        gst_object_unref(m_colour);
    if (m_pipeline)
        gst_object_unref(m_pipeline);
    m_pipeline = m_source = m_colour = nullptr;
    m_frames.Close();
    std::lock_guard lock(m_formatLock);
    m_formatKnown = false;
    m_width = m_height = m_depth = -1;
    m_formatSignal.notify_all();
}

// Unlike Teardown, this also drops the device, so Rebuild can no longer reach a real camera
// afterwards.
void CDShowCamera::Close()
{
    Teardown();
    if (m_device)
        gst_object_unref(m_device);
    m_device = nullptr;
}

int CDShowCamera::Width() const
{
    std::lock_guard lock(m_formatLock);
    return m_width;
}

int CDShowCamera::Height() const
{
    std::lock_guard lock(m_formatLock);
    return m_height;
}

int CDShowCamera::Depth() const
{
    std::lock_guard lock(m_formatLock);
    return m_depth;
}

int CDShowCamera::OnNewSample(GstAppSink* sink, void* self)
{
    static_cast<CDShowCamera*>(self)->OnSample(sink);
    return GST_FLOW_OK;
}

void CDShowCamera::OnSample(GstAppSink* sink)
{
    // Runs on the streaming thread; the sample holds its own reference until the unref at the end.
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return;
    {
        std::lock_guard lock(m_formatLock);
        // Only the first sample of a pipeline fixes the format; if the slot cannot open, a later
        // sample tries again.
        if (!m_formatKnown) {
            int width = 0, height = 0;
            const GstStructure* s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
            if (s && gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height)
                && m_frames.Open(width, height, kDepth, /*bottomUp=*/true)) {
                m_width = width;
                m_height = height;
                m_depth = kDepth;
                m_formatKnown = true;
                m_formatSignal.notify_all();
            }
        }
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // A frame of another length than the connected format's never reaches the buffer.
        const bool taken = m_frames.Deliver(map.data, map.size);
        gst_buffer_unmap(buffer, &map);
        // Only frames the slot accepted count, so a wrong-length frame never ends a start or push
        // wait.
        if (taken) {
            std::lock_guard lock(m_formatLock);
            ++m_framesTaken;
            m_formatSignal.notify_all();
        }
    }
    gst_sample_unref(sample);
}

int CDShowCamera::OnBusSync(GstBus*, GstMessage* message, void* self)
{
    static_cast<CDShowCamera*>(self)->OnBusMessage(message);
    // Dropping every message keeps the bus queue from growing, since nothing ever pops it.
    return GST_BUS_DROP;
}

void CDShowCamera::OnBusMessage(GstMessage* message)
{
    // Runs on whatever thread posts: only note the failure and wake the waiters; the host's next call tears down.
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return;
    // Set before taking the lock; the waiters still see it, because the notify below happens under
    // the lock.
    m_failed = true;
    m_frames.Close();
    std::lock_guard lock(m_formatLock);
    // Nothing runs any more: the sizes say so, as after a failed open, so the host stops asking for frames.
    m_formatKnown = false;
    m_width = m_height = m_depth = -1;
    m_formatSignal.notify_all();
}

std::vector<CamixSize> CDShowCamera::OfferedSizes() const
{
    std::vector<CamixSize> sizes;
    if (!m_source)
        return sizes;
    GstPad* pad = gst_element_get_static_pad(m_source, "src");
    if (!pad)
        return sizes;
    GstCaps* caps = gst_pad_query_caps(pad, nullptr);
    gst_object_unref(pad);
    // For an integer range, each common size that fits both ranges is offered: width 320..1280 and
    // height 240..960 give six sizes, from 320 x 240 up to 1280 x 960.
    static constexpr CamixSize kCommon[] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 720},
                                            {1280, 960}, {1600, 1200}, {1920, 1080}, {2592, 1944}};
    for (guint i = 0; caps && i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(s, "video/x-raw"))
            continue;
        int width = 0, height = 0;
        if (gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height)) {
            sizes.push_back({width, height});
            continue;
        }
        const GValue* w = gst_structure_get_value(s, "width");
        const GValue* h = gst_structure_get_value(s, "height");
        if (w && h && GST_VALUE_HOLDS_INT_RANGE(w) && GST_VALUE_HOLDS_INT_RANGE(h)) {
            for (const CamixSize size : kCommon) {
                if (size.width >= gst_value_get_int_range_min(w) && size.width <= gst_value_get_int_range_max(w)
                    && size.height >= gst_value_get_int_range_min(h) && size.height <= gst_value_get_int_range_max(h))
                    sizes.push_back(size);
            }
        }
    }
    if (caps)
        gst_caps_unref(caps);
    // Drops repeated sizes while keeping the order of first appearance, since several caps
    // structures can repeat a size.
    std::vector<CamixSize> unique;
    for (const CamixSize size : sizes)
        if (std::find(unique.begin(), unique.end(), size) == unique.end())
            unique.push_back(size);
    return unique;
}

std::vector<CamixColourControl> CDShowCamera::ColourControls() const
{
    std::vector<CamixColourControl> controls;
    // Empty for a camera whose source is neither a bin with a "colour" element nor a colour
    // balance itself.
    if (!m_colour || !GST_IS_COLOR_BALANCE(m_colour))
        return controls;
    GstColorBalance* balance = GST_COLOR_BALANCE(m_colour);
    for (const GList* item = gst_color_balance_list_channels(balance); item; item = item->next) {
        GstColorBalanceChannel* channel = GST_COLOR_BALANCE_CHANNEL(item->data);
        controls.push_back({channel->label ? channel->label : "", channel->min_value, channel->max_value,
                            gst_color_balance_get_value(balance, channel)});
    }
    return controls;
}

bool CDShowCamera::SetColourControl(const std::string& label, int value)
{
    if (!m_colour || !GST_IS_COLOR_BALANCE(m_colour))
        return false;
    GstColorBalance* balance = GST_COLOR_BALANCE(m_colour);
    for (const GList* item = gst_color_balance_list_channels(balance); item; item = item->next) {
        GstColorBalanceChannel* channel = GST_COLOR_BALANCE_CHANNEL(item->data);
        if (channel->label && label == channel->label) {
            // An out-of-range value is clamped instead of refused: 300 on a channel of -100..100
            // sets 100 and still returns true.
            gst_color_balance_set_value(balance, channel, std::clamp(value, channel->min_value, channel->max_value));
            return true;
        }
    }
    return false;
}

bool CDShowCamera::ReadDimension(CamixSize& size) const
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, (kRegistryRoot + m_modelName).c_str(), KEY_READ) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> bytes;
    // Anything other than exactly two 32-bit values counts as no stored size.
    if (key.QueryBinaryValue(kDimensionValue, bytes) != ERROR_SUCCESS || bytes.size() != 8)
        return false;
    const CamixSize stored{GetInt32(bytes.data()), GetInt32(bytes.data() + 4)};
    if (!ValidSize(stored))
        return false;
    size = stored;
    return true;
}

void CDShowCamera::WriteDimension(CamixSize size) const
{
    // Keeps a -1 x -1 size from a failed open out of the store.
    if (!ValidSize(size))
        return;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, (kRegistryRoot + m_modelName).c_str()) != ERROR_SUCCESS)
        return;
    uint8_t bytes[8];
    PutInt32(bytes, size.width);
    PutInt32(bytes + 4, size.height);
    key.SetBinaryValue(kDimensionValue, bytes, sizeof bytes);
    key.Flush();
}

int CDShowCamera::PushSimulatedFrame(const uint8_t* data, size_t bytes)
{
    // Only "appsrc" is accepted; "stall" and "ball" return 0 without pushing.
    if (!m_pipeline || m_simulatedKind != "appsrc" || !data)
        return 0;
    GstElement* frames = gst_bin_get_by_name(GST_BIN(m_source), "frames");
    if (!frames)
        return 0;
    uint64_t before = 0;
    {
        std::lock_guard lock(m_formatLock);
        before = m_framesTaken;
    }
    // The data is copied into the buffer, so the caller keeps ownership of it.
    GstBuffer* buffer = gst_buffer_new_memdup(data, bytes);
    const GstFlowReturn pushed = gst_app_src_push_buffer(GST_APP_SRC(frames), buffer);
    gst_object_unref(frames);
    if (pushed != GST_FLOW_OK)
        return 0;
    // Bounded for a frame that never comes, generous for a busy machine: it returns as soon as the frame is taken.
    std::unique_lock lock(m_formatLock);
    // A frame whose length differs from the format's is refused by the slot, so the counter never
    // moves; after 10 seconds this returns 0.
    return m_formatSignal.wait_for(lock, std::chrono::seconds(10),
                                   [&] { return m_framesTaken > before || m_failed; }) && !m_failed ? 1 : 0;
}

void CDShowCamera::UnplugSimulated()
{
    if (!m_source)
        return;
    GstElement* frames = gst_bin_get_by_name(GST_BIN(m_source), "frames");
    if (!frames)
        return;
    // Posting an error from the appsrc runs OnBusMessage synchronously on this thread, so the
    // camera reads as failed before this returns.
    GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "the camera was unplugged");
    gst_element_post_message(frames, gst_message_new_error(GST_OBJECT(frames), error, "simulated unplug"));
    g_error_free(error);
    gst_object_unref(frames);
}
