/*
 * Exercises the companion mailbox: it takes named messages and copy-data blocks from companion
 * programs over a local peer bus and turns them into window actions, calibrations and documents,
 * and it sends messages out to companions. Each fixture test builds a real main frame, document
 * registry, codec and calibration list under temporary runtime and config folders. The program's
 * bus listens under a fixed identity, and a RecordingHost logs every window-side callback as a
 * string. Tests send from a second bus on the same thread and then call Settle so deferred work
 * runs; ThreadedSender sends from its own QThread when the sender must block while the UI thread
 * keeps running. TestPeer plays the receiving companion for outgoing traffic, and shared-memory
 * objects are created or damaged directly to feed the TLV and pore-scan hand-overs.
 */
#include "peers/CompanionMailbox.h"

#include "peers/CompanionHost.h"
#include "peers/CompanionMessages.h"
#include "peers/CompanionTempFolder.h"
#include "peers/tests/CompanionTestSupport.h"

#include "core/CCalibrationList.h"
#include "core/CVistrelApp.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "document/DocumentStrings.h"
#include "frame/CMainFrame.h"
#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "qvimage/CQvImage.h"
#include "profile/CAppProfile.h"
#include "profile/Registry.h"
#include "qvcodec/CQvImageCodec.h"
#include "testing/FifoWatchdog.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/StalledRead.h"
#include "ui/WorkOffUiThread.h"
#include "view/CVistrelView.h"
#include "winmsg/LocalPeerBus.h"
#include "winmsg/NamedMapping.h"
#include "winmsg/PeerFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocalServer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace companion;
using namespace peertest;
using testing_support::MessageBoxes;
using testing_support::StalledRead;

namespace {

// The program bus listens under this identity, and every send in these tests, threaded or not, is
// addressed to it.
constexpr char kProgramIdentity[] = "vistrel-under-test";

// How long an answer that must come may take on a busy machine; a healthy one comes at once.
constexpr int kAnswerBoundMs = 20000;

// Spins the event loop in slices of at most 20 ms until the predicate holds or the time is up. It
// then checks the predicate once more, so a condition that became true during the last slice still
// counts. It returns false only if the predicate is still false after the timeout.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kAnswerBoundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The window side of the program, recorded; documents and calibrations are the real ones of the fixture.
class RecordingHost : public ICompanionHost
{
public:
    // Holds references rather than copies, so the fixture's own registry and calibration list act
    // as the program's.
    RecordingHost(DocumentRegistry& documents, CCalibrationList& calibrations)
        : m_documents(documents), m_calibrations(calibrations)
    {
    }
    DocumentRegistry* Documents() override { return &m_documents; }
    CCalibrationList& Calibrations() override { return m_calibrations; }
    // Starting the tiling tool searches below this folder. The default names a folder that does
    // not exist, so a start fails unless a test sets a real one.
    std::string ProgramFolder() override { return programFolder; }
    void RefillCalibrationBoxes() override { calls.push_back("refill"); }
    void RaiseMainWindow() override { calls.push_back("raise"); }
    // The command is logged as its number; for example, a TLV show request with lParam 3 is
    // expected as "show 3".
    void ShowMainWindow(int command) override { calls.push_back("show " + std::to_string(command)); }
    void RequestQuit() override { calls.push_back("quit"); }
    void ReinstallDrivers(bool onlyWhenNoneSelected) override
    {
        calls.push_back(onlyWhenNoneSelected ? "install when none selected" : "install");
    }
    // Logs the id first and then runs onCommand if one is set. This lets a test make a command
    // show a message box, as the real window would.
    void ExecuteCommand(UINT id) override
    {
        calls.push_back("command " + std::to_string(id));
        if (onCommand)
            onCommand();
    }

    // Each host callback appends exactly one string, in call order. Tests compare the whole
    // vector, so an extra or a missing call fails.
    std::vector<std::string> calls;
    std::string programFolder = "/nonexistent/";
    std::function<void()> onCommand;

private:
    DocumentRegistry& m_documents;
    CCalibrationList& m_calibrations;
};

// A companion program: listens under an identity and keeps what arrives.
struct TestPeer : QObject
{
    // One registered message as it arrived: its two parameters and its optional attachment.
    struct Message
    {
        QString name;
        qint64 wParam = 0;
        qint64 lParam = 0;
        QByteArray attachment;
    };
    // One copy-data block: its code, its bytes and the identity of the program that sent it.
    struct Copy
    {
        quint32 code = 0;
        QByteArray bytes;
        QString sender;
    };

    // Every message and block is answered with 1, so a sender sees it as delivered. onMessage runs
    // before the message is stored, which lets a hook inspect shared state, such as a mapping, at
    // the moment the message arrives.
    explicit TestPeer(const QString& identity)
    {
        EXPECT_TRUE(bus.Listen(identity));
        connect(&bus, &PeerBus::registeredMessage, this,
                [this](const QString& name, qint64 w, qint64 l, const QByteArray& attachment) {
                    if (onMessage)
                        onMessage(name);
                    messages.push_back({name, w, l, attachment});
                    bus.SetReply(1);
                });
        connect(&bus, &PeerBus::copyData, this, [this](quint32 code, const QByteArray& bytes, const QString& sender) {
            copies.push_back({code, bytes, sender});
            bus.SetReply(1);
        });
    }

    LocalPeerBus bus;
    std::vector<Message> messages;
    std::vector<Copy> copies;
    // Optional hook; it is called with the message name each time a registered message arrives.
    std::function<void(const QString&)> onMessage;
};

// A companion on a thread of its own: its send waits there while the program's UI thread (the test's) runs, as
// between two programs.
class ThreadedSender
{
public:
    // Joins the worker thread so that the lambda writing m_reply and m_answered never outlives
    // this object.
    ~ThreadedSender()
    {
        if (m_thread)
            m_thread->wait();
    }
    // Sends from the worker thread and returns at once; Answered turns true once the reply, or the
    // timeout, comes back.
    void Send(const char* name, qint64 w, qint64 l, const QByteArray& attachment = {})
    {
        Start([=](LocalPeerBus& bus) {
            return bus.SendMessage(QString::fromLatin1(kProgramIdentity), QString::fromLatin1(name), w, l,
                                   kAnswerBoundMs, attachment);
        });
    }
    // Same as Send, but for a copy-data block carrying a code.
    void Copy(quint32 code, const QByteArray& bytes)
    {
        Start([=](LocalPeerBus& bus) {
            return bus.SendCopyData(QString::fromLatin1(kProgramIdentity), code, bytes, kAnswerBoundMs);
        });
    }
    bool Answered() const { return m_answered; }
    // The answer, once Answered().
    PeerReply Reply() const { return m_reply; }

private:
    // The worker writes the reply before it sets the atomic flag. A thread that reads Answered as
    // true therefore also sees the completed reply.
    void Start(std::function<PeerReply(LocalPeerBus&)> send)
    {
        // A QThread: the socket's notifiers need the event dispatcher it starts with.
        m_thread.reset(QThread::create([this, send = std::move(send)] {
            LocalPeerBus bus;
            m_reply = send(bus);
            m_answered = true;
        }));
        m_thread->start();
    }

