/*
 * Tests of CQvFramePool's undo history: rectangles and whole images kept before a change, images
 * handed over whole with ReplaceImage, complements kept with no copy, and the picture marked under
 * a plug-in's drawing. Large copies go to files in a QTemporaryDir that the fixture sets as the
 * pool's temporary path; WaitForUndoFiles lets the file count be read once the background worker
 * is done. WriterGate, made before a pool and destroyed after it, holds a writer partway through
 * its file, so the tests can check that an undo or the pool's end waits for that writer. Most
 * tests fill the image with 0 after a push, so RestoredOnlyInside can tell restored bytes from
 * untouched ones.
 */
#include "framepool/CQvFramePool.h"

#include "framepool/private/UndoFileWorker.h"
#include "qvimage/QvImageOps.h"
#include "qvimage/QvImageRecord.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// Every byte different, so a pixel put back in the wrong place shows.
CQvImage Pattern(int model, int width, int height)
{
    CQvImage image;
    image.Create(model, width, height, 0);
    // Only the pixel bytes of each row are set, width times bytes per pixel, so any row padding
    // keeps what Create left there.
    const int bytesPerPixel = GetQvBitCount(model) / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytesPerPixel; ++x)
            image.Get2DBuffer()[y][x] = static_cast<BYTE>(x * 7 + y * 13 + 1);
    return image;
}

// Pixels of `image` equal to those of `reference` inside `rect` and 0 outside.
::testing::AssertionResult RestoredOnlyInside(const CQvImage& image, const CQvImage& reference, const CRect& rect)
{
    const int bytesPerPixel = image.GetBitsPerPixel() / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int b = 0; b < bytesPerPixel; ++b) {
                // CRect leaves out its right column and bottom row, as the clipped case of the
                // first test shows; an empty CRect holds no point, so every byte must then be 0.
                const BYTE want = rect.PtInRect(CPoint(x, y)) ? reference.GetPixel(x, y)[b] : 0;
                if (image.GetPixel(x, y)[b] != want)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") byte " << b;
            }
    return ::testing::AssertionSuccess();
}

// Holds the undo file writers at their second chunk (a file begun, not complete) until it opens, as a slow disk.
// Make it before the pools it watches and let it go after them.
class WriterGate
{
public:
    WriterGate()
    {
        // The hook runs on the writer's thread at each chunk it writes, so Pass blocks the writer
        // itself.
        UndoFileWorker::SetChunkHook([this] { Pass(); });
    }
    ~WriterGate()
    {
        // The opener thread uses this object, so it is joined before the members go.
        if (m_opener.joinable())
            m_opener.join();
        // Frees a writer still held at the gate before the hook is cleared; otherwise it would
        // wait forever.
        Open();
        UndoFileWorker::SetChunkHook({});
    }

    // True once a writer waits at the gate.
    bool WaitForWriter()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Bounded at 20 seconds, so a writer that never comes fails the test rather than hanging
        // it.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_waiting; });
    }
    // Opens the gate from another thread a little later.
    void OpenLater()
    {
        m_opener = std::thread([this] {
            // The 200 ms delay gives Undo time to start waiting on the held writer, so IsOpen
            // being true once Undo returns shows that it waited.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            Open();
        });
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_open;
    }

private:
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The count spans every writer under this gate, so only one writer is held: the first
        // chunk passes and its file exists, as FilesNow checks.
        if (++m_chunks != 2)
            return;
        m_waiting = true;
        m_changed.notify_all();
        // wait releases m_lock while blocked, so WaitForWriter and Open can take it.
        m_changed.wait(lock, [this] { return m_open; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_chunks = 0;
    bool m_waiting = false;
    bool m_open = false;
    std::thread m_opener;
};

// What an inverting command does to the image in place.
void Complement(CQvImage& image)
{
    // Counts pixel bytes only, so row padding stays as it was; the exact comparisons after undo
    // then also check padding.
    const int rowBytes = image.GetWidth() * image.GetBitsPerPixel() / 8;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < rowBytes; ++x)
            image.Get2DBuffer()[y][x] = static_cast<BYTE>(~image.Get2DBuffer()[y][x]);
}

