/*
 * Tests for the document registry and the functions that make documents from files, new canvases
 * and the clipboard, run against a real main frame that each test builds afresh. The fixture
 * points the XDG configuration folders at a temporary folder before reloading the registry store,
 * installs the codec on a second temporary folder, then shows a main frame and attaches a registry
 * to it. Questions and modal dialogs are answered through the queue of the message-box recorder,
 * and closed frames go by deferred deletion, so tests flush those events before checking what is
 * left. The page counter and the clipboard checks run without the fixture.
 */
#include "document/DocumentRegistry.h"

#include "document/AvailableMemory.h"
#include "document/CNewImageDlg.h"
#include "document/CVistrelDoc.h"
#include "document/ClipboardImage.h"
#include "document/DocumentCreation.h"
#include "document/DocumentStrings.h"
#include "document/FileFailureTexts.h"
#include "document/TiffPageCount.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "profile/CAppProfile.h"
#include "profile/Registry.h"
#include "qvcodec/CQvImageCodec.h"
#include "qvimage/QvImageDib.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/StalledRead.h"
#include "ui/WorkOffUiThread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <stdlib.h>

using testing_support::MessageBoxes;
using testing_support::StalledRead;

namespace {

// Each test gets its own configuration folder, file folder, codec, main frame and registry, so no
// document, frame or stored setting carries from one test to the next.
class DocumentRegistryTest : public ::testing::Test
{
protected:
    // A fatal assertion here ends SetUp and Google Test then skips the test body, so no test runs
    // against the real configuration folders.
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid() && files.isValid());
        // Both variables are set before RegReloadStore so that the store is read from the empty
        // temporary folder rather than the user's own.
        setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
        setenv("XDG_CONFIG_DIRS", config.path().toUtf8().constData(), 1);
        RegReloadStore();
        codec.Install(files.path().toUtf8().constData());
        MainFrameOptions options;
        options.profile = &profile;
        options.programFolder = "/opt/vistrel";
        frame = std::make_unique<CMainFrame>(options);
        frame->resize(1200, 900);
        frame->show();
        registry = std::make_unique<DocumentRegistry>(&codec);
        registry->AttachMainFrame(frame.get());
        // The cascade counter belongs to the class, not to a registry, so without this reset the
        // frame positions would depend on the tests that ran before.
        CVistrelDoc::ResetCascadeCounter();
    }
    void TearDown() override
    {
        // The registry goes before the frame it was attached to, so it never outlives the frame it
        // was given.
        registry.reset();
        frame.reset();
        // Frames and documents that closed during the test are only queued for deletion; flushing
        // here deletes them while the application still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegReloadStore();
    }

    // Used in the middle of a test so that QPointer checks and sub-window counts see closed frames
    // actually gone.
    static void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Create returns 1 on success; the new document takes the picture through SetImage, which also
    // sizes and places its child frame.
    CVistrelDoc* NewImageDocument(int width, int height)
    {
        CQvImage image;
        EXPECT_EQ(image.Create(QV_RGB24, width, height, 0), 1);
        CVistrelDoc* doc = registry->NewDocument("");
        doc->SetImage("", &image);
        return doc;
    }

    // Returns the full path inside the temporary file folder, as the registry and the codec take
    // it.
    std::string WritePng(const char* name, const QImage& picture)
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path.toStdString();
    }

    // One folder for the configuration store and one for the codec and the pictures the tests
    // write.
    QTemporaryDir config, files;
    CAppProfile profile{"QRX", "Vistrel"};
    CQvImageCodec codec;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<DocumentRegistry> registry;
};

// The top-left corner of the child frame within the MDI area, in which the cascade steps are
// measured.
QPoint FramePosition(CVistrelDoc* doc)
{
    return doc->GetChildFrame()->geometry().topLeft();
}

}  // namespace