    std::unique_ptr<QThread> m_thread;
    // Atomic because the UI thread polls this flag while the worker thread sets it.
    std::atomic<bool> m_answered{false};
    PeerReply m_reply;
};

class CompanionMailboxTest : public ::testing::Test
{
protected:
    // XDG_RUNTIME_DIR and XDG_CONFIG_HOME are pointed at fresh folders before the store is
    // reloaded, so runtime files and settings never carry over between tests. Setup order matters:
    // the host needs the registry, and the bus must be listening before the mailbox is built on
    // it. The tiling poll interval drops to 10 ms, so waiting for a tiling window that never shows
    // takes about half a second.
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid() && config.isValid() && files.isValid());
        setenv("XDG_RUNTIME_DIR", runtime.path().toUtf8().constData(), 1);
        setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
        RegReloadStore();
        codec.Install(files.path().toUtf8().constData());
        MainFrameOptions options;
        options.profile = &profile;
        options.programFolder = "/opt/vistrel";
        frame = std::make_unique<CMainFrame>(options);
        frame->resize(1000, 800);
        frame->show();
        registry = std::make_unique<DocumentRegistry>(&codec);
        registry->AttachMainFrame(frame.get());
        // New-image titles count from 0 in each test; for example, the new-document test expects
        // the suffix "-0".
        CVistrelDoc::ResetCascadeCounter();
        host = std::make_unique<RecordingHost>(*registry, calibrations);
        ASSERT_TRUE(programBus.Listen(QString::fromLatin1(kProgramIdentity)));
        mailbox = std::make_unique<CompanionMailbox>(programBus, *host);
        mailbox->SetTilingPollInterval(10);
        // Message boxes go to the recorder instead of the screen, and the record is emptied so
        // each test counts only its own boxes.
        MessageBoxes().Install();
        MessageBoxes().Reset();
        // A companion killed mid-way leaves its names behind; they are machine-wide, so clear them for this test.
        for (const char* name : {kTlvUnitsPerPixelMapping, kTlvImagePathMapping, kPoreScanCalibrationMapping,
                                 kPoreScanImageMapping})
            ::shm_unlink(NamedMapping::ObjectName(name).c_str());
    }
    // The mailbox goes first, before the registry and frame its host works with. Deferred deletes
    // are then flushed, so widgets queued with deleteLater are gone before the next test, and the
    // store is reloaded.
    void TearDown() override
    {
        MessageBoxes().Reset();
        mailbox.reset();
        registry.reset();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegReloadStore();
    }

    // A send and what the program does after its answer.
    PeerReply Send(const char* name, qint64 w = 0, qint64 l = 0, const QByteArray& attachment = {})
    {
        // The reply is taken first and Settle runs afterwards. Assertions therefore see both the
        // answer and whatever the mailbox did after answering.
        const PeerReply reply = sender.SendMessage(QString::fromLatin1(kProgramIdentity), QString::fromLatin1(name), w,
                                                   l, kAnswerBoundMs, attachment);
        Settle();
        return reply;
    }
    // Same as Send, but for a copy-data block; the string's bytes are sent unchanged, including
    // any zero bytes.
    PeerReply Copy(quint32 code, const std::string& bytes)
    {
        const PeerReply reply = sender.SendCopyData(QString::fromLatin1(kProgramIdentity), code,
                                                    QByteArray::fromStdString(bytes), kAnswerBoundMs);
        Settle();
        return reply;
    }
    // Runs what the mailbox put off until after its answer.
    static void Settle()
    {
        // Several passes of processEvents, so that work posted by the first pass's work also runs
        // before the test checks.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Writes a 4 by 3 picture of one colour into the fixture's file folder. Tests check for width
    // 4 to know this picture is the one that was read.
    std::string WritePng(const char* name, QRgb colour)
    {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = files.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path.toStdString();
    }
    // Writes a bitmap file built from default DIB fields; when it is read back, tests expect width
    // 3.
    std::string WriteBmp(const std::string& path)
    {
        std::ofstream(path, std::ios::binary) << BitmapFile(PackedDibBytes(DibFields{}, 0), 54);
        return path;
    }
    size_t DocumentCount() const { return registry->Documents().size(); }
    // For example, if the localized new-image string were "Image", n = 0 would give "Image-0".
    static std::string NewImageTitle(int n) { return DocumentString(docstr::IDS_NEW_IMAGE) + "-" + std::to_string(n); }

    // Each temporary folder is removed with the fixture: runtime and config back the XDG
    // variables, and files holds the pictures the tests write.
    QTemporaryDir runtime, config, files;
    CAppProfile profile;
    CQvImageCodec codec;
    CCalibrationList calibrations;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<DocumentRegistry> registry;
    std::unique_ptr<RecordingHost> host;
    // programBus is the program's end, the one the mailbox is attached to; sender is the
    // companion's end used by Send and Copy.
    LocalPeerBus programBus;
    LocalPeerBus sender;
    std::unique_ptr<CompanionMailbox> mailbox;
};

}  // namespace