// Every byte of both buffers, row padding included.
bool SameBytes(const CQvImage& a, const CQvImage& b)
{
    // Strides are compared before memcmp, so both buffers are stride times height bytes long.
    return a.GetColorModel() == b.GetColorModel() && a.GetWidth() == b.GetWidth() &&
           a.GetHeight() == b.GetHeight() && a.GetStride() == b.GetStride() &&
           std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetStride()) * a.GetHeight()) == 0;
}

class FramePool : public ::testing::Test
{
protected:
    // An empty path keeps every copy in memory unless a test calls UseTempFolder; TearDown clears
    // it again before the QTemporaryDir member is removed.
    void SetUp() override { CQvFramePool::SetTempPath(""); }
    void TearDown() override { CQvFramePool::SetTempPath(""); }

    // Files in the temporary folder, once the background worker has done what it was given.
    int TempFiles() const
    {
        // Queued writes and removals finish first, so the count does not depend on the worker's
        // timing.
        CQvFramePool::WaitForUndoFiles();
        return FilesNow();
    }
    // Counts at once without waiting, for use while the gate holds a writer.
    int FilesNow() const { return static_cast<int>(QDir(temp.path()).entryList(QDir::Files).size()); }
    void UseTempFolder() const { CQvFramePool::SetTempPath(temp.path().toStdString() + "/"); }

    QTemporaryDir temp;
};

}  // namespace

TEST_F(FramePool, UndoOfARectanglePutsBackOnlyItsClippedPixels)
{
    // Each case gives the rectangle pushed and the part that lies in the 11 by 9 image: (-4, 6, 3,
    // 40) becomes (0, 6, 3, 9).
    const struct
    {
        int model;
        CRect pushed;
        CRect restored;
    } cases[] = {
        {QV_GRAY8, CRect(2, 3, 7, 5), CRect(2, 3, 7, 5)},
        {QV_RGB24, CRect(2, 3, 7, 5), CRect(2, 3, 7, 5)},
        {QV_RGB24, CRect(-4, 6, 3, 40), CRect(0, 6, 3, 9)},
        {QV_RGBA32, CRect(10, 0, 11, 9), CRect(10, 0, 11, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const CQvImage original = Pattern(c.model, 11, 9);
        CQvFramePool pool;
        pool.SetImage(&original);
        ASSERT_EQ(pool.PushImage(c.pushed), 1);
        // Everything is zeroed after the push, so only the restored rectangle can hold pattern
        // bytes again.
        QVSetFill(&pool.GetImage(), 0, CRect(0, 0, 11, 9));

        EXPECT_EQ(pool.Undo(), 1);
        EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, c.restored));
        // The one point is used up by its undo.
        EXPECT_EQ(pool.CanUndo(), 0);
    }
}

TEST_F(FramePool, UndoOfTheWholeImageBringsBackModelSizePaletteAndRegion)
{
    CQvImage original = Pattern(QV_INDEX8, 6, 4);
    RGBQUAD palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    original.SetPalette(palette, 2);
    auto corners = std::make_unique<int[]>(4);
    // A rectangle region given as two corner points, (1, 1) and (3, 2), four ints in all.
    corners[0] = 1, corners[1] = 1, corners[2] = 3, corners[3] = 2;
    original.SetRoi(QV_ROI_RECT, std::move(corners), 2);

    CQvFramePool pool;
    pool.SetImage(&original);
    ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
    // Model and size both change, so a whole-image undo must bring back the model, size, palette
    // and region as well as the pixels.
    pool.GetImage().Create(QV_RGBA32, 30, 20, 0);  // a plug-in replacing the image through the reference

    ASSERT_EQ(pool.Undo(), 1);
    const CQvImage& back = pool.GetImage();
    ASSERT_EQ(back.GetColorModel(), QV_INDEX8);
    ASSERT_EQ(back.GetWidth(), 6);
    ASSERT_EQ(back.GetPaletteCount(), 2);
    // RGBQUAD is blue, green, red, reserved, so {4, 5, 6, 0} has red 6.
    EXPECT_EQ(back.GetPalette()[1].rgbRed, 6);
    ASSERT_EQ(back.GetRoiCount(), 2);
    EXPECT_EQ(back.GetRoiPoints()[2], 3);
    EXPECT_TRUE(RestoredOnlyInside(back, original, CRect(0, 0, 6, 4)));
}