TEST_F(DocumentRegistryTest, DocumentsAreListedInOpeningOrderAndTheActiveOneFollowsTheChildFrame)
{
    // Records every ActiveDocumentChanged signal, so that activation through the MDI area, not
    // only through the registry, can be checked.
    std::vector<CVistrelDoc*> activated;
    QObject::connect(registry.get(), &DocumentRegistry::ActiveDocumentChanged,
                     [&](CVistrelDoc* doc) { activated.push_back(doc); });
    CVistrelDoc* first = registry->NewDocument("first");
    CVistrelDoc* second = registry->NewDocument("second");
    CVistrelDoc* third = registry->NewDocument("");
    EXPECT_EQ(registry->Documents(), (std::vector<CVistrelDoc*>{first, second, third}));
    EXPECT_EQ(registry->GetActiveDocument(), third);
    EXPECT_EQ(second->GetChildFrame()->windowTitle(), "second");
    EXPECT_FALSE(third->GetTitle().empty());

    frame->MdiArea()->setActiveSubWindow(first->GetChildFrame());
    EXPECT_EQ(registry->GetActiveDocument(), first);
    ASSERT_FALSE(activated.empty());
    EXPECT_EQ(activated.back(), first);
    // Commands of the active frame reach its document.
    EXPECT_EQ(frame->ActiveChildFrame()->DocumentTarget(), first);

    // The print list puts the active document first, then the rest in opening order, leaving out the live one.
    second->SetLive(true);
    // With third as the active document and second marked live, the list has third first, then
    // first; second is left out, so two entries remain.
    const std::vector<OpenTitleEntry> titles = registry->GetOpenTitles(third);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].title, third->GetTitle());
    EXPECT_EQ(titles[1].title, "first");
    EXPECT_EQ(registry->FindLiveView(), second->GetImageView());
}

// Closing, whether by the registry, by the frame's close button or by the main window, goes
// through the same question for a modified document.
TEST_F(DocumentRegistryTest, ClosingRemovesTheDocumentAndItsFrameUnlessTheUserKeepsIt)
{
    CVistrelDoc* first = registry->NewDocument("first");
    CVistrelDoc* second = registry->NewDocument("second");
    // QPointer goes null when the object is deleted, which shows the frame and the document are
    // destroyed and not only unlisted.
    QPointer<QMdiSubWindow> secondFrame = second->GetChildFrame();
    QPointer<CVistrelDoc> secondAlive = second;

    // An unmodified document closes without a question, so no answer is queued.
    EXPECT_TRUE(registry->CloseDocument(second));
    EXPECT_EQ(registry->Documents(), (std::vector<CVistrelDoc*>{first}));
    DeleteClosed();
    EXPECT_TRUE(secondFrame.isNull());
    EXPECT_TRUE(secondAlive.isNull());
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);

    // The frame's own close button asks a modified document; Cancel keeps both.
    first->SetModifiedFlag(true);
    // The queued IDCANCEL answers the save question that the modified document asks when its frame
    // closes.
    MessageBoxes().QueueAnswers({IDCANCEL});
    EXPECT_FALSE(first->GetChildFrame()->close());
    EXPECT_EQ(registry->Documents().size(), 1u);
    // So does closing the main window, which then stays open.
    MessageBoxes().QueueAnswers({IDCANCEL});
    // The main frame reaches the documents only through this hook; false means one of them refused
    // to close.
    ASSERT_TRUE(frame->Hooks().closeDocuments);
    EXPECT_FALSE(frame->Hooks().closeDocuments());
    EXPECT_EQ(registry->Documents().size(), 1u);

    // IDNO answers the question without saving, so the document closes and leaves the list empty.
    MessageBoxes().QueueAnswers({IDNO});
    EXPECT_TRUE(first->GetChildFrame()->close());
    EXPECT_TRUE(registry->Documents().empty());
    DeleteClosed();
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(registry->GetActiveDocument(), nullptr);
}