TEST_F(CompanionMailboxTest, MessagesWithoutPayloadActOnTheWindowAndTheDrivers)
{
    // Each row is a message with no attachment, the single host call it must cause (or none) and
    // the result the sender must get.
    const struct
    {
        const char* name;
        qint64 wParam, lParam;
        const char* call;  // null: nothing happens
        qint64 result;
    } cases[] = {
        {kVideoRecorderFinished, 0, 0, "install", 1},
        {kExternalCapture, 0, 0, "command 1249", 1},
        {kFromAutoMeasure, 0, 0, "install when none selected", 1},
        {kFromFurtherApplication, 0, 0, "install when none selected", 1},
        {kTlvCommand, kTlvQuit, 0, "quit", 1},
        {kTlvCommand, kTlvShowWindow, 3, "show 3", 1},
        {kTlvCommand, 7, 0, nullptr, 1},
        {kAliveResponse, 0, 0, nullptr, 0},
        {"Somebody Else's Message", 0, 0, nullptr, 0},
    };
    // Calls are cleared per row, so each row's expected vector holds only what that message
    // caused. TLV sub-command 7 is still answered 1 but does nothing, while the alive response and
    // a foreign name are answered 0.
    for (const auto& c : cases) {
        host->calls.clear();
        const PeerReply reply = Send(c.name, c.wParam, c.lParam);
        EXPECT_TRUE(reply.delivered) << c.name;
        EXPECT_EQ(reply.result, c.result) << c.name;
        EXPECT_EQ(host->calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.name;
    }
    // None of these messages opens a document.
    EXPECT_EQ(DocumentCount(), 0u);
}

TEST(CompanionShowCommand, ShowCommandsSetTheWindowState)
{
    QWidget window;
    window.resize(200, 100);
    // The calls run in order on one window, so each starts from the state the previous one left.
    // The checks show that 5 makes the window visible, 3 maximizes it, 6 minimizes it, 9 leaves it
    // neither minimized nor maximized, and 0 hides it.
    ApplyShowCommand(window, 5);
    EXPECT_TRUE(window.isVisible());
    ApplyShowCommand(window, 3);
    EXPECT_TRUE(window.isMaximized());
    ApplyShowCommand(window, 6);
    EXPECT_TRUE(window.isMinimized());
    ApplyShowCommand(window, 9);
    EXPECT_FALSE(window.isMinimized() || window.isMaximized());
    ApplyShowCommand(window, 0);
    EXPECT_TRUE(window.isHidden());
}

TEST_F(CompanionMailboxTest, TlvOpenReadsPathAndCalibrationFromSharedMemory)
{
    const std::string path = WritePng("tlv.png", qRgb(1, 2, 3));
    NamedMapping units, image;
    ASSERT_TRUE(units.Create(kTlvUnitsPerPixelMapping, kTlvUnitsPerPixelView));
    ASSERT_TRUE(image.Create(kTlvImagePathMapping, kTlvImagePathView));
    const double upp = 0.125;
    ASSERT_TRUE(units.Write(0, &upp, sizeof upp));
    ASSERT_TRUE(image.Write(0, path.c_str(), path.size() + 1));

    // The unit travels in lParam. The open must load the file, and the current calibration must
    // become the temporary one: 0.125 units per pixel, magnification -1 and millimetres. No saved
    // item is added, and the host is asked once to refill its calibration boxes.
    const PeerReply reply = Send(kTlvCommand, kTlvOpenWithCalibration, UNIT_MILLIMETER);
    EXPECT_EQ(reply.result, 1);
    ASSERT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(registry->Documents()[0]->GetPathName(), path);
    const CCalibKeeper& current = *calibrations.GetCurrentCalibration();
    EXPECT_EQ(current.GetName(), CCalibrationList::kTemporaryName);
    EXPECT_DOUBLE_EQ(current.GetUnitsPerPixel(), 0.125);
    EXPECT_DOUBLE_EQ(current.GetMagnification(), -1.0);
    EXPECT_EQ(current.GetUnit(), UNIT_MILLIMETER);
    EXPECT_TRUE(calibrations.GetItems().empty());
    EXPECT_EQ(host->calls, std::vector<std::string>{"refill"});

    // An empty path sets the calibration alone.
    ASSERT_TRUE(image.Write(0, std::string(image.size(), '\0').data(), image.size()));
    // The units mapping still holds 0.125; only the unit changes, to micrometres, and the document
    // count stays at 1.
    Send(kTlvCommand, kTlvOpenWithCalibration, UNIT_MICROMETER);
    EXPECT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(calibrations.GetCurrentCalibration()->GetUnit(), UNIT_MICROMETER);
}

TEST_F(CompanionMailboxTest, TlvOpenWithMissingOrDamagedSharedMemoryChangesNothing)
{
    const std::string path = WritePng("tlv.png", qRgb(1, 2, 3));
    const double good = 0.5;
    const double negative = -1.0;
    const struct
    {
        const char* what;
        size_t unitsBytes;  // 0: no mapping
        double units;
        size_t pathBytes;  // 0: no mapping
        bool terminated;
        qint64 unit;
    } cases[] = {
        {"no units mapping", 0, good, kTlvImagePathView, true, 2},
        {"units mapping too short", 4, good, kTlvImagePathView, true, 2},
        {"no path mapping", kTlvUnitsPerPixelView, good, 0, true, 2},
        {"path without terminator", kTlvUnitsPerPixelView, good, kTlvImagePathView, false, 2},
        {"units per pixel below 0", kTlvUnitsPerPixelView, negative, kTlvImagePathView, true, 2},
        {"unit out of range", kTlvUnitsPerPixelView, good, kTlvImagePathView, true, 8},
    };
    // Every case is still answered 1, yet none may open a document, name the current calibration
    // or call the host.
    for (const auto& c : cases) {
        NamedMapping units, image;
        if (c.unitsBytes) {
            ASSERT_TRUE(units.Create(kTlvUnitsPerPixelMapping, c.unitsBytes));
            // A 4-byte units object receives only the first 4 bytes of the double, so the reader
            // finds the block shorter than a double.
            ASSERT_TRUE(units.Write(0, &c.units, std::min(sizeof c.units, c.unitsBytes)));
        }
        if (c.pathBytes) {
            ASSERT_TRUE(image.Create(kTlvImagePathMapping, c.pathBytes));
            // The whole path view is filled with 'a' first. Only in terminated cases is the real
            // path, with its zero, written over the start, so the unterminated case has no zero
            // anywhere in the view.
            ASSERT_TRUE(image.Write(0, std::string(c.pathBytes, 'a').data(), c.pathBytes));
            if (c.terminated) {
                ASSERT_TRUE(image.Write(0, path.c_str(), path.size() + 1));
            }
        }
        host->calls.clear();
        EXPECT_EQ(Send(kTlvCommand, kTlvOpenWithCalibration, c.unit).result, 1) << c.what;
        EXPECT_EQ(DocumentCount(), 0u) << c.what;
        EXPECT_EQ(calibrations.GetCurrentCalibration()->GetName(), "") << c.what;
        EXPECT_TRUE(host->calls.empty()) << c.what;
    }
}

// Anyone may create a shared-memory name first: what another user made, or what others may write, is not believed.
TEST_F(CompanionMailboxTest, TlvOpenIgnoresMappingsOthersCouldHaveWritten)
{
    // The picture exists and is readable, so only the ownership and mode checks on the mappings
    // can keep it from opening.
    const std::string planted = WritePng("planted.png", qRgb(9, 9, 9));
    const struct
    {
        const char* what;
        bool otherOwner;
        mode_t mode;
    } cases[] = {
        {"another user's mappings", true, 0600},
        {"mappings others may write", false, 0666},
    };
    for (const auto& c : cases) {
        std::vector<int> held;
        bool handedToOtherUser = true;
        for (const auto& [name, bytes] : {std::pair{kTlvUnitsPerPixelMapping, std::string("\0\0\0\0\0\0\xF0?", 8)},
                                           std::pair{kTlvImagePathMapping, planted + '\0'}}) {
            // O_EXCL ensures the test itself creates each object, with the contents and mode it
            // then sets; the mailbox must reject them on ownership or mode, not on content.
            const int fd = ::shm_open(NamedMapping::ObjectName(name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0) << c.what;
            held.push_back(fd);
            ASSERT_EQ(::ftruncate(fd, 4096), 0);
            ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
            ASSERT_EQ(::fchmod(fd, c.mode), 0);
            // Changing the owner needs privileges the run may lack. When fchown fails, the send is
            // skipped instead of failing the case.
            if (c.otherOwner)
                handedToOtherUser = handedToOtherUser && ::fchown(fd, 65534, 65534) == 0;
        }
        if (handedToOtherUser) {
            EXPECT_EQ(Send(kTlvCommand, kTlvOpenWithCalibration, UNIT_MILLIMETER).result, 1) << c.what;
            EXPECT_EQ(DocumentCount(), 0u) << c.what;
            EXPECT_EQ(calibrations.GetCurrentCalibration()->GetName(), "") << c.what;
        }
        // Closing and unlinking both names at the end of each case lets the next case's exclusive
        // create succeed.
        for (const int fd : held)
            ::close(fd);
        for (const char* name : {kTlvUnitsPerPixelMapping, kTlvImagePathMapping})
            ::shm_unlink(NamedMapping::ObjectName(name).c_str());
    }
}

// A companion that shrinks its mappings while the program reads them costs the request, never the program.
TEST_F(CompanionMailboxTest, TlvMappingsShrinkingUnderTheReaderAreRefusedNotAFault)
{
    // The mappings are first created at full size; the test then reopens the same objects by name
    // to truncate them behind NamedMapping's back.
    NamedMapping units, image;
    ASSERT_TRUE(units.Create(kTlvUnitsPerPixelMapping, kTlvUnitsPerPixelView));
    ASSERT_TRUE(image.Create(kTlvImagePathMapping, kTlvImagePathView));
    const double upp = 0.125;
    const std::string unitsBlock(reinterpret_cast<const char*>(&upp), sizeof upp);

    // Shrunk before the program looks: refused.
    ASSERT_TRUE(units.Write(0, unitsBlock.data(), unitsBlock.size()));
    const int unitsFd = ::shm_open(NamedMapping::ObjectName(kTlvUnitsPerPixelMapping).c_str(), O_RDWR, 0);
    const int pathFd = ::shm_open(NamedMapping::ObjectName(kTlvImagePathMapping).c_str(), O_RDWR, 0);
    ASSERT_GE(unitsFd, 0);
    ASSERT_GE(pathFd, 0);
    // The path object is cut to 16 bytes, all 'a'. No zero lies within the block, so the request
    // is answered but opens nothing.
    ASSERT_EQ(::ftruncate(pathFd, 16), 0);
    ASSERT_EQ(::pwrite(pathFd, std::string(16, 'a').data(), 16, 0), 16);
    EXPECT_EQ(Send(kTlvCommand, kTlvOpenWithCalibration, UNIT_MILLIMETER).result, 1);
    EXPECT_EQ(DocumentCount(), 0u) << "a path without its end within the block";

    // Shrunk and grown again, over and over, while the program reads (grown back zeroed: an empty path, the
    // calibration alone).
    std::atomic<bool> stop{false};
    // The loop keeps truncating both objects to zero and growing them back, then rewrites the
    // units. Each read by the program may therefore meet an object that is empty, zeroed or
    // complete.
    std::thread companion([&] {
        while (!stop.load()) {
            (void)::ftruncate(pathFd, 0);
            (void)::ftruncate(pathFd, static_cast<off_t>(kTlvImagePathView));
            (void)::ftruncate(unitsFd, 0);
            (void)::ftruncate(unitsFd, static_cast<off_t>(kTlvUnitsPerPixelView));
            (void)::pwrite(unitsFd, unitsBlock.data(), unitsBlock.size(), 0);
        }
    });
    // Each of the 500 racing sends must still be answered 1; a read of a shrunken object must not
    // fail the program.
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(Send(kTlvCommand, kTlvOpenWithCalibration, UNIT_MILLIMETER).result, 1);
    stop = true;
    companion.join();
    ::close(unitsFd);
    ::close(pathFd);
    // What was taken was whole: the companion's calibration, or nothing.
    EXPECT_EQ(DocumentCount(), 0u);
    // Either some read saw a whole units block, and the temporary calibration must then hold
    // exactly 0.125, or none did and the calibration stays unnamed.
    const CCalibKeeper& current = *calibrations.GetCurrentCalibration();
    if (current.GetName() == CCalibrationList::kTemporaryName)
        EXPECT_DOUBLE_EQ(current.GetUnitsPerPixel(), 0.125);
    else
        EXPECT_EQ(current.GetName(), "");
}

TEST_F(CompanionMailboxTest, NewDocFileBecomesANewImageAndIsDeleted)
{
    // The rfind at position 0 is a prefix test: the companion temp folder must lie inside the peer
    // folder.
    const std::string folder = CompanionTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.rfind(PeerFolder().toStdString(), 0), 0u);
    const std::string path = WriteBmp(folder + kNewDocFileName);
    EXPECT_EQ(Send(kNewDocFromFile).result, 1);
    ASSERT_EQ(DocumentCount(), 1u);
    CVistrelDoc* doc = registry->Documents()[0];
    EXPECT_EQ(doc->GetTitle(), NewImageTitle(0));
    EXPECT_EQ(doc->GetImage().GetWidth(), 3);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    // A damaged file makes nothing and is still removed; a missing one makes nothing.
    std::ofstream(path, std::ios::binary) << BitmapFile(PackedDibBytes(DibFields{}, 0), 54).substr(0, 60);
    // A bitmap cut to 60 bytes is answered 0 and is still deleted. The next send therefore finds
    // no file and is also answered 0, and the count stays at one document.
    EXPECT_EQ(Send(kNewDocFromFile).result, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(Send(kNewDocFromFile).result, 0);
    EXPECT_EQ(DocumentCount(), 1u);
}

TEST_F(CompanionMailboxTest, ImageDatabaseListOpensImagesAndBitmapsIgnoringTheUnterminatedLast)
{
    // third.png has no ';' after it in the list, so only two of the three files open.
    const std::string jpeg = WritePng("first.png", qRgb(10, 20, 30));
    const std::string bitmap = WriteBmp(files.filePath("second.BMP").toStdString());
    const std::string third = WritePng("third.png", qRgb(1, 1, 1));
    const std::string list = jpeg + ";" + bitmap + ";" + third;
    // The PNG opens under its own path name. The upper-case .BMP is read into a new untitled image
    // instead, with width 3.
    EXPECT_EQ(Send(kFromImageDatabase, 0, 0, QByteArray::fromStdString(list)).result, 1);
    ASSERT_EQ(DocumentCount(), 2u);
    EXPECT_EQ(registry->Documents()[0]->GetPathName(), jpeg);
    EXPECT_EQ(registry->Documents()[1]->GetTitle().rfind(DocumentString(docstr::IDS_NEW_IMAGE) + "-", 0), 0u);
    EXPECT_EQ(registry->Documents()[1]->GetImage().GetWidth(), 3);

    // Without an attachment the list comes from the clipboard.
    QGuiApplication::clipboard()->setText(QString::fromStdString(third + ";"));
    // There is no attachment, so the list comes from the clipboard text, where third.png now has
    // its separator and opens as a third document.
    EXPECT_EQ(Send(kFromImageDatabase).result, 1);
    ASSERT_EQ(DocumentCount(), 3u);
    EXPECT_EQ(registry->Documents()[2]->GetPathName(), third);

    // Empty lists and lists of separators open nothing.
    for (const char* empty : {"", ";;", "no-separator.png"}) {
        // "" and ";;" contain no entries, and "no-separator.png" lacks the closing ';'. Each is
        // answered 0 without a message box.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(empty));
        EXPECT_EQ(Send(kFromImageDatabase).result, 0) << empty;
    }
    EXPECT_EQ(DocumentCount(), 3u);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}

TEST_F(CompanionMailboxTest, PathListHelpersKeepToTheirBounds)
{
    // The last piece is dropped because no ';' ends it.
    EXPECT_EQ(SplitCompanionPathList("a.jpg;b.bmp;c"), (std::vector<std::string>{"a.jpg", "b.bmp"}));
    // Splitting stops at the zero byte, so "b;" after it is never seen.
    EXPECT_EQ(SplitCompanionPathList(QByteArray("a;\0b;", 5)), std::vector<std::string>{"a"});
    // The path ends at the first zero; bytes after it are ignored. A block of 260 bytes with no
    // zero, or an empty block, gives an empty path.
    EXPECT_EQ(PathFromBlock(QByteArray("/x.png\0junk", 11)), "/x.png");
    EXPECT_EQ(PathFromBlock(QByteArray(260, 'a')), "");
    EXPECT_EQ(PathFromBlock(QByteArray(300, 'a').append('\0')), "");  // terminator beyond 260 bytes
    EXPECT_EQ(PathFromBlock(QByteArray()), "");
}

TEST_F(CompanionMailboxTest, AliveRequestIsAnsweredByBroadcastWithNoDocumentOpen)
{
    TestPeer peer(QStringLiteral("alive-asker"));
    // The request is posted and not awaited. The program answers with an alive response,
    // parameters 0 and 0, which the listening peer "alive-asker" receives.
    EXPECT_TRUE(sender.PostMessage(QString::fromLatin1(kProgramIdentity), QString::fromLatin1(kAliveRequest), 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return !peer.messages.empty(); }));
    EXPECT_EQ(peer.messages[0].name, QString::fromLatin1(kAliveResponse));
    EXPECT_EQ(peer.messages[0].wParam, 0);
    EXPECT_EQ(peer.messages[0].lParam, 0);
    EXPECT_EQ(DocumentCount(), 0u);
}

TEST_F(CompanionMailboxTest, CopiedDibsAndPathsBecomeModifiedDocuments)
{
    DibFields grey;
    grey.bits = 8;
    // An 8-bit packed DIB with a 256-entry colour table becomes a grey document under the tiling
    // title and is marked modified.
    EXPECT_EQ(Copy(kCopyPackedDib, PackedDibBytes(grey, 256)).result, 1);
    ASSERT_EQ(DocumentCount(), 1u);
    CVistrelDoc* tiled = registry->Documents()[0];
    EXPECT_EQ(tiled->GetTitle(), kTilingImageTitle);
    EXPECT_TRUE(tiled->IsModified());
    EXPECT_EQ(tiled->GetImage().GetColorModel(), QV_GRAY8);
    // Row 1, column 0 of the grey buffer must read 1, as the pixel bytes from PackedDibBytes
    // decode through the colour table.
    EXPECT_EQ(tiled->GetImage().Get2DBuffer()[1][0], 1);

    const std::string path = WritePng("copied.image.png", qRgb(200, 100, 50));
    // Both path codes take a fixed-size block padded with zeros. The title is the file name
    // without its last extension: "copied.image.png" becomes "copied.image".
    for (quint32 code : {kCopyImagePath, kCopyImagePathAgain}) {
        std::string block(kPathBlockBytes, '\0');
        std::memcpy(block.data(), path.data(), path.size());
        EXPECT_EQ(Copy(code, block).result, 1) << code;
        CVistrelDoc* doc = registry->Documents().back();
        EXPECT_EQ(doc->GetTitle(), "copied.image") << code;
        EXPECT_TRUE(doc->IsModified()) << code;
        EXPECT_EQ(doc->GetImage().GetWidth(), 4) << code;
    }
    EXPECT_EQ(DocumentCount(), 3u);
    // The fit-to-window setting (on by default) fits the new views.
    ASSERT_NE(registry->Documents().back()->GetImageView(), nullptr);
    EXPECT_TRUE(registry->Documents().back()->GetImageView()->IsZoomFit());
}

TEST_F(CompanionMailboxTest, ZIndicatorMessageAddsTheIndicatorToTheActiveImage)
{
    // The double's bits are appended least significant byte first, so the attachment is 8
    // little-endian bytes on any host.
    const auto doubleBytes = [](double value) {
        QByteArray bytes;
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            bytes.append(static_cast<char>(bits >> (8 * i)));
        return bytes;
    };
    // With no active document, a valid height is still answered 0.
    EXPECT_EQ(Send(kAddZIndicator, 0, 0, doubleBytes(5.0)).result, 0) << "no image open";
    CVistrelDoc* doc = registry->NewDocument("Z");
    CQvImage image;
    image.Create(QV_RGB24, 40, 30, 0);
    doc->SetImage("Z", &image);
    ASSERT_EQ(registry->GetActiveDocument(), doc);
    const auto indicators = [doc] {
        std::vector<double> heights;
        for (const CQvGObject* object : doc->GetGObjectContainer().GetMainObjList())
            if (object->GetObjShape() == SHAPE_Z_INDICATOR)
                heights.push_back(object->GetPoint()[0].x);
        return heights;
    };
    // Only a whole double is a height: a shorter or longer attachment is refused.
    for (const QByteArray& bad : {QByteArray(), doubleBytes(5.0).left(4), doubleBytes(5.0) + '\0'})
        EXPECT_EQ(Send(kAddZIndicator, 0, 0, bad).result, 0) << bad.size() << " bytes";
    // An empty, a 4-byte and a 9-byte attachment all leave the image without an indicator.
    EXPECT_TRUE(indicators().empty());

    // -12.75 yields an indicator at x = -12, so the fraction is dropped toward zero, not rounded
    // down.
    EXPECT_EQ(Send(kAddZIndicator, 0, 0, doubleBytes(-12.75)).result, 1);
    EXPECT_EQ(indicators(), std::vector<double>{-12.0});
    EXPECT_EQ(doc->GetGObjectContainer().GetCreatingObject(), nullptr) << "nothing is left being drawn";
}

TEST_F(CompanionMailboxTest, MalformedCopyDataIsRefusedAndChangesNothing)
{
    DibFields grey;
    grey.bits = 8;
    const std::string good = PackedDibBytes(grey, 256);
    // A height of 1000 claims far more pixel rows than the block carries; the block is cut back to
    // the good DIB's length.
    DibFields lying = grey;
    lying.height = 1000;
    DibFields colours = grey;
    colours.coloursUsed = 100000;
    std::string unterminated(kPathBlockBytes, 'a');
    std::string missing(kPathBlockBytes, '\0');
    std::memcpy(missing.data(), "/nonexistent/x.png", 18);

    const struct
    {
        const char* what;
        quint32 code;
        std::string bytes;
        qint64 result;
    } cases[] = {
        {"DIB whose height lies", kCopyPackedDib, PackedDibBytes(lying, 256).substr(0, good.size()), 0},
        {"DIB with a colour count beyond the block", kCopyPackedDib, good.substr(0, 40) + std::string(1024, 0), 0},
        {"DIB with an absurd colour count", kCopyPackedDib, InfoHeader(colours) + good.substr(40), 0},
        {"DIB cut in its header", kCopyPackedDib, good.substr(0, 39), 0},
        {"empty block", kCopyPackedDib, "", 0},
        {"path without terminator", kCopyImagePath, unterminated, 0},
        {"ignored path", kCopyPathIgnored, "/some/path.png", 1},
        {"unknown code", 4242, "x", 0},
    };
    // Cases, in order: a header cut at 39 of its 40 bytes, an empty block, and a path block of 'a'
    // with no zero. kCopyPathIgnored is answered 1 yet opens nothing, and an unknown code is
    // answered 0. Every case is delivered, and none opens a document or shows a box.
    for (const auto& c : cases) {
        const PeerReply reply = Copy(c.code, c.bytes);
        EXPECT_TRUE(reply.delivered) << c.what;
        EXPECT_EQ(reply.result, c.result) << c.what;
        EXPECT_EQ(DocumentCount(), 0u) << c.what;
    }
    EXPECT_TRUE(MessageBoxes().Boxes().empty());

    // A path is taken before the file is looked at (a share may not answer): a file that is not there is told
    // after the answer, and makes nothing.
    EXPECT_EQ(Copy(kCopyImagePathAgain, missing).result, 1);
    // Only the block is checked before answering, so a missing file still gets 1; the failed open
    // then raises one box naming the path.
    EXPECT_EQ(DocumentCount(), 0u);
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find("/nonexistent/x.png"), std::string::npos);
}