TEST_F(FramePool, UndoPointsComeBackLatestFirstAndTheOldestAreForgotten)
{
    CQvFramePool pool;
    pool.GetImage().Create(QV_GRAY8, 4, 4, 0);
    // Each level fills the image and is kept, giving kMaxUndoPoints + 2 points of which the two
    // oldest are dropped.
    for (int level = 1; level <= CQvFramePool::kMaxUndoPoints + 2; ++level) {
        QVSetFill(&pool.GetImage(), static_cast<unsigned char>(level), CRect(0, 0, 4, 4));
        ASSERT_EQ(pool.PushImage(CRect(0, 0, 4, 4)), 1);
    }
    QVSetFill(&pool.GetImage(), 99, CRect(0, 0, 4, 4));

    // Runs kMaxUndoPoints times, from the latest level down to 3.
    for (int level = CQvFramePool::kMaxUndoPoints + 2; level > 2; --level) {
        ASSERT_EQ(pool.Undo(), 1);
        EXPECT_EQ(*pool.GetImage().GetPixel(3, 3), level);
    }
    EXPECT_EQ(pool.CanUndo(), 0);
    EXPECT_EQ(pool.Undo(), 0);
    // A refused undo leaves the image at level 3, the oldest point kept.
    EXPECT_EQ(*pool.GetImage().GetPixel(3, 3), 3);
}

TEST_F(FramePool, NothingIsKeptOrPutBackWhereItCannotFit)
{
    CQvFramePool pool;
    EXPECT_EQ(pool.PushImage(-1, -1, -1, -1), 0);  // no image yet
    const CQvImage original = Pattern(QV_GRAY8, 8, 8);
    pool.SetImage(&original);
    // The rectangle starts at x = 8, past the last column of an 8-wide image, so clipping leaves
    // nothing.
    EXPECT_EQ(pool.PushImage(CRect(8, 0, 12, 8)), 0);
    // Left and right are both 5: zero width.
    EXPECT_EQ(pool.PushImage(CRect(5, 5, 5, 7)), 0);
    EXPECT_EQ(pool.SetImage(nullptr), 0);
    EXPECT_EQ(pool.CanUndo(), 0);

    ASSERT_EQ(pool.PushImage(CRect(1, 1, 4, 4)), 1);
    const CQvImage other = Pattern(QV_GRAY8, 9, 8);
    pool.SetImage(&other);
    // The rectangle's point is dropped when refused, as CanUndo shows next.
    EXPECT_EQ(pool.Undo(), 0);  // the rectangle was taken from an image of another size
    EXPECT_EQ(pool.CanUndo(), 0);
    EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), other, CRect(0, 0, 9, 8)));
}

TEST_F(FramePool, LargeCopiesLiveInTempFilesThatGoWhenNoLongerNeeded)
{
    UseTempFolder();
    // 1200 x 1200 x 3 = 4,320,000 pixel bytes.
    CQvImage original = Pattern(QV_RGB24, 1200, 1200);  // 4.3 MB of pixels
    auto triangle = std::make_unique<int[]>(6);
    // The triangle's points are (100, 200), (300, 400) and (500, 600).
    for (int i = 0; i < 6; ++i)
        triangle[i] = 100 * (i + 1);
    original.SetRoi(QV_ROI_POLYGON, std::move(triangle), 3);
    {
        CQvFramePool pool;
        pool.SetImage(&original);
        ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
        // 1200 x 1170 x 3 = 4,212,000 bytes, also large enough for a file.
        ASSERT_EQ(pool.PushImage(CRect(0, 0, 1200, 1170)), 1);
        ASSERT_EQ(pool.PushImage(CRect(0, 0, 10, 10)), 1);  // small: in memory
        EXPECT_EQ(TempFiles(), 2);
        QVSetFill(&pool.GetImage(), 0, CRect(0, 0, 1200, 1200));

        ASSERT_EQ(pool.Undo(), 1);
        ASSERT_EQ(pool.Undo(), 1);
        // The small point was in memory; undoing the rectangle's point removes its file, leaving
        // the whole image's.
        EXPECT_EQ(TempFiles(), 1);
        EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, CRect(0, 0, 1200, 1170)));
        // A whole-image undo puts back model and size too, so shrinking the image first does not
        // stop it.
        pool.GetImage().Create(QV_GRAY8, 5, 5, 0);
        ASSERT_EQ(pool.Undo(), 1);
        EXPECT_EQ(TempFiles(), 0);
        EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, CRect(0, 0, 1200, 1200)));
        ASSERT_EQ(pool.GetImage().GetRoiKind(), QV_ROI_POLYGON);
        ASSERT_EQ(pool.GetImage().GetRoiCount(), 3);
        // Index 5 is the third point's y, 600, taken from the region kept aside from the written
        // copy.
        EXPECT_EQ(pool.GetImage().GetRoiPoints()[5], 600);

        for (int i = 0; i < CQvFramePool::kMaxUndoPoints + 3; ++i)
            ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
        // Only kMaxUndoPoints points are kept; the files of dropped points are removed too.
        EXPECT_EQ(TempFiles(), CQvFramePool::kMaxUndoPoints);
    }
    EXPECT_EQ(TempFiles(), 0);  // the pool's end removes the rest
}