TEST_F(DocumentRegistryTest, FramesCascadeInTenStepsAndALoneDocumentSitsAtTheOrigin)
{
    // Eleven documents: the first ten step down and right one step each, and the eleventh wraps
    // back to the origin.
    std::vector<CVistrelDoc*> docs;
    // Pictures above the least size a child frame takes (a smaller one gets that size).
    for (int i = 0; i < 11; ++i)
        docs.push_back(NewImageDocument(240, 160));
    // The second frame's position is one step, since the first sits at the origin; each other
    // frame is compared against multiples of it.
    const QPoint step = FramePosition(docs[1]);
    ASSERT_GT(step.x(), 0);
    ASSERT_GT(step.y(), 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(FramePosition(docs[i]), step * i) << i;
    EXPECT_EQ(FramePosition(docs[10]), QPoint(0, 0));
    // The frame is sized so that its window shows the image exactly.
    EXPECT_EQ(docs[3]->GetChildFrame()->widget()->size(), QSize(240, 160));
    // A picture of 10 x 15 still gets a frame at least as wide as its minimum width, which is
    // above 100.
    CVistrelDoc* tiny = NewImageDocument(10, 15);
    EXPECT_GE(tiny->GetChildFrame()->width(), tiny->GetChildFrame()->minimumWidth());
    EXPECT_GT(tiny->GetChildFrame()->minimumWidth(), 100);

    // Once every document is closed, the next one opens at the origin again and the one after it
    // one step on.
    ASSERT_TRUE(registry->CloseAllDocuments());
    DeleteClosed();
    CVistrelDoc* alone = NewImageDocument(50, 20);
    EXPECT_EQ(FramePosition(alone), QPoint(0, 0));
    CVistrelDoc* next = NewImageDocument(50, 20);
    EXPECT_EQ(FramePosition(next), step);

    // A maximised frame keeps its size, and the cascade does not move on.
    next->GetChildFrame()->showMaximized();
    const QRect maximised = next->GetChildFrame()->geometry();
    // The counter is read before SetImage, so that an unchanged value shows the maximised frame
    // did not take a cascade step.
    const int counter = CVistrelDoc::CascadeCounter();
    CQvImage bigger;
    ASSERT_EQ(bigger.Create(QV_GRAY8, 90, 70, 0), 1);
    next->SetImage("", &bigger);
    EXPECT_EQ(next->GetChildFrame()->geometry(), maximised);
    EXPECT_EQ(CVistrelDoc::CascadeCounter(), counter);
}

TEST_F(DocumentRegistryTest, OpeningAPngMakesOneDocumentWithItsPixelsAndOpeningItAgainActivatesIt)
{
    // A 3 x 2 picture in one colour with a different last pixel, so that both the channel order
    // and the row layout show in the bytes.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(2, 1, qRgb(200, 100, 50));
    const std::string path = WritePng("sample.png", picture);

    CVistrelDoc* doc = registry->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), "sample.png");
    EXPECT_EQ(doc->GetFramePool().GetFileName(), path);
    const CQvImage& image = doc->GetImage();
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    ASSERT_EQ(image.GetColorModel(), QV_RGB24);
    const BYTE* first = image.GetBuffer();
    // qRgb(10, 20, 30) reads back as 30, 20, 10: the document's RGB24 buffer holds blue first.
    EXPECT_EQ((std::array<int, 3>{first[0], first[1], first[2]}), (std::array<int, 3>{30, 20, 10}));
    // Pixel (2, 1) lies one stride into the buffer plus two pixels of 3 bytes, so the rows run
    // from the top down.
    const BYTE* last = image.GetBuffer() + image.GetStride() + 2 * 3;
    EXPECT_EQ((std::array<int, 3>{last[0], last[1], last[2]}), (std::array<int, 3>{50, 100, 200}));

    CVistrelDoc* other = registry->NewDocument("other");
    EXPECT_EQ(registry->GetActiveDocument(), other);
    // Opening a path that is already open makes no second document; it activates the existing one,
    // as the active-document check shows.
    EXPECT_EQ(registry->OpenDocumentFile(path), doc);
    EXPECT_EQ(registry->Documents().size(), 2u);
    EXPECT_EQ(registry->GetActiveDocument(), doc);
    EXPECT_EQ(FindDocument(path), doc);
    // Paths are compared exactly.
    EXPECT_EQ(FindDocument(files.filePath("SAMPLE.png").toStdString()), nullptr);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}