TEST_F(CompanionMailboxTest, OutgoingMessagesArriveWithTheirNamesAndPayloads)
{
    TestPeer database(QStringLiteral("image-database"));
    TestPeer tiling(CompanionMailbox::TilingTitle());
    EXPECT_EQ(tiling.bus.Identity(), QStringLiteral("Image Tiling (64)"));

    // Two peers are listening, and the returned count must be at least 2. The same text is also
    // placed on the clipboard.
    EXPECT_GE(mailbox->BroadcastWithText(kToImageDatabase, "/tmp/x/Doc.bmp;"), 2);
    ASSERT_TRUE(WaitUntil([&] { return !database.messages.empty(); }));
    EXPECT_EQ(database.messages[0].name, QString::fromLatin1(kToImageDatabase));
    EXPECT_EQ(database.messages[0].attachment, QByteArray("/tmp/x/Doc.bmp;"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("/tmp/x/Doc.bmp;"));

    // The copy reaches the tiling peer before this call returns: a 260-byte block holding the 17
    // path characters followed by 243 zeros.
    EXPECT_TRUE(mailbox->SendCapturePathToTiling("/run/capture0.bmp"));
    ASSERT_EQ(tiling.copies.size(), 1u);
    EXPECT_EQ(tiling.copies[0].code, kCopyImagePath);
    EXPECT_EQ(tiling.copies[0].bytes.size(), 260);
    EXPECT_EQ(tiling.copies[0].bytes.left(18), QByteArray("/run/capture0.bmp\0", 18));
    EXPECT_EQ(tiling.copies[0].bytes.count('\0'), 260 - 17);
    // A 260-character path leaves no room for its zero inside the block, so the send is refused.
    EXPECT_FALSE(mailbox->SendCapturePathToTiling(std::string(260, 'p')));

    // Closing is announced as a 10-byte block of zeros.
    mailbox->NotifyTilingClosing();
    ASSERT_EQ(tiling.copies.size(), 2u);
    EXPECT_EQ(tiling.copies[1].code, kCopyTilingClosing);
    EXPECT_EQ(tiling.copies[1].bytes, QByteArray(10, '\0'));

    bool found = false;
    QObject::connect(mailbox.get(), &CompanionMailbox::tilingStarted, [&](bool ok) { found = ok; });
    // With the tiling peer already listening, the start reports success. The hello is a 10-byte
    // block holding this process id in decimal, then zeros, sent from the program's identity.
    mailbox->StartImageTiling();
    ASSERT_TRUE(WaitUntil([&] { return tiling.copies.size() == 3; }));
    EXPECT_TRUE(found);
    EXPECT_EQ(tiling.copies[2].code, kCopyTilingHello);
    EXPECT_EQ(tiling.copies[2].bytes.size(), 10);
    EXPECT_EQ(tiling.copies[2].bytes.left(tiling.copies[2].bytes.indexOf('\0')), QByteArray::number(::getpid()));
    EXPECT_EQ(tiling.copies[2].sender, QString::fromLatin1(kProgramIdentity));
}

TEST_F(CompanionMailboxTest, PoreScanHandOverFillsTheMappingsBeforeItsMessages)
{
    TestPeer scanner(QString::fromLatin1(kPoreScanWindowClass));
    double seenCalibration = 0;
    std::string seenPath;
    // The hook reads each mapping at the moment its message arrives, which proves the mailbox
    // filled the mapping before sending the message.
    scanner.onMessage = [&](const QString& name) {
        NamedMapping mapping;
        if (name == QLatin1String(kPoreScanCalibration) && mapping.Open(kPoreScanCalibrationMapping, 8))
            mapping.Read(0, &seenCalibration, 8);
        if (name == QLatin1String(kPoreScanOpen) && mapping.Open(kPoreScanImageMapping, kPoreScanMappingBytes))
            seenPath = mapping.ReadPrefix(kPoreScanMappingBytes).c_str();
    };
    // The expected order is calibration, open, then show window with wParam 4. A target identity
    // nobody listens under makes the hand-over return false.
    EXPECT_TRUE(mailbox->HandOverToPoreScan(scanner.bus.Identity(), 0.004, "/home/u/PoreScanImage.jpg"));
    ASSERT_EQ(scanner.messages.size(), 3u);
    EXPECT_EQ(scanner.messages[0].name, QString::fromLatin1(kPoreScanCalibration));
    EXPECT_EQ(scanner.messages[1].name, QString::fromLatin1(kPoreScanOpen));
    EXPECT_EQ(scanner.messages[2].name, QString::fromLatin1(kPoreScanShowWindow));
    EXPECT_EQ(scanner.messages[2].wParam, 4);
    EXPECT_DOUBLE_EQ(seenCalibration, 0.004);
    EXPECT_EQ(seenPath, "/home/u/PoreScanImage.jpg");
    EXPECT_FALSE(mailbox->HandOverToPoreScan(QStringLiteral("nobody"), 0.004, "/x.jpg"));
}

// A mapping name someone else holds open to others is never handed the image path.
TEST_F(CompanionMailboxTest, PoreScanHandOverRefusesAMappingOthersCanRead)
{
    // The image object already exists with mode 0644. The hand-over must refuse before sending
    // anything and leave the object's first byte zero.
    TestPeer scanner(QString::fromLatin1(kPoreScanWindowClass));
    const int fd = ::shm_open(NamedMapping::ObjectName(kPoreScanImageMapping).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kPoreScanMappingBytes)), 0);
    ASSERT_EQ(::fchmod(fd, 0644), 0);
    EXPECT_FALSE(mailbox->HandOverToPoreScan(scanner.bus.Identity(), 0.004, "/home/u/PoreScanImage.jpg"));
    EXPECT_TRUE(scanner.messages.empty());
    char first = 'x';
    EXPECT_EQ(::pread(fd, &first, 1, 0), 1);
    EXPECT_EQ(first, '\0') << "the path never reached the object";
    ::close(fd);
    ::shm_unlink(NamedMapping::ObjectName(kPoreScanImageMapping).c_str());
}