TEST_F(FramePool, WithoutAUsableTempFolderLargeCopiesStayInMemory)
{
    // The folder does not exist, so the file cannot be written and the copy stays in memory.
    CQvFramePool::SetTempPath(temp.path().toStdString() + "/missing/");
    const CQvImage original = Pattern(QV_RGB24, 1200, 1200);
    CQvFramePool pool;
    pool.SetImage(&original);
    ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
    QVSetFill(&pool.GetImage(), 0, CRect(0, 0, 1200, 1200));
    ASSERT_EQ(pool.Undo(), 1);
    EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, CRect(0, 0, 1200, 1200)));
}

TEST_F(FramePool, AnUndoFileChangedMeanwhileIsRefusedAndChangesNothing)
{
    const CRect rect(0, 0, 1200, 1170);
    CQvImage wrongModel;
    wrongModel.Create(QV_GRAY8, rect.Width(), rect.Height(), 0);
    CQvImage wrongSize;
    // One row short of the rectangle the pool took.
    wrongSize.Create(QV_RGB24, rect.Width(), rect.Height() - 1, 0);
    const struct
    {
        const char* what;
        const CQvImage* record;  // null: the file is cut short
    } cases[] = {{"another colour model", &wrongModel}, {"another size", &wrongSize}, {"cut short", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseTempFolder();
        const CQvImage original = Pattern(QV_RGB24, 1200, 1200);
        CQvFramePool pool;
        pool.SetImage(&original);
        ASSERT_EQ(pool.PushImage(rect), 1);
        // The file must be complete before the test overwrites it.
        pool.WaitForUndoFiles();
        const QStringList files = QDir(temp.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        const std::string path = (temp.path() + "/" + files[0]).toStdString();
        if (c.record) {
            // Overwrites the undo file with a valid image record of the wrong model or size.
            FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(QVWriteImage(file, c.record), 1);
            std::fclose(file);
        } else {
            // 1000 bytes is far less than the 4,212,000 pixel bytes the file should hold.
            ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
        }
        QVSetFill(&pool.GetImage(), 0, CRect(0, 0, 1200, 1200));
        EXPECT_EQ(pool.Undo(), 0);
        // The empty rectangle means every byte must still be 0: the refused undo left the image as
        // it was.
        EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, CRect()));
    }
}

