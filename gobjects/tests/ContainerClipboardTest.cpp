// Copy and paste of overlay objects through the (in-process, offscreen) clipboard, and clipboards that name a
// missing, foreign or damaged records file.
#include "ByteFixture.h"
#include "gobjects/CQvGObject.h"
#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/GObjectClipboard.h"
#include "gobjects/shapes/CQvGObjectImage.h"
#include "gobjects/shapes/CQvGObjectText.h"
#include "PrivateRuntimeDir.h"
#include "StampOverlay.h"
#include "TestGObject.h"

#include "types/WinUser.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Button-state flag passed with every button-down. Mouse moves here pass 0, meaning no button is
// held.
constexpr UINT kLeftButton = MK_LBUTTON;

// Each test gets a fresh container and runtime folder. The clipboard itself is process-wide, so
// every test that reads it first puts its own data there.
class ContainerClipboard : public ::testing::Test
{
protected:
    // With auto-repeat off, finishing a shape does not start the next one at once. Otherwise an
    // extra unfinished object would sit in the main list and break the size checks below.
    void SetUp() override
    {
        container.SetAutoRepeatCreatingObject(0);
    }

    // The first button-down places the first point. The move drags the second point, and the
    // second button-down ends the line. The returned object stays owned by the container's main
    // list.
    CQvGObject* DrawLine(OBJ_SHAPE shape, CPoint a, CPoint b)
    {
        // AddObject returns 1 when it starts a creation and 0 for a shape it cannot make.
        EXPECT_EQ(container.AddObject(shape), 1);
        CQvGObject* line = container.GetCreatingObject();
        container.LButtonDown(kLeftButton, a);
        // This fixture has no canvas, so moves pass a null device context.
        container.MouseMove(nullptr, 0, b);
        container.LButtonDown(kLeftButton, b);
        return line;
    }

    // Puts a path on the clipboard as the records format names it.
    static void NamePath(const std::string& path)
    {
        // The clipboard takes ownership of the mime data handed to setMimeData, so it is not
        // deleted here.
        auto* data = new QMimeData();
        // The size + 1 includes the terminating NUL, so the payload is the path as a C string. An
        // empty path becomes a single zero byte.
        data->setData(QVGOBJECT_FORMAT, QByteArray(path.c_str(), static_cast<qsizetype>(path.size() + 1)));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // Truncating means a shorter write leaves no tail of an earlier, longer file behind.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Members are built in declaration order. So the runtime folder exists before the container
    // and is torn down after it.
    PrivateRuntimeDir runtime;
    CQvGObjectContainer container;
};

TEST_F(ContainerClipboard, SelectedObjectsRoundTripAndPasteTenPixelsOff)
{
    CQvGObject* line = DrawLine(SHAPE_LINE, CPoint(10, 20), CPoint(60, 20));
    CQvGObject* note = DrawLine(SHAPE_ANNO_LINE, CPoint(5, 5), CPoint(5, 50));
    // The 0 and then 1 flags select the line and then add the note. The two-object paste checked
    // below depends on both being copied.
    container.SelectionMode(1);
    container.SelectObjects(line, 0);
    container.SelectObjects(note, 1);

    ASSERT_EQ(container.CopyToClipboard(), 1);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QVGOBJECT_FORMAT));
    // A selection of more than one object goes only as records, with no plain text alongside.
    EXPECT_FALSE(data->hasText());
    struct stat info
    {
    };
    // The records file named on the clipboard must exist. Masking with 077 checks that group and
    // others have no permission bits.
    ASSERT_EQ(stat(GObjectClipboardFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);

    // Each paste adds both objects, so after round r the list holds 2 + 2r: 4, then 6. The pasted
    // pair replaces the selection. Both rounds expect the same coordinates, so the offset is taken
    // from the copied records, not from the previous paste.
    for (int round = 1; round <= 2; ++round)
    {
        ASSERT_EQ(container.PasteFromClipboard(), 1) << round;
        ASSERT_EQ(container.GetMainObjList().size(), 2u + 2u * round);
        ASSERT_EQ(container.GetSelectedObjectCount(), 2);
        const CQvGObject* pastedLine = container.GetSelectObjList().front();
        const CQvGObject* pastedNote = container.GetSelectObjList().back();
        EXPECT_EQ(pastedLine->GetObjShape(), SHAPE_LINE);
        EXPECT_EQ(pastedLine->GetProperty().GetName(), line->GetProperty().GetName());
        // The line drawn from (10,20) to (60,20) comes back from (20,30) to (70,30). The note's
        // end (5,50) comes back as (15,60).
        EXPECT_EQ(pastedLine->GetPoint()[0].x, 20.0) << "every paste lands 10 pixels off the original";
        EXPECT_EQ(pastedLine->GetPoint()[1].y, 30.0);
        EXPECT_EQ(pastedLine->GetLabelCount(), 1);
        EXPECT_EQ(pastedNote->GetObjShape(), SHAPE_ANNO_LINE);
        EXPECT_EQ(pastedNote->GetGOType(), GOTYPE_LINE);
        EXPECT_EQ(pastedNote->GetPoint()[1].y, 60.0);
    }
}