// Opens asked for while a picture is being read (a hand-over served by the waiting UI thread) wait for that read:
// no document appears in the middle of it, and the same file asked for twice opens once.
TEST_F(DocumentRegistryTest, OpensAskedForDuringAReadWaitForIt)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    const std::string path = WritePng("handed.png", picture);
    std::atomic<bool> asked{false};
    // A pointer that no open returns, so a null afterwards proves the open asked for during the
    // read did run and returned nothing.
    CVistrelDoc* during = reinterpret_cast<CVistrelDoc*>(1);
    // The timer fires only when the UI thread serves events, which it does while it waits for the
    // work handed off below; both opens are asked for during that wait.
    QTimer::singleShot(0, [&] {
        during = registry->OpenDocumentFile(path);
        registry->OpenDocumentFile(path);
        asked = true;
    });
    RunOffUiThread(
        [&] {
            // The work off the UI thread lasts until both opens have been asked for, with a limit
            // of 60 seconds so a broken hand-over cannot hang the test.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!asked && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        "Opening", 0);
    EXPECT_EQ(during, nullptr);
    EXPECT_TRUE(registry->Documents().empty()) << "nothing opened in the middle of the read";
    // The open that was put off runs once the read is over; events are served until a document
    // appears, again for 60 seconds at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (registry->Documents().empty() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    // Two requests for the same path during the read end in a single document.
    ASSERT_EQ(registry->Documents().size(), 1u);
    EXPECT_EQ(registry->Documents().front()->GetPathName(), path);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}

// A read that stops answering (a share gone away) does not hold the program: the progress window's Cancel gives the
// open up, no document appears and nothing is said; the next open reads as ever.
TEST_F(DocumentRegistryTest, AnOpenWhoseReadStallsIsGivenUpByCancel)
{
    const StalledRead stalled;
    // The reader blocks until the StalledRead is released and then reports failure, like a read
    // from a share that no longer answers.
    registry->SetImageFileReader([stalled](const std::string&, CQvImage&, QvCodecReadNote&, QvCodecReadFailure&) {
        stalled.Wait();
        return false;
    });
    QString label;
    QTimer press;
    // Every 10 ms the timer looks for a visible progress window among the top-level widgets, keeps
    // its label, stops itself and clicks the window's button.
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible()) {
                label = progress->labelText();
                press.stop();
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            }
    });
    press.start(10);
    EXPECT_EQ(registry->OpenDocumentFile("/share/gone/slide.png"), nullptr);
    press.stop();
    EXPECT_EQ(label, "Opening slide.png...");
    // The reader was entered and has not returned: the open was given up while the read was still
    // blocked.
    EXPECT_TRUE(stalled.Entered());
    EXPECT_FALSE(stalled.Returned());
    EXPECT_TRUE(registry->Documents().empty());
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
    // The blocked reader is let go here so that its thread can end before the test does.
    stalled.Release();

    // A null reader puts the registry's default reader back for the open that follows.
    registry->SetImageFileReader(nullptr);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    EXPECT_NE(registry->OpenDocumentFile(WritePng("after.png", picture)), nullptr);
}

// A little-endian TIFF of `pages` grey 4 x 2 pages, uncompressed, one strip each, its directories chained.
QByteArray GreyTiffOfPages(int pages)
{
    // A little-endian header whose first-directory offset, written next, is 8.
    QByteArray bytes("II\x2a\x00", 4);
    const auto put16 = [&bytes](uint16_t v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    put32(8);
    constexpr uint16_t kEntries = 9;
    // Each directory is a 2-byte count, nine 12-byte entries and a 4-byte link: 114 bytes.
    constexpr uint32_t kDirectoryBytes = 2 + kEntries * 12 + 4;
    // Every page's directory is followed by its 8 pixel bytes, and the next directory begins after
    // those: with two pages, directories lie at 8 and 130 and the pixels at 122 and 244.
    for (int page = 0; page < pages; ++page) {
        const uint32_t directory = static_cast<uint32_t>(bytes.size());
        const uint32_t pixels = directory + kDirectoryBytes;
        put16(kEntries);
        // Each entry holds a single value kept in the entry itself; a short's value sits in the
        // first two bytes of that field, which little-endian order gives.
        const auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
            put16(tag);
            put16(type);
            put32(1);
            put32(value);
        };
        entry(256, 4, 4);       // width
        entry(257, 4, 2);       // height
        entry(258, 3, 8);       // bits a sample
        entry(259, 3, 1);       // no compression
        entry(262, 3, 1);       // black is zero
        entry(273, 4, pixels);  // the strip
        entry(277, 3, 1);       // one sample a pixel
        entry(278, 4, 2);       // rows a strip
        entry(279, 4, 8);       // the strip's bytes
        // The last page links to 0, which ends the chain.
        put32(page + 1 < pages ? pixels + 8 : 0);
        // Each page's bytes differ (page * 40 + i), so pages cannot be mistaken for one another.
        for (int i = 0; i < 8; ++i)
            bytes.append(char(page * 40 + i));
    }
    return bytes;
}