TEST_F(FramePool, ReplaceImageKeepsTheImageItselfAsTheUndoPoint)
{
    CQvImage original = Pattern(QV_INDEX8, 6, 4);
    RGBQUAD palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    original.SetPalette(palette, 2);
    auto corners = std::make_unique<int[]>(4);
    corners[0] = 1, corners[1] = 1, corners[2] = 3, corners[3] = 2;
    original.SetRoi(QV_ROI_RECT, std::move(corners), 2);

    CQvFramePool pool;
    // An empty image is refused.
    EXPECT_EQ(pool.ReplaceImage(CQvImage()), 0);
    ASSERT_EQ(pool.ReplaceImage(CQvImage(original)), 1);
    EXPECT_EQ(pool.CanUndo(), 0) << "an empty image is no undo point";
    // The buffer is recorded to show that the later undo returns this same image rather than a
    // copy.
    const BYTE* pixels = pool.GetImage().GetBuffer();

    ASSERT_EQ(pool.ReplaceImage(Pattern(QV_RGB24, 3, 2)), 1);
    EXPECT_EQ(pool.GetImage().GetWidth(), 3);
    // Handing the pool its own image is refused and leaves the image as it is.
    EXPECT_EQ(pool.ReplaceImage(std::move(pool.GetImage())), 0);
    EXPECT_EQ(pool.GetImage().GetWidth(), 3);
    // Only the replacement at 407 kept a point.
    EXPECT_EQ(pool.PushCount(), 1u);

    ASSERT_EQ(pool.Undo(), 1);
    const CQvImage& back = pool.GetImage();
    EXPECT_EQ(back.GetBuffer(), pixels) << "the undo point is the image itself, not a copy";
    ASSERT_EQ(back.GetColorModel(), QV_INDEX8);
    ASSERT_EQ(back.GetPaletteCount(), 2);
    EXPECT_EQ(back.GetPalette()[1].rgbRed, 6);
    ASSERT_EQ(back.GetRoiCount(), 2);
    EXPECT_EQ(back.GetRoiPoints()[2], 3);
    EXPECT_TRUE(RestoredOnlyInside(back, original, CRect(0, 0, 6, 4)));
}

TEST_F(FramePool, AnUndoAskedForWhileItsFileIsBeingWrittenWaitsForTheWriterAndIsExact)
{
    UseTempFolder();
    CQvImage original = Pattern(QV_RGB24, 1200, 1200);
    auto triangle = std::make_unique<int[]>(6);
    for (int i = 0; i < 6; ++i)
        triangle[i] = 50 * (i + 1);
    original.SetRoi(QV_ROI_POLYGON, std::move(triangle), 3);
    const CRect rect(0, 0, 1200, 1170);
    // Three kinds of point that go to a file: a copy of the whole, the image itself handed over by
    // ReplaceImage, and a rectangle.
    enum Kept { kCopyOfTheWhole, kTheImageItself, kRectangle };
    for (const Kept kept : {kCopyOfTheWhole, kTheImageItself, kRectangle}) {
        SCOPED_TRACE(kept);
        WriterGate gate;
        CQvFramePool pool;
        pool.SetImage(&original);
        if (kept == kTheImageItself)
            ASSERT_EQ(pool.ReplaceImage(Pattern(QV_GRAY8, 30, 20)), 1);
        else
            ASSERT_EQ(pool.PushImage(kept == kRectangle ? rect : CRect(-1, -1, -1, -1)), 1);
        // The writer now has a file begun and is held at its second chunk.
        ASSERT_TRUE(gate.WaitForWriter());
        EXPECT_EQ(FilesNow(), 1) << "the file is begun";
        // A replaced point has already swapped the image, so only the copying kinds need the zero
        // fill.
        if (kept != kTheImageItself)
            QVSetFill(&pool.GetImage(), 0, CRect(0, 0, 1200, 1200));

        gate.OpenLater();
        ASSERT_EQ(pool.Undo(), 1);
        EXPECT_TRUE(gate.IsOpen()) << "the undo came back only once the writer had left";
        EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, kept == kRectangle ? rect : CRect(0, 0, 1200, 1200)));
        if (kept != kRectangle) {
            ASSERT_EQ(pool.GetImage().GetRoiCount(), 3);
            // Index 5 is 50 x 6 = 300.
            EXPECT_EQ(pool.GetImage().GetRoiPoints()[5], 300);
        }
        // After the undo the file is removed, including the one its writer had to finish first.
        EXPECT_EQ(TempFiles(), 0);
    }
}