// The text object is pushed straight into the main list. SetContainer is called first so it
// belongs to this container like a drawn object.
TEST_F(ContainerClipboard, ALoneTextGoesAsText)
{
    auto* text = new TestGObject(SHAPE_TEXT, GOTYPE_TEXT);
    text->SetContainer(&container);
    container.GetMainObjList().push_back(text);
    container.SelectObjects(text, 0);

    // With no comment set, there is nothing to copy and the call reports 0.
    EXPECT_EQ(container.CopyToClipboard(), 0) << "a text without text puts nothing";
    const QMimeData* before = QGuiApplication::clipboard()->mimeData();
    // The clipboard may hold no data at all, so a null result also passes.
    EXPECT_TRUE(!before || !before->hasText());

    // The comment is the text that travels. A single text object goes as plain text, and no
    // records file is named.
    text->GetProperty().SetComment("Sample 4");
    ASSERT_EQ(container.CopyToClipboard(), 1);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), "Sample 4");
    EXPECT_FALSE(data->hasFormat(QVGOBJECT_FORMAT));

    container.UnSelectAll();
    // With nothing selected the copy fails. The clipboard keeps the text from the previous copy,
    // as the next check shows.
    EXPECT_EQ(container.CopyToClipboard(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->text(), "Sample 4") << "an empty selection copies nothing";
}

TEST_F(ContainerClipboard, APictureOrTextWinsOverRecordsAndBecomesAStampOrABox)
{
    CQvGObject* line = DrawLine(SHAPE_LINE, CPoint(10, 20), CPoint(60, 20));
    container.SelectionMode(1);
    container.SelectObjects(line, 0);
    ASSERT_EQ(container.CopyToClipboard(), 1);
    // The records path just written is reused below, so each clipboard offers records and an image
    // or text together.
    const QByteArray path = QGuiApplication::clipboard()->mimeData()->data(QVGOBJECT_FORMAT);

    // Another program's image (as the desktop hands over a PNG), and text.
    QImage picture(3, 2, QImage::Format_RGB32);
    // The top-left pixel is given its own colour so its place in the stored bitmap can be checked.
    picture.fill(qRgb(200, 10, 20));
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    for (bool isPicture : {true, false})
    {
        auto* data = new QMimeData();
        data->setData(QVGOBJECT_FORMAT, path);
        if (isPicture)
            data->setImageData(picture);
        else
            data->setText("two\nlines");
        QGuiApplication::clipboard()->setMimeData(data);
        // Only the one pasted object joins the line, so the image or text took the place of the
        // records.
        ASSERT_EQ(container.PasteFromClipboard(), 1) << isPicture;
        ASSERT_EQ(container.GetMainObjList().size(), 2u) << isPicture;
        CQvGObject* pasted = container.GetMainObjList().back();
        ASSERT_EQ(container.GetSelectObjList(), GObjectList{pasted});
        EXPECT_EQ(pasted->GetState(), GS_FINISHED);
        if (isPicture)
        {
            auto* stamp = dynamic_cast<CQvGObjectImage*>(pasted);
            ASSERT_NE(stamp, nullptr);
            // A 3 x 2 image gives the inclusive rectangle (0,0)-(2,1).
            EXPECT_EQ(stamp->GetMBR(), CRect(0, 0, 2, 1)) << "its own size at the image's top-left";
            const BITMAPINFOHEADER* dib = stamp->GetImage();
            EXPECT_EQ(dib->biBitCount, 24);
            EXPECT_EQ(dib->biHeight, 2);
            // Bottom-up: the top-left pixel starts the second row of 12 bytes.
            const uint8_t* topLeft = stamp->GetImageBytes().data() + 40 + 12;
            EXPECT_EQ((std::vector<uint8_t>(topLeft, topLeft + 6)), (std::vector<uint8_t>{3, 2, 1, 20, 10, 200}));
        }
        else
        {
            auto* text = dynamic_cast<CQvGObjectText*>(pasted);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetProperty().GetComment(), "two\nlines");
            const CRect bound = text->RecalTextBound();
            EXPECT_EQ(text->GetMBR(), CRect(0, 0, bound.right, bound.bottom)) << "the text's size at the origin";
        }
        // Removing the pasted object keeps the next round's count at two.
        container.DeleteObject(pasted);
    }
}