TEST_F(CompanionMailboxTest, TilingToolThatCannotStartOrNeverShowsIsReported)
{
    bool reported = false;
    bool found = true;
    QObject::connect(mailbox.get(), &CompanionMailbox::tilingStarted, [&](bool ok) {
        reported = true;
        found = ok;
    });
    // Failure here is reported synchronously, before the call returns, with one box whose icon is
    // the error icon.
    mailbox->StartImageTiling();  // no program in the folder
    EXPECT_TRUE(reported);
    EXPECT_FALSE(found);
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);

    // A tool that starts but never shows its window: 50 polls, then the same message.
    QTemporaryDir root;
    // The tool is searched for at this relative path below the program folder set in
    // programFolder.
    const QString folder = root.filePath(QStringLiteral("components/Plug-Ins/Image Tiling(64)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile tool(folder + QStringLiteral("/MosaicJoin64"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nexit 0\n");
    tool.close();
    // Owner execute permission lets the script launch; it exits at once, so no tiling window ever
    // appears.
    tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    host->programFolder = root.path().toStdString() + "/";
    reported = false;
    // The launch succeeds, so nothing is reported yet. The report comes after the polls: 50 polls
    // at the 10 ms interval set in SetUp take about half a second, and the same error box appears.
    mailbox->StartImageTiling();
    EXPECT_FALSE(reported);
    ASSERT_TRUE(WaitUntil([&] { return reported; }));
    EXPECT_FALSE(found);
    EXPECT_EQ(MessageBoxes().Boxes().size(), 2u);
}