TEST_F(FramePool, APoolClosedWhileItsFilesAreBeingWrittenStopsThemAndLeavesNoFile)
{
    UseTempFolder();
    const CQvImage original = Pattern(QV_RGB24, 1200, 1200);
    {
        // Declared before the pool, so the pool is destroyed first while the gate still holds its
        // writer.
        WriterGate gate;
        CQvFramePool pool;
        pool.SetImage(&original);
        ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
        ASSERT_TRUE(gate.WaitForWriter());
        // Each replacement keeps one more whole image, queued behind the held writer.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(pool.ReplaceImage(CQvImage(original)), 1);
        // The pool's end must wait for the held writer, so the gate opens a moment later from
        // another thread.
        gate.OpenLater();
    }
    EXPECT_EQ(TempFiles(), 0);

    // Without a gate: writers at every stage when the pool goes.
    {
        CQvFramePool pool;
        pool.SetImage(&original);
        for (int i = 0; i < CQvFramePool::kMaxUndoPoints + 2; ++i)
            ASSERT_EQ(pool.ReplaceImage(CQvImage(original)), 1);
    }
    EXPECT_EQ(TempFiles(), 0);
}

TEST_F(FramePool, AScratchImageTakesTheBufferAWrittenUndoFileLeftWithItsRowPaddingCleared)
{
    UseTempFolder();
    CQvImage original = Pattern(QV_RGB24, 1201, 1200);  // rows of 3603 bytes padded to 3604
    for (int y = 0; y < original.GetHeight(); ++y)
        original.Get2DBuffer()[y][3603] = 0xEE;
    CQvFramePool pool;
    pool.SetImage(&original);
    const BYTE* kept = pool.GetImage().GetBuffer();
    // The original is handed over as the undo point and written to a file, leaving its buffer free
    // once written.
    ASSERT_EQ(pool.ReplaceImage(Pattern(QV_GRAY8, 5, 5)), 1);
    ASSERT_EQ(TempFiles(), 1);

    CQvImage like = Pattern(QV_RGB24, 1201, 1200);
    auto corners = std::make_unique<int[]>(4);
    corners[0] = 7, corners[1] = 8, corners[2] = 9, corners[3] = 10;
    like.SetRoi(QV_ROI_ELLIPSE, std::move(corners), 2);
    // Takes the model, size and region from `like` and reuses the buffer of the written copy of
    // that model and size.
    const CQvImage scratch = CQvFramePool::ScratchImage(like);
    EXPECT_EQ(scratch.GetBuffer(), kept) << "the written copy's buffer is used again";
    ASSERT_EQ(scratch.GetColorModel(), QV_RGB24);
    ASSERT_EQ(scratch.GetWidth(), 1201);
    ASSERT_EQ(scratch.GetHeight(), 1200);
    ASSERT_EQ(scratch.GetRoiKind(), QV_ROI_ELLIPSE);
    EXPECT_EQ(scratch.GetRoiPoints()[3], 10);
    int padding = 0;
    for (int y = 0; y < scratch.GetHeight(); ++y)
        padding += scratch.GetPixel(0, y)[3603];
    EXPECT_EQ(padding, 0);

    // Reusing the buffer leaves the file, so the undo can still read it.
    ASSERT_EQ(pool.Undo(), 1) << "the undo reads its file";
    EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, CRect(0, 0, 1201, 1200)));

    // Nothing of that model and size at hand: a new image, with the palette of an indexed one.
    CQvImage indexed = Pattern(QV_INDEX8, 7, 3);
    RGBQUAD palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    indexed.SetPalette(palette, 2);
    // Indexed 7 x 3 matches no written copy, so a new image is made with `indexed`'s palette.
    const CQvImage fresh = CQvFramePool::ScratchImage(indexed);
    ASSERT_EQ(fresh.GetColorModel(), QV_INDEX8);
    ASSERT_EQ(fresh.GetWidth(), 7);
    ASSERT_EQ(fresh.GetPaletteCount(), 2);
    EXPECT_EQ(fresh.GetPalette()[1].rgbGreen, 5);
    EXPECT_EQ(fresh.GetRoiKind(), QV_ROI_NONE);
    EXPECT_TRUE(CQvFramePool::ScratchImage(CQvImage()).IsEmpty());
}