TEST_F(ContainerClipboard, ALoneStampTravelsAsADibAndAsAnImage)
{
    // 8 bits, 2 x 2, palette entries 0 (black) and 1 (green), biClrUsed 2; 24 bits, 1 x 1 blue.
    std::vector<uint8_t> palette8(40 + 8 + 8, 0);
    {
        // The fields are in header order: size 40, width 2, height 2, planes 1, 8 bits, BI_RGB,
        // image size 8, two resolutions of 0, 2 colours used, 0 important. Each 2-byte row is
        // padded to 4, so the pixel data is 8 bytes.
        BITMAPINFOHEADER header{40, 2, 2, 1, 8, BI_RGB, 8, 0, 0, 2, 0};
        std::memcpy(palette8.data(), &header, 40);
        palette8[40 + 4 + 1] = 255;                       // entry 1: green
        palette8[48 + 0] = 1;                             // bottom row: green, black
        palette8[52 + 1] = 1;                             // top row: black, green
    }
    std::vector<uint8_t> colour24(40 + 4, 0);
    {
        // Rows are padded to 4 bytes, so one 3-byte pixel takes 4. Byte 40 is the pixel's blue
        // byte.
        BITMAPINFOHEADER header{40, 1, 1, 1, 24, BI_RGB, 4, 0, 0, 0, 0};
        std::memcpy(colour24.data(), &header, 40);
        colour24[40] = 255;
    }
    struct Case
    {
        const char* what;
        std::vector<uint8_t> dib;
        QRgb topLeft;
    };
    // topLeft is the colour expected at image pixel (0,0) after the copy back.
    const Case cases[] = {{"8 bits", palette8, qRgb(0, 0, 0)}, {"24 bits", colour24, qRgb(0, 0, 255)}};
    for (const Case& c : cases)
    {
        auto* data = new QMimeData();
        data->setData(DIB_FORMAT, QByteArray(reinterpret_cast<const char*>(c.dib.data()),
                                             static_cast<qsizetype>(c.dib.size())));
        data->setText("a picture wins over text");
        QGuiApplication::clipboard()->setMimeData(data);
        ASSERT_EQ(container.PasteFromClipboard(), 1) << c.what;
        auto* stamp = dynamic_cast<CQvGObjectImage*>(container.GetMainObjList().back());
        ASSERT_NE(stamp, nullptr) << c.what;
        // A pasted DIB is kept byte for byte, palette included.
        EXPECT_EQ(stamp->GetImageBytes(), c.dib) << c.what;

        // Copied back: the same bytes as a DIB, and an image other programs paste.
        QGuiApplication::clipboard()->clear();
        ASSERT_EQ(container.CopyToClipboard(), 1) << c.what;
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        const QByteArray bytes = copied->data(DIB_FORMAT);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), c.dib) << c.what;
        ASSERT_TRUE(copied->hasImage()) << c.what;
        const QImage image = qvariant_cast<QImage>(copied->imageData());
        EXPECT_EQ(image.size(), QSize(stamp->GetImage()->biWidth, stamp->GetImage()->biHeight)) << c.what;
        // The mask drops the alpha byte so only the colour is compared.
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, c.topLeft & 0xFFFFFF) << c.what;
        if (c.dib == palette8)
        {
            EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
        }
        // Emptying the container makes back() in the next case the new stamp.
        container.RemoveAll();
    }

    // A stamp without a picture copies nothing.
    container.AddObject(SHAPE_IMAGE);
    CQvGObject* empty = container.GetCreatingObject();
    container.SelectionMode(1);
    container.SelectObjects(empty, 0);
    // The text set here must survive the failed copy untouched.
    QGuiApplication::clipboard()->setText("left alone");
    EXPECT_EQ(container.CopyToClipboard(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "left alone");
}

