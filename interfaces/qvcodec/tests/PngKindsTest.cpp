// Every kind of PNG (testing/PngKinds.h) reads as Qt's reader and QImageToQvImage read it: the same colour model,
// palette, pixels and note.
#include "qvcodec/CQvImageCodec.h"
#include "qvcodec/private/QImageToQvImage.h"
#include "testing/PngKinds.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace png_kinds;

namespace {

bool WritePng(const std::string& path, const PngKind& kind)
{
    const QByteArray bytes = PngOfKind(kind);
    QFile file(QString::fromStdString(path));
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

TEST(PngKinds, EveryKindReadsAsQtReadsIt)
{
    QTemporaryDir folder;
    CQvImageCodec codec;
    ASSERT_EQ(codec.Install(folder.path().toUtf8().constData()), 4);
    int n = 0;
    for (const PngKind& kind : EveryPngKind()) {
        SCOPED_TRACE(kind.Name());
        const std::string path = (folder.path() + "/kind" + QString::number(n++) + ".png").toStdString();
        ASSERT_TRUE(WritePng(path, kind));

        CQvImage expected;
        QvCodecReadNote expectedNote;
        if (kind.colourType == PNG_COLOR_TYPE_RGB && kind.depth == 16 && kind.transparent) {
            // Qt's reader puts this kind's 6-byte pixels into rows of 8-byte ones, the rest of each row left as
            // memory held it: the colours as Qt reads the file without its tRNS, opaque but where they are the
            // transparent colour (the first two pixels).
            PngKind opaque = kind;
            opaque.transparent = false;
            const std::string opaquePath = (folder.path() + "/opaque.png").toStdString();
            ASSERT_TRUE(WritePng(opaquePath, opaque));
            CQvImage colours;
            ASSERT_TRUE(QImageToQvImage(QImageReader(QString::fromStdString(opaquePath)).read(), colours, &expectedNote));
            ASSERT_EQ(expected.Create(QV_RGBA32, colours.GetWidth(), colours.GetHeight(), 0), 1);
            for (int y = 0; y < colours.GetHeight(); ++y)
                for (int x = 0; x < colours.GetWidth(); ++x) {
                    std::memcpy(expected.GetPixel(x, y), colours.GetPixel(x, y), 3);
                    expected.GetPixel(x, y)[3] = y == 0 && x < 2 ? 0 : 255;
                }
        } else {
            ASSERT_TRUE(QImageToQvImage(QImageReader(QString::fromStdString(path)).read(), expected, &expectedNote));
        }
        CQvImage image;
        QvCodecReadNote note;
        ASSERT_EQ(codec.Read(path.c_str(), &image, nullptr, 0, -1, -1, &note), 1);

        ASSERT_EQ(image.GetColorModel(), expected.GetColorModel());
        ASSERT_EQ(image.GetWidth(), expected.GetWidth());
        ASSERT_EQ(image.GetHeight(), expected.GetHeight());
        ASSERT_EQ(image.GetPaletteCount(), expected.GetPaletteCount());
        for (int i = 0; i < image.GetPaletteCount(); ++i) {
            const RGBQUAD a = image.GetPalette()[i];
            const RGBQUAD b = expected.GetPalette()[i];
            EXPECT_TRUE(a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed &&
                        a.rgbReserved == b.rgbReserved)
                << "palette entry " << i;
        }
        for (int y = 0; y < image.GetHeight(); ++y)
            ASSERT_EQ(std::memcmp(image.Get2DBuffer()[y], expected.Get2DBuffer()[y],
                                  static_cast<size_t>(image.GetStride())),
                      0)
                << "row " << y;
        EXPECT_EQ(note.fileBits, expectedNote.fileBits);
        EXPECT_EQ(note.reduced, expectedNote.reduced);
        EXPECT_EQ(note.low, expectedNote.low);
        EXPECT_EQ(note.high, expectedNote.high);
    }
}