// The picture being undone still holds its memory: the copy read back from its file goes into the buffer the written
// copy left, so a picture as large as memory allows can be undone.
TEST_F(FramePool, AnUndoReadsItsFileIntoTheBufferTheWrittenCopyLeft)
{
    UseTempFolder();
    const CQvImage original = Pattern(QV_GRAY8, 2400, 2000);
    CQvFramePool pool;
    pool.SetImage(&original);
    const BYTE* kept = pool.GetImage().GetBuffer();
    ASSERT_EQ(pool.ReplaceImage(Pattern(QV_INDEX8, 2400, 2000)), 1);
    ASSERT_EQ(TempFiles(), 1);
    ASSERT_EQ(pool.Undo(), 1);
    // The file is read back into the buffer the written copy left, not into a new one.
    EXPECT_EQ(pool.GetImage().GetBuffer(), kept);
    EXPECT_EQ(pool.GetImage().GetColorModel(), QV_GRAY8);
    EXPECT_TRUE(RestoredOnlyInside(pool.GetImage(), original, CRect(0, 0, 2400, 2000)));
}

TEST_F(FramePool, AComplementIsUndoneExactlyWithoutACopyAmongOtherUndoPoints)
{
    UseTempFolder();
    const struct
    {
        int model;
        int width;
        int height;
    } cases[] = {
        {QV_GRAY8, 7, 5},      // rows padded
        {QV_INDEX8, 6, 4},     // palette untouched
        {QV_RGB24, 5, 3},      // rows padded
        {QV_RGBA32, 3, 2},     // alpha complemented too
        {QV_RGB24, 1400, 1100},  // above the size that goes into a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CQvImage original = Pattern(c.model, c.width, c.height);
        if (c.model == QV_INDEX8) {
            RGBQUAD palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
            original.SetPalette(palette, 2);
        }
        CQvFramePool pool;
        pool.SetImage(&original);
        // The image is complemented first and the point pushed after, unlike PushImage, which is
        // pushed before the change.
        Complement(pool.GetImage());
        ASSERT_EQ(pool.PushComplemented(), 1);
        EXPECT_EQ(TempFiles(), 0) << "no copy, so no file";
        // Kept so the test can check the exact bytes reached after undoing the two later points.
        const CQvImage complemented = pool.GetImage();

        // Later commands of both kinds, undone first.
        ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
        QVSetFill(&pool.GetImage(), 9, CRect(0, 0, c.width, c.height));
        ASSERT_EQ(pool.ReplaceImage(Pattern(QV_GRAY8, 2, 2)), 1);
        ASSERT_EQ(pool.Undo(), 1);
        ASSERT_EQ(pool.Undo(), 1);
        ASSERT_TRUE(SameBytes(pool.GetImage(), complemented));

        ASSERT_EQ(pool.Undo(), 1);
        // Undoing the complement complements again, padding included, giving exactly the original
        // bytes.
        EXPECT_TRUE(SameBytes(pool.GetImage(), original));
        EXPECT_EQ(pool.GetImage().GetPaletteCount(), original.GetPaletteCount());
        EXPECT_EQ(pool.CanUndo(), 0);
    }
}

TEST_F(FramePool, AComplementIsNotUndoneIntoAnotherPicture)
{
    CQvFramePool pool;
    EXPECT_EQ(pool.PushComplemented(), 0);  // no image yet
    EXPECT_EQ(pool.CanUndo(), 0);

    const CQvImage first = Pattern(QV_RGB24, 64, 48);
    CQvImage sameShape = first;
    Complement(sameShape);
    // Rows 10 to 19 get 0x5A over their 64 x 3 pixel bytes, so the picture differs from the
    // complement only there.
    for (int y = 10; y < 20; ++y)  // a picture that shares most, not all, of what the complement left
        std::memset(sameShape.Get2DBuffer()[y], 0x5A, 64 * 3);
    // One row taller, another model and width, or the same shape with different pixels: each undo
    // is refused.
    const CQvImage others[] = {Pattern(QV_RGB24, 64, 49), Pattern(QV_RGBA32, 48, 48), sameShape};
    for (const CQvImage& other : others) {
        SCOPED_TRACE(other.GetHeight());
        pool.SetImage(&first);
        Complement(pool.GetImage());
        ASSERT_EQ(pool.PushComplemented(), 1);
        // The new frame takes the image's place without clearing the history.
        pool.SetImage(&other);  // a new frame put in behind the undo history

        EXPECT_EQ(pool.Undo(), 0);
        EXPECT_TRUE(SameBytes(pool.GetImage(), other));
        // The refused point is dropped.
        EXPECT_EQ(pool.CanUndo(), 0);
    }
}