// A stamp read from an overlay keeps its picture as stored; copied alone, it goes in the plain form other programs
// and the image library take, here a 16-bit picture as 24 bits.
TEST_F(ContainerClipboard, ALoneStampStoredIn16BitsTravelsIn24)
{
    // The fields follow the header layout: size 40, width 2, height 1. Planes 1 and 16 bits follow
    // as two 16-bit values. Then come compression 0, image size 4 (one row of two 2-byte pixels),
    // and zeros for the rest.
    Bytes rgb555;  // 2 x 1: red, green
    for (uint32_t field : {40u, 2u, 1u})
        rgb555.Add32(field);
    rgb555.Add({1, 0, 16, 0});
    for (uint32_t field : {0u, 4u, 0u, 0u, 0u, 0u})
        rgb555.Add32(field);
    rgb555.Add({0x00, 0x7C, 0xE0, 0x03});
    TempStream in(StampsThenLine({rgb555.data}));
    ASSERT_EQ(container.Read(in.file()), 1);
    auto* stamp = dynamic_cast<CQvGObjectImage*>(container.GetMainObjList().front());
    ASSERT_NE(stamp, nullptr);
    // Reading from an overlay keeps the 16-bit bytes unchanged. Conversion happens only on copy.
    EXPECT_EQ(stamp->GetImageBytes(), rgb555.data);
    container.SelectionMode(1);
    container.SelectObjects(stamp, 0);
    ASSERT_EQ(container.CopyToClipboard(), 1);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    const QByteArray bytes = copied->data(DIB_FORMAT);
    // Two 3-byte pixels make 6 bytes, padded to 8.
    ASSERT_EQ(bytes.size(), 40 + 8);
    BITMAPINFOHEADER plain;
    std::memcpy(&plain, bytes.data(), 40);
    EXPECT_EQ(plain.biBitCount, 24);
    EXPECT_EQ(plain.biSizeImage, 8u);
    // Blue, green, red order: red is 0,0,255 and green is 0,255,0, then two padding bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 40, bytes.end()), (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 0, 0}));
    const QImage image = qvariant_cast<QImage>(copied->imageData());
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(ContainerClipboard, PicturesAndTextsThatCannotBecomeObjectsPasteNothing)
{
    std::vector<uint8_t> lying(40 + 4, 0);
    // A 24-bit row of one pixel is 4 bytes, so 50 rows would need 200 bytes, but only 4 follow the
    // header.
    BITMAPINFOHEADER header{40, 1, 50, 1, 24, BI_RGB, 4, 0, 0, 0, 0};  // 50 rows claimed, 1 there
    std::memcpy(lying.data(), &header, 40);
    const std::vector<std::function<void(QMimeData&)>> fills = {
        [&](QMimeData& d) {
            d.setData(DIB_FORMAT, QByteArray(reinterpret_cast<const char*>(lying.data()), 44));
        },
        [](QMimeData& d) { d.setData(DIB_FORMAT, QByteArray("short")); },
        [](QMimeData& d) { d.setText(QString(64 * 1024, QChar('x'))); },
        [](QMimeData& d) { d.setText(QString()); d.setData("text/plain", QByteArray()); },
    };
    for (size_t i = 0; i < fills.size(); ++i)
    {
        auto* data = new QMimeData();
        fills[i](*data);
        QGuiApplication::clipboard()->setMimeData(data);
        // Each case must add nothing and select nothing.
        EXPECT_EQ(container.PasteFromClipboard(), 0) << i;
        EXPECT_TRUE(container.GetMainObjList().empty()) << i;
        EXPECT_TRUE(container.GetSelectObjList().empty()) << i;
    }
}

TEST_F(ContainerClipboard, ADibLargerThanAnyStampIsRefusedBeforeItIsCopied)
{
    // A good 1 x 1 picture at the front of a block one byte past the largest a stamp holds.
    QByteArray block(static_cast<qsizetype>(256LL * 1024 * 1024 + 1), '\0');
    const BITMAPINFOHEADER header{40, 1, 1, 1, 24, BI_RGB, 4, 0, 0, 0, 0};
    std::memcpy(block.data(), &header, 40);
    auto* data = new QMimeData();
    data->setData(DIB_FORMAT, block);
    // Releases the test's own reference, so the block is held only by the clipboard data.
    block = QByteArray();
    QGuiApplication::clipboard()->setMimeData(data);
    // The picture reader refuses the block on its own, and the paste reports 0 as a result.
    EXPECT_TRUE(ClipboardPicture().empty());
    EXPECT_EQ(container.PasteFromClipboard(), 0);
    EXPECT_TRUE(container.GetMainObjList().empty());
    // Clearing frees the large block before the next test.
    QGuiApplication::clipboard()->clear();
}

TEST_F(ContainerClipboard, BadRecordFilesPasteNothing)
{
    CQvGObject* line = DrawLine(SHAPE_LINE, CPoint(10, 20), CPoint(60, 20));
    container.SelectionMode(1);
    container.SelectObjects(line, 0);
    ASSERT_EQ(container.CopyToClipboard(), 1);
    const std::string own = GObjectClipboardFilePath();
    std::ifstream saved(own, std::ios::binary);
    const std::vector<uint8_t> good{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
    // The cases below patch 32-bit fields at offsets 15 and 19, which their names give as the
    // count and the shape code. The file must reach past both.
    ASSERT_GT(good.size(), 19u);
    const std::string elsewhere = runtime.Path().toStdString() + "/elsewhere";
    // A good copy outside the folder the clipboard file lives in, used for the outside-path and
    // link cases.
    WriteFile(elsewhere, good);

    // The good record with one 32-bit field replaced, named on the clipboard.
    const auto nameRecordWith = [&](size_t offset, uint32_t value) {
        Bytes bytes;
        bytes.Add(good);
        // Put32 overwrites four bytes in place, so the file keeps its length.
        bytes.Put32(offset, value);
        WriteFile(own, bytes.data);
        NamePath(own);
    };
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
    };
    // Order matters: the link case replaces the file, the folder case replaces the link, and the
    // marker case removes the folder before writing. Each case starts from the state the previous
    // one left.
    const std::vector<Case> cases = {
        {"a file outside the user's folder", [&] { NamePath(elsewhere); }},
        {"a relative path", [&] { NamePath("QvGObject"); }},
        {"an empty path", [&] { NamePath(""); }},
        {"a missing file", [&] { unlink(own.c_str()); NamePath(own); }},
        {"a link to a good file",
         [&] {
             unlink(own.c_str());
             ASSERT_EQ(symlink(elsewhere.c_str(), own.c_str()), 0);
             NamePath(own);
         }},
        {"a folder",
         [&] {
             unlink(own.c_str());
             ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
             NamePath(own);
         }},
        {"a wrong marker",
         [&] {
             rmdir(own.c_str());
             std::vector<uint8_t> bytes = good;
             bytes[0] = 'X';
             WriteFile(own, bytes);
             NamePath(own);
         }},
        {"a truncated record",
         [&] {
             WriteFile(own, std::vector<uint8_t>(good.begin(), good.end() - 5));
             NamePath(own);
         }},
        {"an absurd count", [&] { nameRecordWith(15, 0x7FFFFFFF); }},
        {"a negative count", [&] { nameRecordWith(15, 0xFFFFFFFF); }},
        {"an unknown shape code", [&] { nameRecordWith(19, 23); }},
    };
    // A failed paste must leave only the original line in the list, and leave it selected.
    for (const Case& c : cases)
    {
        c.prepare();
        EXPECT_EQ(container.PasteFromClipboard(), 0) << c.what;
        EXPECT_EQ(container.GetMainObjList().size(), 1u) << c.what;
        EXPECT_EQ(container.GetSelectedObjectCount(), 1) << c.what;
    }

    // The good file pastes once it is back.
    WriteFile(own, good);
    NamePath(own);
    EXPECT_EQ(container.PasteFromClipboard(), 1);
    EXPECT_EQ(container.GetMainObjList().size(), 2u);
}

}  // namespace