// A file of several pages opens at its first, and the status bar says which of how many.
TEST_F(DocumentRegistryTest, AMultiPageTiffOpensAtItsFirstPageAndSaysHowManyThereAre)
{
    const QString path = files.filePath("pages.tif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GreyTiffOfPages(3));
    file.close();
    // The count is checked directly as well as through the status-bar note below.
    EXPECT_EQ(TiffPageCount(path.toStdString()), 3);
    CVistrelDoc* doc = registry->OpenDocumentFile(path.toStdString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImage().GetWidth(), 4);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Page 1 of 3");
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
    // The note speaks of that document alone: it stays while the document is shown, and goes with it.
    registry->ActivateDocument(doc);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Page 1 of 3");
    // Closing the document clears its page note, and opening the file again brings the note back.
    doc->OnCloseDocument();
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    ASSERT_NE(registry->OpenDocumentFile(path.toStdString()), nullptr);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Page 1 of 3");
    CVistrelDoc* other = registry->NewDocument("other");
    ASSERT_EQ(registry->GetActiveDocument(), other);
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty()) << "another document is shown";

    // One page says nothing; a chain that loops back counts each page once.
    frame->statusBar()->clearMessage();
    const QString single = files.filePath("single.tif");
    QFile one(single);
    ASSERT_TRUE(one.open(QIODevice::WriteOnly));
    one.write(GreyTiffOfPages(1));
    one.close();
    ASSERT_NE(registry->OpenDocumentFile(single.toStdString()), nullptr);
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    QByteArray looped = GreyTiffOfPages(2);
    // 8 + 114 + 8 + 2 + 108 = 240: the link of the second directory, which lies at 130.
    const int lastLink = 8 + (2 + 9 * 12 + 4) + 8 + 2 + 9 * 12;
    // The link now points to 8: the first directory's bytes are already taken, so the walk stops
    // after two pages.
    looped[lastLink] = 8;  // the second page links back to the first
    const QString loopPath = files.filePath("loop.tif");
    QFile loop(loopPath);
    ASSERT_TRUE(loop.open(QIODevice::WriteOnly));
    loop.write(looped);
    loop.close();
    EXPECT_EQ(TiffPageCount(loopPath.toStdString()), 2);
    // A path with no file behind it counts 0.
    EXPECT_EQ(TiffPageCount(files.filePath("missing.tif").toStdString()), 0);
}