// A plug-in keeps the picture as an undo point and draws into the image: the marked point is copied out, small or
// in a file, while it is the latest; its undo ends the mark; a point over it or the point forgotten loses it.
TEST_F(FramePool, ThePictureUnderAPlugInsDrawingIsCopiedWhileItsPointIsTheLatest)
{
    UseTempFolder();
    for (const int side : {8, 1200}) {
        SCOPED_TRACE(side);
        // 1200 x 3600 = 4,320,000 bytes for the large case, against 64 bytes for the small one.
        const CQvImage original = Pattern(QV_GRAY8, side, side == 8 ? 8 : 3600);  // the large one goes to a file
        CQvFramePool pool;
        pool.SetImage(&original);
        CQvImage picture;
        EXPECT_EQ(pool.PictureUnderDrawing(picture), CQvFramePool::UnderDrawing::kNone);
        // The count names the point just kept; with none kept since, there is nothing to mark.
        EXPECT_EQ(pool.MarkPictureUnderDrawing(pool.PushCount()), 0) << "nothing kept since";

        // The point pushed after this count is the one the replacement keeps, so it is the one
        // marked.
        const unsigned long long before = pool.PushCount();
        CQvImage drawn;
        drawn.Create(QV_RGBA32, original.GetWidth(), original.GetHeight(), 0);
        ASSERT_EQ(pool.ReplaceImage(std::move(drawn)), 1);
        ASSERT_EQ(pool.MarkPictureUnderDrawing(before), 1);
        // Asked twice to show the copy leaves the point as it was.
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_EQ(pool.PictureUnderDrawing(picture), CQvFramePool::UnderDrawing::kCopied);
            EXPECT_TRUE(SameBytes(picture, original));
        }
        EXPECT_EQ(pool.GetImage().GetColorModel(), QV_RGBA32) << "the image is left as it is";

        // Another point over it: lost until that one is undone.
        ASSERT_EQ(pool.PushImage(CRect(0, 0, 2, 2)), 1);
        picture = CQvImage();
        // Lost leaves `picture` empty.
        EXPECT_EQ(pool.PictureUnderDrawing(picture), CQvFramePool::UnderDrawing::kLost);
        EXPECT_TRUE(picture.IsEmpty());
        ASSERT_EQ(pool.Undo(), 1);
        EXPECT_EQ(pool.PictureUnderDrawing(picture), CQvFramePool::UnderDrawing::kCopied);

        // The plug-in's closing puts the picture back: no drawing any more.
        ASSERT_EQ(pool.Undo(), 1);
        EXPECT_TRUE(SameBytes(pool.GetImage(), original));
        EXPECT_EQ(pool.PictureUnderDrawing(picture), CQvFramePool::UnderDrawing::kNone);
    }

    // Another picture put in the image's place has no drawing under it.
    CQvFramePool replaced;
    const CQvImage first = Pattern(QV_GRAY8, 6, 6);
    replaced.SetImage(&first);
    ASSERT_EQ(replaced.PushImage(-1, -1, -1, -1), 1);
    // 0 marks the first point kept after the pool was made.
    ASSERT_EQ(replaced.MarkPictureUnderDrawing(0), 1);
    replaced.ForgetPictureUnderDrawing();
    CQvImage none;
    EXPECT_EQ(replaced.PictureUnderDrawing(none), CQvFramePool::UnderDrawing::kNone);

    // Forgotten under later points, the picture is lost for good.
    CQvFramePool pool;
    const CQvImage original = Pattern(QV_GRAY8, 6, 6);
    pool.SetImage(&original);
    ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
    ASSERT_EQ(pool.MarkPictureUnderDrawing(0), 1);
    // kMaxUndoPoints more points push the marked one out of the history.
    for (int i = 0; i < CQvFramePool::kMaxUndoPoints; ++i)
        ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
    // Empties the history; the dropped point does not come back.
    while (pool.Undo()) {
    }
    CQvImage picture;
    EXPECT_EQ(pool.PictureUnderDrawing(picture), CQvFramePool::UnderDrawing::kLost);
}