TEST_F(CompanionMailboxTest, APeerThatNeverAnswersTimesOut)
{
    // Takes the connection and the bytes, and never replies.
    QLocalServer silent;
    // The server takes the tiling peer's socket path, accepts connections and keeps them without
    // writing, so the send gets no reply at all.
    ASSERT_TRUE(silent.listen(PeerSocketPath(CompanionMailbox::TilingTitle())));
    std::vector<QLocalSocket*> held;
    QObject::connect(&silent, &QLocalServer::newConnection, [&] { held.push_back(silent.nextPendingConnection()); });
    QElapsedTimer timer;
    timer.start();
    // The send must fail, and only after roughly kPeerSendTimeoutMs have passed.
    EXPECT_FALSE(mailbox->SendCapturePathToTiling("/run/capture0.bmp"));
    // It waited for the answer before giving up (the bus counts its time a little coarsely).
    EXPECT_GE(timer.elapsed(), kPeerSendTimeoutMs - 500);
}

// A box a message leads to (a file that does not open, a capture refused) comes after the sender has its answer:
// the sender never waits on the user. Each box here waits (bounded) for the answer to have arrived.
TEST_F(CompanionMailboxTest, ABoxIsShownOnlyOnceTheSenderHasItsAnswer)
{
    // The watchdog reports any read that blocked on the FIFO at this path. The TLV path mapping
    // names it, and so does one of the list cases.
    const std::string fifo = files.filePath("handed.png").toStdString();
    testing_support::FifoWatchdog watchdog({fifo});
    NamedMapping units, image;
    ASSERT_TRUE(units.Create(kTlvUnitsPerPixelMapping, kTlvUnitsPerPixelView));
    ASSERT_TRUE(image.Create(kTlvImagePathMapping, kTlvImagePathView));
    const double upp = 0.5;
    ASSERT_TRUE(units.Write(0, &upp, sizeof upp));
    ASSERT_TRUE(image.Write(0, fifo.c_str(), fifo.size() + 1));
    // Makes the external-capture command show a box, as a refused capture would.
    host->onCommand = [] { AfxMessageBox("The video recorder is running."); };

    const struct
    {
        const char* what;
        std::function<void(ThreadedSender&)> send;
    } cases[] = {
        {"a listed file that is not there",
         [](ThreadedSender& s) { s.Send(kFromImageDatabase, 0, 0, "/nonexistent/missing.png;"); }},
        {"a listed FIFO", [&](ThreadedSender& s) { s.Send(kFromImageDatabase, 0, 0, QByteArray::fromStdString(fifo + ";")); }},
        {"an open request naming a FIFO",
         [](ThreadedSender& s) { s.Send(kTlvCommand, kTlvOpenWithCalibration, UNIT_MILLIMETER); }},
        {"an external capture refused", [](ThreadedSender& s) { s.Send(kExternalCapture, 0, 0); }},
    };
    // The hook waits up to 10 s for the threaded sender's answer and records whether it arrived.
    // Each case must be answered 1 and produce exactly one box.
    for (const auto& c : cases) {
        ThreadedSender companion;
        bool answeredFirst = false;
        int boxes = 0;
        // The hook takes over from the recorder, so these boxes are counted here and not in
        // MessageBoxes().
        SetMessageBoxHook([&](const MessageBoxRequest&) {
            ++boxes;
            answeredFirst = WaitUntil([&] { return companion.Answered(); }, 10000);
            return IDOK;
        });
        c.send(companion);
        EXPECT_TRUE(WaitUntil([&] { return companion.Answered() && boxes > 0; })) << c.what;
        EXPECT_TRUE(companion.Reply().delivered) << c.what;
        EXPECT_EQ(companion.Reply().result, 1) << c.what;
        EXPECT_EQ(boxes, 1) << c.what;
        EXPECT_TRUE(answeredFirst) << c.what;
    }
    MessageBoxes().Install();
    EXPECT_EQ(DocumentCount(), 0u);
    // The TLV case set its calibration from the mappings even though the FIFO was not opened.
    EXPECT_EQ(calibrations.GetCurrentCalibration()->GetName(), CCalibrationList::kTemporaryName);
    EXPECT_TRUE(watchdog.Stop().empty()) << "no read waited on the FIFO";
}