// A page is a directory of its own bytes: one laid over the header or over a directory already counted (bytes only
// a damaged file shares) ends the count, so a small file never claims more pages than it has room for.
TEST(TiffPageCount, CountsOnlyDirectoriesOfTheirOwnBytes)
{
    // Each case is a whole file and the number of pages it should count.
    struct Case { const char* what; QByteArray bytes; int pages; };
    const Case cases[] = {
        {"two directories side by side", QByteArray("II\x2a\0\x08\0\0\0" "\0\0\x0e\0\0\0" "\0\0\0\0\0\0", 20), 2},
        // The second directory starts inside the first's link (11 < 14): its count is read from those bytes.
        {"a directory over the previous link", QByteArray("MM\0\x2a\0\0\0\x08" "\0\0\0\0\0\x0b" "\0\0\0", 17), 1},
        // The first directory's count is the header's own offset field (4 entries, link at 54).
        {"a directory inside the header", QByteArray("II\x2a\0\x04\0\0\0").append(QByteArray(50, '\0')), 0},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        // One path rewritten with Truncate for each case, so no case reads bytes left over from a
        // longer one.
        const QString path = folder.filePath("pages.tif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(TiffPageCount(path.toStdString()), c.pages) << c.what;
    }
}

// Message 767 keeps its text and names, below it, the file and why it failed, so that a user who opened several
// files knows which one and why.
TEST_F(DocumentRegistryTest, AFileTheCodecRefusesIsReportedWithItsNameAndReasonAndLeavesNoDocument)
{
    // Writes the bytes to a file in the temporary folder and returns its path.
    const auto write = [this](const char* name, const QByteArray& bytes) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return files.filePath(name).toStdString();
    };
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    // A whole BMP made in memory, so that half of it gives a file the codec finds damaged.
    QByteArray whole;
    {
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
    }
    // Wider than an image may be, yet a small file.
    QImage strip(70000, 8, QImage::Format_Grayscale8);
    strip.fill(0);
    const std::string wide = files.filePath("wide.png").toStdString();
    ASSERT_TRUE(strip.save(QString::fromStdString(wide), "PNG"));
    // Four failures, each paired with the reason that should be named below the message.
    const struct
    {
        std::string path;
        UINT reason;
    } cases[] = {
        {write("broken.png", "not an image at all"), filetext::IDS_OPEN_NOT_A_PICTURE},
        {files.filePath("missing.bmp").toStdString(), filetext::IDS_OPEN_NOT_FOUND},
        {write("cut.bmp", whole.left(whole.size() / 2)), filetext::IDS_OPEN_DAMAGED},
        {wide, filetext::IDS_OPEN_TOO_LARGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The recorder is cleared for each case, so exactly one box belongs to that file.
        MessageBoxes().Reset();
        EXPECT_EQ(registry->OpenDocumentFile(c.path), nullptr);
        ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
        // The message's own text, a blank line, the path, then the reason on a line of its own.
        EXPECT_EQ(MessageBoxes().Boxes()[0].text,
                  DocumentString(docstr::IDS_CANNOT_OPEN) + "\n\n" + c.path + "\n" + FileFailureText(c.reason));
    }
    EXPECT_TRUE(registry->Documents().empty());
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
}

// A native file is known by its extension in any case; a picture whose name merely contains it goes to the codecs.
TEST_F(DocumentRegistryTest, NativeFilesAreKnownByTheirExtensionWhateverItsCase)
{
    std::vector<std::string> opened;
    // The native opener only records the path and makes nothing; the codec path is checked by the
    // document it returns.
    registry->SetNativeOpener([&opened](const std::string& path) -> CVistrelDoc* {
        opened.push_back(path);
        return nullptr;
    });
    // The name contains .qrx but ends in .png, so it must reach the codecs and not the native
    // opener.
    const std::string picture = WritePng("a.qrx.png", QImage(8, 6, QImage::Format_RGB32));
    for (const std::string native : {"/data/slide.qrx", "/data/SLIDE.QRX", "/data/mixed.Qrx"})
        registry->OpenDocumentFile(native);
    CVistrelDoc* doc = registry->OpenDocumentFile(picture);
    EXPECT_EQ(opened, (std::vector<std::string>{"/data/slide.qrx", "/data/SLIDE.QRX", "/data/mixed.Qrx"}));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImage().GetWidth(), 8);
}

TEST_F(DocumentRegistryTest, FilesDroppedOnTheMainWindowAreOpened)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const std::string a = WritePng("a.png", picture);
    const std::string b = WritePng("b.png", picture);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b))});
    // The drop is only taken once the drag entry has been accepted, so entry is sent and checked
    // first.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame.get(), &drop);
    // Both files open, in the order of their URLs.
    ASSERT_EQ(registry->Documents().size(), 2u);
    EXPECT_EQ(registry->Documents()[0]->GetPathName(), a);
    EXPECT_EQ(registry->Documents()[1]->GetPathName(), b);
}

TEST_F(DocumentRegistryTest, NewImagesAreTitledWithACounterThatNeverRestarts)
{
    // The title is the base, a dash and a number; the number is read so that later titles can be
    // checked against it.
    CVistrelDoc* first = NewDocumentFromImage("Base", 8, 6, QV_RGB24, nullptr);
    ASSERT_NE(first, nullptr);
    const std::string title = first->GetTitle();
    ASSERT_EQ(title.rfind("Base-", 0), 0u);
    const int n = std::stoi(title.substr(5));
    EXPECT_EQ(first->GetFramePool().GetFileName(), title);
    EXPECT_EQ(first->GetImage().GetWidth(), 8);
    EXPECT_EQ(first->GetImage().GetColorModel(), QV_RGB24);
    registry->CloseAllDocuments();
    // After every document is closed the number still goes on, and it is shared across bases: Base
    // gets n + 1, then Other gets n + 2.
    CVistrelDoc* second = NewDocumentFromImage("Base", 8, 6, QV_RGB24, nullptr);
    CQvImage source;
    ASSERT_EQ(source.Create(QV_GRAY8, 5, 5, 0), 1);
    // Zero width, height and colour model with a source image: the document takes the source's
    // size and colour model.
    CVistrelDoc* third = NewDocumentFromImage("Other", 0, 0, 0, &source);
    EXPECT_EQ(second->GetTitle(), "Base-" + std::to_string(n + 1));
    EXPECT_EQ(third->GetTitle(), "Other-" + std::to_string(n + 2));
    EXPECT_EQ(third->GetImage().GetColorModel(), QV_GRAY8);
    // A canvas the library cannot make gives no document.
    EXPECT_EQ(NewDocumentFromImage("Base", 0, 6, QV_RGB24, nullptr), nullptr);
    EXPECT_EQ(registry->Documents().size(), 2u);
}

