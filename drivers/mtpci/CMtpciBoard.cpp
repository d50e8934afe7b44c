/*
 * Drives a multi-channel frame-grabber board through a vendor library bound by name: Bind loads
 * the library and opens the board, StartUp and ChooseAndSetUp pick a camera-set file, and
 * SetUpChannels stops every grab thread, reconfigures each present channel and starts a fresh
 * thread for it. Each GrabLoop thread polls the board's ring of kFrameBuffers buffers, reads each
 * finished frame into the channel's work buffer, stores it into the channel's view and raises the
 * channel's bit in m_newFrames. Acquire, Snapshot and HandOver serve channel 1 only, clearing its
 * bit and comparing view frame numbers so a frame is not delivered twice as new. Set-ups hold
 * m_setupLock and set m_mode to ACQ_MODE_SETTING_UP, which makes Acquire and Snapshot refuse while
 * buffers are freed; a thread that does not end within kJoinBound is detached and its channel
 * marked lost.
 */
#include "mtpci/CMtpciBoard.h"

#include "common/AcqDriverFiles.h"
#include "common/AcqVendorLibrary.h"
#include "mtpci/MtpciCameraSetList.h"
#include "mtpci/MtpciStrings.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QThread>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

namespace {

using Clock = std::chrono::steady_clock;
// Sleep step of every polling wait in the grab threads, the hand-over wait and the snapshot wait.
constexpr std::chrono::milliseconds kPoll{1};

// An address inside this module, for finding the module's folder.
const void* ModuleAnchor()
{
    // The function's own address lies in this module's code, so dladdr can map it back to the
    // module file.
    return reinterpret_cast<const void*>(&ModuleAnchor);
}

// Keeps this module loaded for good: a grab thread that could not be joined still runs its code.
void PinModule()
{
    Dl_info info{};
    // RTLD_NOLOAD only takes another reference on the module already loaded, and RTLD_NODELETE
    // keeps a later dlclose from unmapping it.
    if (dladdr(ModuleAnchor(), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

uint32_t NewFrameBit(int number)
{
    // Each channel owns one nibble of m_newFrames: channel 3 gives 1 << 8 = 0x100; number must be
    // 1 or more.
    return 1u << (4 * (number - 1));
}

bool OnUiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no UI thread to pump, so the answer is false.
    return application && QThread::currentThread() == application->thread();
}

}  // namespace

// The board library's roles, bound by name; each keeps the ordinal it has in the Windows library.
struct CMtpciBoard::Library
{
    AcqVendorLibrary vendor;
// X-macro of each role with its ordinal; both expansions below use only the name.
#define MTPCI_ROLE_LIST(X)                                                                                            \
    X(1, MTPCI_OpenBoard) X(5, MTPCI_QueryChannel) X(2, MTPCI_ResetChannel) X(72, MTPCI_LoadCameraSet)              \
    X(22, MTPCI_FreeBuffers) X(56, MTPCI_AllocBuffers) X(21, MTPCI_PrepareTransfer) X(71, MTPCI_QueryPrepared)       \
    X(15, MTPCI_StartRing) X(45, MTPCI_StartSingle) X(57, MTPCI_PollRing) X(58, MTPCI_PollSingle)                    \
    X(69, MTPCI_BufferAddress) X(81, MTPCI_ReadImage) X(200, MTPCI_ConvertWide) X(17, MTPCI_StopCapture)             \
    X(3, MTPCI_CloseChannel) X(20, MTPCI_ErrorBits)
// Each role becomes a pointer of its function type, null until Resolve binds it.
#define MTPCI_DECLARE_ROLE(ordinal, name) name##Function name = nullptr;
    MTPCI_ROLE_LIST(MTPCI_DECLARE_ROLE)
#undef MTPCI_DECLARE_ROLE

    bool Resolve()
    {
        if (!vendor.Load(CMtpciBoard::kLibraryName))
            return false;
// Every role's Bind is attempted, and the result is whatever AllBound reports afterwards.
#define MTPCI_BIND_ROLE(ordinal, name) vendor.Bind(name, #name);
        MTPCI_ROLE_LIST(MTPCI_BIND_ROLE)
#undef MTPCI_BIND_ROLE
        return vendor.AllBound();
    }
};

CMtpciBoard::~CMtpciBoard()
{
    // Threads stop first so none is inside a library call while channels close.
    StopAndJoinAll();
    if (!m_library)
        return;
    bool anyLost = false;
    for (int number = 1; number <= kMtpciMaxChannels; ++number) {
        Channel& channel = ChannelOf(number);
        // A lost channel is skipped: its detached thread may still use its buffers and view.
        if (channel.lost) {
            anyLost = true;
            continue;
        }
        CloseChannel(number);
        channel.view.Release();
    }
    // With a thread still running detached in library code, Abandon is called on the vendor
    // wrapper before the Library is deleted.
    if (anyLost)
        m_library->vendor.Abandon();
    delete m_library;
}

bool CMtpciBoard::Bind()
{
    // Once bound, later calls return at once without opening the board again.
    if (m_library)
        return true;
    // The unique_ptr frees the half-loaded library on every failure; m_library takes it only when
    // loading, binding and opening all succeed.
    auto library = std::make_unique<Library>();
    int count = 0;
    if (!library->Resolve() || library->MTPCI_OpenBoard(&count) != 0) {
        // The flag makes the helper return empty text once the user has been told, so the box
        // shows only the first time.
        const std::string text = AcqVendorLibraryMissingOnce(m_libraryMissingTold,
            MtpciString(kTextLibraryMissing), library->vendor.WhatIsMissing(kLibraryName));
        if (!text.empty())
            AfxMessageBox(text.c_str(), MB_OK);
        return false;
    }
    m_library = library.release();
    // A count above kMtpciMaxChannels is cut to it and a negative one becomes 0.
    m_channelCount = std::clamp(count, 0, kMtpciMaxChannels);
    for (int number = 1; number <= kMtpciMaxChannels; ++number) {
        // Channels past the count are neither present nor enabled, so SetUpChannels skips them and
        // StartThread marks them unusable.
        ChannelOf(number).present = number <= m_channelCount;
        ChannelOf(number).enabled = number <= m_channelCount;
    }
    return true;
}

std::string CMtpciBoard::ChooseCameraSet()
{
    FileDialogRequest request;
    request.filter = MtpciString(kTextCameraSetFilter);
    request.defaultExtension = "ini";
    return ChooseFile(request);
}

int CMtpciBoard::StartUp()
{
    if (!Bind())
        return ACQ_FAIL;
    const std::string listFile = AcqSettingsReadPath(ModuleAnchor(), kCameraSetList);
    std::string cameraSet;
    // When the list file gives no camera set, the user picks one; cancelling fails the start-up.
    if (!MtpciReadCameraSetList(listFile, cameraSet)) {
        cameraSet = ChooseCameraSet();
        if (cameraSet.empty())
            return ACQ_FAIL;
    }
    std::error_code error;
    // The error_code overload keeps filesystem errors from throwing; a failed check counts as a
    // missing file.
    if (!cameraSet.empty() && std::filesystem::is_regular_file(cameraSet, error)) {
        SetUpChannels(cameraSet);
        // Written only after the set-up, so the next start-up reuses this file without asking.
        MtpciWriteCameraSetList(AcqSettingsWritePath(ModuleAnchor(), kCameraSetList), cameraSet);
        return ACQ_OK;
    }
    AfxMessageBox(MtpciString(kTextCameraSetMissing) + cameraSet, MB_OK);
    // Deleting the list makes the next start-up ask the user instead of naming the missing file
    // again.
    std::filesystem::remove(listFile, error);
    return ACQ_FAIL;
}

void CMtpciBoard::ChooseAndSetUp()
{
    if (!Bind())
        return;
    const std::string cameraSet = ChooseCameraSet();
    // An empty name means the dialog was cancelled, and the channels keep running as they are.
    if (!cameraSet.empty())
        SetUpChannels(cameraSet);
}

void CMtpciBoard::Release()
{
    std::lock_guard setup(m_setupLock);
    // m_mode stays ACQ_MODE_SETTING_UP after this returns, so Acquire and Snapshot fail until
    // SetUpChannels sets it back to idle.
    m_mode = ACQ_MODE_SETTING_UP;
    StopAndJoinAll();
}

void CMtpciBoard::SetUpChannels(const std::string& cameraSet)
{
    std::lock_guard setup(m_setupLock);
    m_mode = ACQ_MODE_SETTING_UP;
    // Every thread is joined before any channel's buffers are freed by SetUpChannel.
    StopAndJoinAll();
    for (int number = 1; number <= kMtpciMaxChannels; ++number) {
        Channel& channel = ChannelOf(number);
        if (!channel.present || channel.lost)
            continue;
        // A failed channel only shows a message; display is still set and its thread still
        // started.
        if (SetUpChannel(number, cameraSet) < 0)
            AfxMessageBox(MtpciString(kTextSetupFailed), MB_OK);
        channel.display = true;
        StartThread(number);
    }
    m_mode = ACQ_MODE_IDLE;
}

// No grab thread runs (the set-up joined them all).
int CMtpciBoard::SetUpChannel(int number, const std::string& cameraSet)
{
    // Requires a bound library; only SetUpChannels calls this, after Bind succeeded.
    Library& board = *m_library;
    Channel& channel = ChannelOf(number);
    CloseChannel(number);
    // Clearing the bit and the hand-over record keeps a frame of the old configuration from
    // reaching the host.
    m_newFrames &= ~NewFrameBit(number);
    channel.hasFrame = false;
    channel.handedOver = 0;
    channel.handedOverAt = 0;
    // Results: -1 not present, 0 disabled or set up, -10 a library step failed, -20 view init
    // failed, -30 out of memory.
    if (!channel.present)
        return -1;
    if (!channel.enabled)
        return 0;

    MtpciChannelInfo info{};
    MtpciChannelInfo records[kMtpciMaxChannels]{};
    char cameraName[kMtpciCameraNameSize]{};
    uint32_t statusWord = 0;
    int status = board.MTPCI_QueryChannel(number, &info);
    // A channel that asks for a reset is reset and queried once more.
    if (status == kMtpciStatusNeedsReset) {
        board.MTPCI_ResetChannel(number);
        status = board.MTPCI_QueryChannel(number, &info);
    }
    // Each step runs only while all earlier ones returned 0, so status keeps the first failure
    // code.
    if (status == 0)
        status = board.MTPCI_LoadCameraSet(number, cameraSet.c_str(), cameraName, records);
    if (status == 0) {
        // Buffers left by an earlier set-up are freed before new ones are allocated.
        board.MTPCI_FreeBuffers(number);
        status = board.MTPCI_AllocBuffers(number, kFrameBuffers, 0);
    }
    if (status == 0)
        status = board.MTPCI_PrepareTransfer(number);
    if (status == 0)
        status = board.MTPCI_QueryPrepared(number, &statusWord);
    // open is set even on failure, so CloseChannel later frees and closes whatever the library
    // holds.
    channel.open = true;
    if (status != 0) {
        channel.lastStatus = status;
        return -10;
    }
    // LoadCameraSet fills one record per channel; this channel's, at number - 1, replaces what
    // QueryChannel returned.
    info = records[number - 1];
    channel.info = info;

    // What the view holds is what the host is told: 2-byte pixels are converted to grey, three planes are
    // stacked as one grey image of three times the height.
    const int type = info.bytesPerPixel == 3 ? 3 : 1;
    // A planeType of 0 counts as 1; 640 x 480 with planeType 3 gives a 640 x 1440 view.
    const int viewHeight = info.height * std::max(1, info.planeType);
    channel.view.Release();
    // Init reports success as 1; any other value fails the channel.
    if (channel.view.Init(type, info.width, viewHeight, 1) != 1) {
        AfxMessageBox(MtpciFormat(kTextViewInitFailed, number), MB_OK);
        return -20;
    }
    try {
        // size_t arithmetic keeps large frames from overflowing int; 2 bytes at 1024 x 1024 gives
        // 2,097,152 work bytes and 1,048,576 conversion bytes, one per pixel.
        const size_t frameBytes = size_t(info.bytesPerPixel) * size_t(info.width) * size_t(viewHeight);
        channel.work.assign(frameBytes, 0);
        channel.conversion.assign(info.bytesPerPixel == 2 ? frameBytes / 2 : 0, 0);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(MtpciFormat(kTextWorkBufferFailed, number), MB_OK);
        // Releasing the view and closing the channel leaves nothing half set up.
        channel.view.Release();
        CloseChannel(number);
        return -30;
    }
    return 0;
}

void CMtpciBoard::CloseChannel(int number)
{
    Channel& channel = ChannelOf(number);
    if (channel.open) {
        // Buffers are freed before the channel closes; the open flag makes a repeated close only
        // clear the vectors.
        m_library->MTPCI_FreeBuffers(number);
        m_library->MTPCI_CloseChannel(number);
        channel.open = false;
    }
    channel.work.clear();
    // shrink_to_fit gives the memory back instead of keeping the capacity.
    channel.work.shrink_to_fit();
    channel.conversion.clear();
    channel.conversion.shrink_to_fit();
}

void CMtpciBoard::StartThread(int number)
{
    Channel& channel = ChannelOf(number);
    if (!channel.present || !channel.enabled) {
        // No thread runs for such a channel, and RunStateOf reports it unusable.
        channel.runState = kUnusable;
        return;
    }
    int idle = kIdle;
    // Only a channel left idle by StopAndJoinAll gets a thread; any other state returns untouched.
    if (!channel.runState.compare_exchange_strong(idle, kGrabbing))
        return;
    {
        std::lock_guard done(channel.doneLock);
        // finished is cleared before the thread exists, so Join waits for this thread's end rather
        // than an earlier one's.
        channel.finished = false;
    }
    try {
        // Normal priority: raising it needs privileges a user does not have, and every wait is a 1 ms sleep.
        channel.thread = std::thread(&CMtpciBoard::GrabLoop, this, number);
    } catch (const std::system_error&) {
        std::lock_guard done(channel.doneLock);
        // When the thread cannot be created, finished and idle are restored so a later Join or
        // StartThread sees no thread.
        channel.finished = true;
        channel.runState = kIdle;
    }
}

void CMtpciBoard::RequestStop(int number)
{
    Channel& channel = ChannelOf(number);
    int state = channel.runState;
    // A grabbing channel becomes stopping and any other state idle; a failed exchange reloads
    // state, so the choice is made again from the current value.
    while (!channel.runState.compare_exchange_weak(state, state > 0 ? kStopping : kIdle)) {
    }
}

void CMtpciBoard::StopAndJoinAll()
{
    // All stop requests go out first so the threads end side by side, then each is joined within
    // its own bound.
    for (int number = 1; number <= kMtpciMaxChannels; ++number)
        RequestStop(number);
    for (int number = 1; number <= kMtpciMaxChannels; ++number) {
        Channel& channel = ChannelOf(number);
        // A lost channel keeps its state; only a joined one is reset to idle.
        if (Join(channel))
            channel.runState = kIdle;
    }
}

bool CMtpciBoard::Join(Channel& channel)
{
    // No thread, or one already joined or detached, counts as joined.
    if (!channel.thread.joinable())
        return true;
    const auto deadline = Clock::now() + kJoinBound;
    std::unique_lock done(channel.doneLock);
    while (!channel.finished && Clock::now() < deadline) {
        // The lock is released while events run, and the 5 ms wait rechecks the deadline and
        // pending prompts even without a notify.
        done.unlock();
        LetPromptsThrough();
        done.lock();
        channel.doneSignal.wait_for(done, std::chrono::milliseconds(5));
    }
    if (channel.finished) {
        done.unlock();
        // Once finished is seen, the thread has nothing left but to return, so join does not block
        // long.
        channel.thread.join();
        return true;
    }
    done.unlock();
    // The detached thread keeps using this channel and the library; the module is pinned so its
    // code stays mapped.
    channel.thread.detach();
    channel.lost = true;
    PinModule();
    return false;
}

void CMtpciBoard::LetPromptsThrough()
{
    // Events are pumped only when a grab thread waits in Ask and this is the UI thread, which the
    // message-box layer needs to show the box.
    if (m_prompts > 0 && OnUiThread())
        QCoreApplication::processEvents();
}

int CMtpciBoard::Ask(const std::string& text, unsigned type)
{
    // The counter tells waiters on the UI thread to pump events while this box is pending.
    ++m_prompts;
    const int answer = AfxMessageBox(text, type);
    --m_prompts;
    return answer;
}

void CMtpciBoard::GrabLoop(int number)
{
    Library& board = *m_library;
    Channel& channel = ChannelOf(number);
    channel.frames = 0;
    channel.started = Clock::now();
    int buffer = 0;
    // A restarted ring begins at its first buffer, so the index returns to 0; a failure is
    // reported with a message chosen from the channel's flags.
    auto start = [&] {
        const int status = board.MTPCI_StartRing(number);
        if (status != 0) {
            channel.lastStatus = status;
            Ask(!channel.present ? MtpciFormat(kTextBoardNotRecognised, number)
                : !channel.open  ? MtpciFormat(kTextBoardNotOpen, number)
                                 : MtpciFormat(kTextLibraryError, number, status),
                MB_OK);
        }
        buffer = 0;
        return status == 0;
    };
    auto endLoop = [&](int state) {
        int grabbing = kGrabbing;
        // Only a grabbing state is replaced, so a stop request that came first is not overwritten.
        channel.runState.compare_exchange_strong(grabbing, state);
    };
    // A failed first start is only reported; the first poll then decides how the loop goes.
    start();
    while (channel.runState > 0) {
        int status = 0;
        switch (WaitForBuffer(number, buffer, status)) {
        case Wait::Done: {
            const uint8_t* address = nullptr;
            // A nonzero status skips the copy, and the ring index still advances.
            status = board.MTPCI_BufferAddress(number, buffer, &address);
            if (status != 0) {
                channel.lastStatus = status;
                Ask(MtpciFormat(kTextLibraryError, number, status), MB_OK);
            } else {
                CopyFrame(number, buffer);
            }
            // With 4 buffers the order is 0, 1, 2, 3, 0.
            buffer = (buffer + 1) % kFrameBuffers;
            break;
        }
        case Wait::Idle:
            std::this_thread::sleep_for(kPoll);
            // An idle poll result ends the thread and marks the channel unusable.
            endLoop(kUnusable);
            break;
        case Wait::DmaError:
            Ask(MtpciFormat(kTextDmaError, number), MB_OK);
            // Yes ends the thread with kStoppedOnDmaError; No stops the capture and restarts the
            // ring from buffer 0.
            if (Ask(MtpciFormat(kTextStopThreadQuestion, number), MB_YESNO) == IDYES) {
                endLoop(kStoppedOnDmaError);
            } else {
                board.MTPCI_StopCapture(number);
                start();
            }
            break;
        case Wait::Stopped:
            break;
        case Wait::LibraryError:
            channel.lastStatus = status;
            Ask(MtpciFormat(kTextLibraryError, number, status), MB_OK);
            board.MTPCI_StopCapture(number);
            // A board that cannot even restart (unplugged) is not asked again and again.
            if (!start())
                endLoop(kUnusable);
            break;
        }
    }
    // Capture is stopped whichever way the loop was left.
    board.MTPCI_StopCapture(number);
    int state = channel.runState;
    // A plain end or stop request leaves idle; unusable and DMA-stopped states stay, so RunStateOf
    // shows why the thread ended.
    if (state == kGrabbing || state == kStopping)
        channel.runState.compare_exchange_strong(state, kIdle);
    std::lock_guard done(channel.doneLock);
    // finished is set last under the lock, so Join sees it only after the thread is done with the
    // channel.
    channel.finished = true;
    channel.doneSignal.notify_all();
}

CMtpciBoard::Wait CMtpciBoard::WaitForBuffer(int number, int buffer, int& status)
{
    Library& board = *m_library;
    Channel& channel = ChannelOf(number);
    // Any stop request leaves the loop, reported as Stopped.
    while (channel.runState == kGrabbing) {
        const int state = board.MTPCI_PollRing(number, buffer);
        switch (state) {
        case kMtpciTransferDone: return Wait::Done;
        case kMtpciTransferDmaError: return Wait::DmaError;
        case kMtpciTransferIdle: return Wait::Idle;
        case kMtpciTransferRunning:
        case kMtpciTransferQueued: {
            uint32_t bits = 0;
            // While a transfer runs or waits, the error bits are read on every poll so a DMA error
            // shows without waiting for the transfer to finish.
            if (board.MTPCI_ErrorBits(number, &bits) == 0 && (bits & kMtpciDmaErrorMask))
                return Wait::DmaError;
            std::this_thread::sleep_for(kPoll);
            break;
        }
        // Any other poll result is taken as a library error code and passed out through status.
        default: status = state; return Wait::LibraryError;
        }
    }
    return Wait::Stopped;
}

void CMtpciBoard::CopyFrame(int number, int buffer)
{
    Library& board = *m_library;
    Channel& channel = ChannelOf(number);
    ++channel.frames;
    const MtpciChannelInfo& info = channel.info;
    // One read for joined fields, three for a three-plane image, two for interlaced fields, else
    // one; each part is read into the work buffer.
    const int parts = info.joinFields ? 1 : info.planeType == 3 ? 3 : info.interlaced ? 2 : 1;
    for (int part = 0; part < parts; ++part) {
        const int status = board.MTPCI_ReadImage(number, buffer, part, parts, channel.work.data(),
                                                 uint32_t(channel.work.size()));
        if (status != 0) {
            channel.lastStatus = status;
            Ask(MtpciFormat(kTextLibraryError, number, status), MB_OK);
            // A failed read drops this frame: nothing is stored and no bit is raised.
            return;
        }
    }
    if (channel.display) {
        const uint8_t* frame = channel.work.data();
        if (info.bytesPerPixel == 2) {
            // ConvertWide writes one grey byte per pixel into the conversion buffer from the
            // 2-byte work data.
            board.MTPCI_ConvertWide(channel.work.data(), channel.conversion.data(),
                                    uint32_t(channel.conversion.size()));
            frame = channel.conversion.data();
        }
        LetHostTakeFrame(number);
        // Store reports success as 1; the bit is raised only after the store.
        if (channel.view.Store(frame, 0) == 1) {
            channel.hasFrame = true;
            m_newFrames |= NewFrameBit(number);
        }
    }
    std::this_thread::sleep_for(kPoll);
}

// A grab thread that polled late finds several finished buffers in the ring and reads them one right after the
// other, faster than the host takes them; storing each over the last would lose all but the newest although the
// host keeps up with the board. So channel 1's thread gives a host that is taking frames a few milliseconds to take
// the frame it holds (the board's ring keeps the next frames meanwhile), in the 1 ms sleeps of every wait here.
// A host that took nothing lately (no live display) is not waited for.
void CMtpciBoard::LetHostTakeFrame(int number)
{
    if (number != 1)
        return;
    Channel& channel = ChannelOf(number);
    const auto deadline = Clock::now() + kHandOverWait;
    // Waits while the host has not cleared the bit, the channel still grabs, kHandOverWait has not
    // passed and the host took a frame within kHostPolling; a take 100 ms ago waits up to 8 ms,
    // one 300 ms ago not at all.
    while ((m_newFrames & NewFrameBit(number)) && channel.runState == kGrabbing && Clock::now() < deadline
           && Clock::now() - Clock::time_point(Clock::duration(channel.handedOverAt.load())) < kHostPolling)
        std::this_thread::sleep_for(kPoll);
}

int CMtpciBoard::Acquire(BITMAPINFOHEADER* dib)
{
    // Refuses during a set-up and after Release.
    if (m_mode == ACQ_MODE_SETTING_UP)
        return ACQ_FAIL;
    // fetch_and clears channel 1's bit and tests its old value in one step, so one raised bit
    // gives at most one hand-over.
    if (m_channelCount < 1 || !(m_newFrames.fetch_and(~NewFrameBit(1)) & NewFrameBit(1)))
        return ACQ_NO_NEW_FRAME;
    return HandOver(dib, true);
}

// The newest frame, taken by Acquire or not; before the first frame of a set-up it waits a bounded time for one.
int CMtpciBoard::Snapshot(BITMAPINFOHEADER* dib)
{
    const auto deadline = Clock::now() + kSnapshotBound;
    Channel& channel = ChannelOf(1);
    while (m_mode != ACQ_MODE_SETTING_UP && m_channelCount >= 1) {
        if (channel.hasFrame) {
            // Clearing the bit keeps the next Acquire from counting this frame as new.
            m_newFrames &= ~NewFrameBit(1);
            return HandOver(dib, false);
        }
        if (Clock::now() >= deadline)
            break;
        LetPromptsThrough();
        std::this_thread::sleep_for(kPoll);
    }
    return ACQ_FAIL;
}

int CMtpciBoard::HandOver(BITMAPINFOHEADER* dib, bool newOnly)
{
    Channel& channel = ChannelOf(1);
    uint64_t number = 0;
    // CopyTo fills the host's DIB and reports the view's number of the copied frame.
    if (!channel.view.CopyTo(0, dib, &number))
        return ACQ_FAIL;
    // The grab thread raises the new-frame bit after its store: a copy made between the two took the frame the
    // bit then announces, which must not be handed over a second time.
    const uint64_t before = channel.handedOver.exchange(number);
    channel.handedOverAt = Clock::now().time_since_epoch().count();
    // With before 17 and number 17 Acquire gets ACQ_NO_NEW_FRAME, while Snapshot still gets
    // ACQ_OK.
    return newOnly && before == number ? ACQ_NO_NEW_FRAME : ACQ_OK;
}

int CMtpciBoard::Width() const
{
    return m_channels[0].view.Width();
}

int CMtpciBoard::Height() const
{
    return m_channels[0].view.FrameHeight();
}

int CMtpciBoard::Depth() const
{
    // The view type is bytes per pixel: type 1 gives 8 bits and type 3 gives 24.
    return m_channels[0].view.Type() * 8;
}

int CMtpciBoard::RunStateOf(int channel) const
{
    // A channel number outside 1 to kMtpciMaxChannels is reported unusable.
    return channel >= 1 && channel <= kMtpciMaxChannels ? m_channels[channel - 1].runState.load() : kUnusable;
}