// A path a companion hands over is read as every open is: off the UI thread, with the progress window and its
// Cancel. A read that stops answering neither keeps the sender waiting nor freezes the program, and Cancel gives it
// up; a readable picture then becomes its document.
TEST_F(CompanionMailboxTest, ACopiedPathIsReadOffTheUiThreadAndItsReadCanBeCancelled)
{
    const StalledRead stalled;
    // The replacement reader blocks until StalledRead is released and then fails, so the open
    // cannot finish by itself.
    registry->SetImageFileReader([stalled](const std::string&, CQvImage&, QvCodecReadNote&, QvCodecReadFailure&) {
        stalled.Wait();
        return false;
    });
    std::string block(kPathBlockBytes, '\0');
    const std::string stalledPath = "/share/gone/slide.png";
    std::memcpy(block.data(), stalledPath.data(), stalledPath.size());
    ThreadedSender companion;
    companion.Copy(kCopyImagePath, QByteArray::fromStdString(block));
    // The program waits for the read in a loop of its own: the user's part is played from a timer it serves.
    bool answeredDuringTheRead = false;
    QString label;
    QTimer user;
    // Every 10 ms the timer looks for a visible progress dialog. It waits until the dialog is
    // shown and the companion has been answered before it acts.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QProgressDialog* progress = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QProgressDialog*>(widget); shown && shown->isVisible())
                progress = shown;
        if (!progress || !companion.Answered())
            return;
        // Records whether the read had started and the UI thread was waiting for work at the time
        // the answer was already in, then clicks the dialog's push button to cancel.
        answeredDuringTheRead = stalled.Entered() && UiThreadIsWaitingForWork();
        label = progress->labelText();
        user.stop();
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    user.start(10);
    // Done once the timer has acted and the UI thread is no longer waiting for the read.
    ASSERT_TRUE(WaitUntil([&] { return !user.isActive() && !UiThreadIsWaitingForWork(); }));
    EXPECT_TRUE(answeredDuringTheRead);
    EXPECT_TRUE(companion.Reply().delivered);
    EXPECT_EQ(companion.Reply().result, 1);
    EXPECT_EQ(label, "Opening slide.png...");
    // The label shows only the file name. After Cancel the stalled read still has not returned,
    // and no document or box resulted.
    EXPECT_FALSE(stalled.Returned());
    EXPECT_EQ(DocumentCount(), 0u);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
    // Releasing StalledRead lets the blocked worker finish, so no thread is left waiting.
    stalled.Release();

    // The default reader is restored for the readable picture.
    registry->SetImageFileReader(nullptr);
    const std::string path = WritePng("handed.png", qRgb(200, 100, 50));
    block.assign(kPathBlockBytes, '\0');
    std::memcpy(block.data(), path.data(), path.size());
    EXPECT_EQ(Copy(kCopyImagePath, block).result, 1);
    // The open continues after the answer, so the test waits for the document. It is titled
    // "handed", after the file name without its extension, and is marked modified.
    ASSERT_TRUE(WaitUntil([&] { return DocumentCount() == 1; }));
    EXPECT_EQ(registry->Documents()[0]->GetTitle(), "handed");
    EXPECT_TRUE(registry->Documents()[0]->IsModified());
}