TEST_F(DocumentRegistryTest, TheNewImageDialogRefusesSizesTheLibraryCannotMake)
{
    // An empty clipboard leaves the dialog at its default of 640 x 480; an image there would size
    // it.
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->clear();
    int proposedWidth = 0, proposedHeight = 0, refusals = 0;
    MessageBoxes().QueueModal([&](QDialog& dialog) {
        auto* width = dialog.findChild<QSpinBox*>("widthEdit");
        auto* height = dialog.findChild<QSpinBox*>("heightEdit");
        auto* ok = dialog.findChild<QAbstractButton*>("okButton");
        ASSERT_TRUE(width && height && ok);
        proposedWidth = width->value();
        proposedHeight = height->value();
        // A side too wide, a zero height and an area too large: each should keep the dialog open
        // without accepting, with a message box each.
        for (auto [w, h] : {std::pair{70000, 10}, std::pair{10, 0}, std::pair{40000, 40000}}) {
            width->setValue(w);
            height->setValue(h);
            ok->click();
            if (dialog.isVisible() || dialog.result() != QDialog::Accepted)
                ++refusals;
        }
        width->setValue(320);
        height->setValue(200);
        ok->click();
    });
    CVistrelDoc* doc = NewBlankDocument();
    EXPECT_EQ(proposedWidth, 640);
    EXPECT_EQ(proposedHeight, 480);
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(MessageBoxes().Boxes().size(), 3u);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImage().GetWidth(), 320);
    EXPECT_EQ(doc->GetImage().GetHeight(), 200);
    EXPECT_EQ(doc->GetImage().GetColorModel(), QV_RGB24);

    // Cancelled: nothing is made.
    MessageBoxes().QueueModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(NewBlankDocument(), nullptr);
    EXPECT_EQ(registry->Documents().size(), 1u);
}

// A size the library allows but the machine's free memory cannot hold is refused with how much it needs, before
// anything is allocated.
TEST_F(DocumentRegistryTest, TheNewImageDialogRefusesASizeTheMemoryCannotHold)
{
    // Free memory is said to be 10 MB for this test alone.
    SetAvailableMemoryProbe([] { return 10LL << 20; });
    int refusals = 0;
    MessageBoxes().QueueModal([&](QDialog& dialog) {
        auto* width = dialog.findChild<QSpinBox*>("widthEdit");
        auto* height = dialog.findChild<QSpinBox*>("heightEdit");
        auto* ok = dialog.findChild<QAbstractButton*>("okButton");
        ASSERT_TRUE(width && height && ok);
        // 2000 x 2000 in RGB24 is 12,000,000 bytes of pixels, needed twice over to make, so it is
        // refused; so is 65536 x 65536.
        for (auto [w, h] : {std::pair{2000, 2000}, std::pair{65536, 65536}}) {
            width->setValue(w);
            height->setValue(h);
            ok->click();
            if (dialog.result() != QDialog::Accepted)
                ++refusals;
        }
        // 3 MB of pixels, twice that to make: within the 10 MB free.
        width->setValue(1000);
        height->setValue(1000);
        ok->click();
    });
    CVistrelDoc* doc = NewBlankDocument();
    // Made while the 10 MB probe is still set, so it holds the same figures as the refusal; the
    // probe is reset only afterwards.
    const std::string refused = CNewImageDlg::MemoryMessage(2000, 2000);
    SetAvailableMemoryProbe({});
    EXPECT_EQ(refusals, 2);
    ASSERT_EQ(MessageBoxes().Boxes().size(), 2u);
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, refused);
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find("2000 x 2000"), std::string::npos);
    // The refusal names the size, what it needs and what is free.
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find(" 23 MB"), std::string::npos) << "needed: twice 12 MB of pixels";
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find(" 10 MB"), std::string::npos) << "free";
    EXPECT_NE(MessageBoxes().Boxes()[1].text.find("65536 x 65536"), std::string::npos)
        << "sides within their limit are not what refuses it: " << MessageBoxes().Boxes()[1].text;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImage().GetWidth(), 1000);
}

TEST_F(DocumentRegistryTest, TheClipboardsImageSizesTheDialogAndBecomesADocument)
{
    // A DIB of 1024 x 768 on the clipboard sets both of the dialog's size fields when it opens.
    CQvImage large;
    ASSERT_EQ(large.Create(QV_RGB24, 1024, 768, 0), 1);
    ASSERT_TRUE(PutImageOnClipboard(large));
    CNewImageDlg dialog;
    EXPECT_EQ(dialog.findChild<QSpinBox*>("widthEdit")->value(), 1024);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("heightEdit")->value(), 768);

    CQvImage small;
    ASSERT_EQ(small.Create(QV_RGB24, 5, 4, 0), 1);
    // The byte at row 3, column 4, third channel, set to 77, must come back unchanged in the new
    // document.
    small.GetBuffer()[small.GetStride() * 3 + 4 * 3 + 2] = 77;
    ASSERT_TRUE(PutImageOnClipboard(small));
    CVistrelDoc* doc = NewDocumentFromClipboard();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImage().GetWidth(), 5);
    ASSERT_EQ(doc->GetImage().GetHeight(), 4);
    EXPECT_EQ(doc->GetImage().GetBuffer()[doc->GetImage().GetStride() * 3 + 4 * 3 + 2], 77);

    // Another program's picture (no DIB) comes in as colour.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    QGuiApplication::clipboard()->setImage(picture);
    // A picture put on the clipboard as a QImage offers no DIB, yet still becomes a colour
    // document.
    EXPECT_FALSE(ClipboardDibSize().has_value());
    CVistrelDoc* fromPicture = NewDocumentFromClipboard();
    ASSERT_NE(fromPicture, nullptr);
    const BYTE* pixel = fromPicture->GetImage().GetBuffer();
    // qRgb(1, 2, 3) comes in as bytes 3, 2, 1, blue first.
    EXPECT_EQ((std::array<int, 3>{pixel[0], pixel[1], pixel[2]}), (std::array<int, 3>{3, 2, 1}));

    QGuiApplication::clipboard()->clear();
    // With nothing on the clipboard no document is made.
    EXPECT_EQ(NewDocumentFromClipboard(), nullptr);
}

TEST(ClipboardImage, ATruncatedOrForgedDibIsRefused)
{
    CQvImage image;
    ASSERT_EQ(image.Create(QV_RGB24, 6, 6, 0), 1);
    BITMAPINFOHEADER* dib = nullptr;
    // A real DIB of a 6 x 6 picture, copied into a byte array of the DIB's own size and then
    // freed, gives a good payload to spoil.
    ASSERT_EQ(QVIMG2DIB(&image, &dib), 1);
    const QByteArray whole(reinterpret_cast<const char*>(dib), static_cast<qsizetype>(QVDibSize(dib)));
    QVFreeDIB(dib);

    QMimeData good;
    good.setData(kDibMimeType, whole);
    ASSERT_TRUE(DibSizeFromMime(good).has_value());
    QByteArray forged = whole;
    // A height of 60000 rows claims far more pixel bytes than the payload holds.
    reinterpret_cast<BITMAPINFOHEADER*>(forged.data())->biHeight = 60000;
    // One byte short, only 20 bytes (less than the 40-byte BITMAPINFOHEADER), and the forged
    // height: each must give no size, no image and an untouched target.
    for (const QByteArray& bad : {whole.left(whole.size() - 1), whole.left(20), forged}) {
        QMimeData data;
        data.setData(kDibMimeType, bad);
        CQvImage target;
        EXPECT_FALSE(DibSizeFromMime(data).has_value());
        EXPECT_FALSE(ReadImageFromMime(data, target));
        EXPECT_TRUE(target.IsEmpty());
    }
}
