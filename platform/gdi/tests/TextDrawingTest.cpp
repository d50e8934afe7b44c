// Text: measuring, DrawText formats, escapement, fonts and the measuring DC.
#include "gdi/CDC.h"
#include "gdi/CMeasureDC.h"

#include "testing/RenderCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <thread>

namespace {

using testing_support::BlankSurface;
using testing_support::CountColour;

// The untouched colour of a blank surface, as Ink and CountColour compare it; any other pixel
// value counts as drawn.
constexpr QRgb kWhite = 0xFFFFFF;

LOGFONTA Font(int height, const char* face, int escapement = 0)
{
    // Zero-initialised, so the weight is 0 (which ToQFont maps to 400) and the final face byte
    // stays zero; copying at most LF_FACESIZE - 1 characters therefore always leaves the name
    // terminated.
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfEscapement = escapement;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The bounding box of every non-white pixel (null when there is none).
QRect Ink(const QImage& image)
{
    // A default QRect is null, and uniting a null rect with a pixel gives that pixel, so the box
    // grows from the first ink found and stays null on a blank image.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (testing_support::PixelAt(image, x, y) != kWhite)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(TextDrawing, CalcRectGivesTheBoxThatDrawTextFills)
{
    // The "Name-1\n" case shows that a trailing newline adds no line: it is expected to measure as
    // one line.
    struct Case { const char* text; UINT format; int lines; };
    for (const Case& c : {Case{"Length: 12.50", DT_LEFT, 1}, Case{"Area\n123.4", DT_LEFT, 2},
                          Case{"Name-1\n", DT_LEFT, 1}, Case{"Centred\nvalue 7", DT_CENTER, 2}}) {
        QImage surface = BlankSurface(200, 80);
        CDC dc(surface);
        CFont font;
        const LOGFONTA description = Font(-13, "Arial");
        font.CreateFontIndirect(&description);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        // The starting box is only 10 by 10, smaller than any of the texts, so the measuring call
        // has to grow it while keeping its top-left corner.
        CRect box(20, 10, 30, 20);
        const int height = dc.DrawText(c.text, box, c.format | DT_CALCRECT | DT_NOCLIP);
        EXPECT_EQ(CountColour(surface, kWhite), 200 * 80) << "measuring draws nothing";
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        // The returned height is expected to be a whole number of lines, for example two lines of
        // tmHeight each for "Area\n123.4".
        EXPECT_EQ(height, c.lines * metrics.tmHeight) << c.text;
        EXPECT_EQ(box.Height(), height) << c.text;
        EXPECT_EQ(box.TopLeft(), CPoint(20, 10));
        EXPECT_GT(box.Width(), 10) << c.text;

        // Drawing into the measured box must return the same height the measuring call gave.
        EXPECT_EQ(dc.DrawText(c.text, box, c.format), height);
        const QRect ink = Ink(surface);
        ASSERT_FALSE(ink.isNull()) << c.text;
        EXPECT_TRUE(QRect(box.left, box.top, box.Width(), box.Height()).contains(ink)) << c.text;
        // The text fills the box: ink reaches near both sides.
        EXPECT_LE(ink.left() - box.left, 2) << c.text;
        // CRect's right edge is exclusive and QRect::right() is inclusive, so the box's last pixel
        // column is box.right - 1.
        EXPECT_LE(box.right - 1 - ink.right(), 3) << c.text;
    }
}

TEST(TextDrawing, HorizontalAndVerticalPlacement)
{
    // The last case sets DT_VCENTER without DT_SINGLELINE, and its text is expected to stay at the
    // top.
    struct Case { UINT format; bool right; bool vcentred; };
    for (const Case& c : {Case{DT_LEFT | DT_SINGLELINE, false, false}, Case{DT_RIGHT | DT_SINGLELINE, true, false},
                          Case{DT_LEFT | DT_SINGLELINE | DT_VCENTER, false, true},
                          Case{DT_LEFT | DT_VCENTER, false, false}}) {
        QImage surface = BlankSurface(200, 100);
        CDC dc(surface);
        CRect box(0, 0, 200, 100);
        // No font is selected here, so this draws and measures with the DC's default font.
        const int returned = dc.DrawText("Wg", box, c.format);
        const QRect ink = Ink(surface);
        ASSERT_FALSE(ink.isNull());
        EXPECT_EQ(ink.center().x() > 100, c.right) << c.format;
        EXPECT_EQ(ink.top() > 30 && ink.bottom() < 70, c.vcentred) << c.format;
        const int lineHeight = dc.GetTextExtent("Wg").cy;
        // A vertically centred line returns its own bottom edge: with a line height of 16 that is
        // (100 - 16) / 2 + 16 = 58. Otherwise the call returns just the line height.
        EXPECT_EQ(returned, c.vcentred ? (100 - lineHeight) / 2 + lineHeight : lineHeight) << c.format;
    }
    QImage surface = BlankSurface(200, 40);
    CDC dc(surface);
    CRect box(0, 0, 200, 40);
    dc.DrawText("Wg", box, DT_CENTER | DT_SINGLELINE);
    // With DT_CENTER in a 200-pixel box, the centre of the ink may lie up to 3 pixels from column
    // 100.
    EXPECT_NEAR(Ink(surface).center().x(), 100, 3);
}

TEST(TextDrawing, ClipsToTheBoxUnlessNoClip)
{
    // A format of 0 means left and top placement with clipping.
    for (UINT format : {UINT{0}, DT_NOCLIP}) {
        QImage surface = BlankSurface(200, 40);
        CDC dc(surface);
        CRect box(10, 5, 25, 30);
        dc.DrawText("A long caption", box, format);
        const QRect ink = Ink(surface);
        // The box ends before column 25, so only the unclipped caption may reach that column.
        EXPECT_EQ(ink.right() >= 25, format == DT_NOCLIP);
        EXPECT_GE(ink.left(), 10);
    }
}

// A line too wide for its box ends in "..." inside it: the ink is the shortened text's, not the clipped whole; a
// line that fits is drawn as it is.
TEST(TextDrawing, EndEllipsisShortensAWideLineToFitItsBox)
{
    CFont font;
    const LOGFONTA description = Font(-13, "Arial");
    font.CreateFontIndirect(&description);
    // Each call gets a fresh surface and DC, so images of different texts and formats can be
    // compared pixel for pixel.
    const auto draw = [&font](const char* text, UINT format) {
        QImage surface = BlankSurface(200, 30);
        CDC dc(surface);
        dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        // The box is 60 pixels wide, which is where the width limit of 60 and the last column of
        // 69 below come from.
        CRect box(10, 5, 70, 25);
        dc.DrawText(text, box, format);
        return surface;
    };
    const char* wide = "Sharpening kernel 11 x 11";
    const QImage clipped = draw(wide, DT_SINGLELINE);
    const QImage ellipsis = draw(wide, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_NE(clipped, ellipsis);
    EXPECT_LE(Ink(ellipsis).right(), 69);
    // The same pixels as the shortened text itself, drawn plainly.
    QImage expected;
    // The per-thread measuring DC is borrowed with this test's font selected, and the old font is
    // put back afterwards.
    CMeasureDC& measure = CMeasureDC::ThisThread();
    CFont* old = measure.SelectObject(&font);
    // Characters are dropped from the end until the prefix plus "..." fits in 60 pixels, so the
    // first match is the longest prefix that fits. If none fits, expected stays a null image and
    // the comparison below fails.
    for (std::string prefix = wide; !prefix.empty(); prefix.pop_back()) {
        if (measure.GetTextExtent(prefix + "...").cx <= 60) {
            // DT_NOCLIP means the expected pixels come from the shortened text alone, with no
            // clipping.
            expected = draw((prefix + "...").c_str(), DT_SINGLELINE | DT_NOCLIP);
            EXPECT_GT(prefix.size(), 3u);
            break;
        }
    }
    measure.SelectObject(old);
    EXPECT_EQ(ellipsis, expected);
    // A line that fits is left untouched by DT_END_ELLIPSIS, and DT_NOPREFIX changes nothing.
    EXPECT_EQ(draw("fits", DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX), draw("fits", DT_SINGLELINE));
}

TEST(TextDrawing, OpaqueTextCellTakesTheBackgroundColourAndIgnoresTheMixMode)
{
    // No SetBkMode call is made here, so the text is drawn in the DC's initial background mode,
    // which this test expects to be opaque.
    QImage surface = BlankSurface(100, 30);
    CDC dc(surface);
    dc.SetBkColor(RGB(255, 0, 0));
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetROP2(R2_NOT);
    dc.TextOut(5, 5, "Hello");
    const CSize extent = dc.GetTextExtent("Hello");
    EXPECT_GT(CountColour(surface, 0xFF0000), extent.cx * extent.cy / 2);
    EXPECT_EQ(CountColour(surface, kWhite, QRect(5, 5, extent.cx, extent.cy)), 0);
    // The white count outside the cell must be exact, so nothing may be drawn beyond the text
    // cell.
    EXPECT_EQ(CountColour(surface, kWhite), 100 * 30 - extent.cx * extent.cy);
    // Blue pixels show that the glyphs keep the text colour; R2_NOT would have inverted the
    // destination instead.
    EXPECT_GT(CountColour(surface, 0x0000FF), 5);
}

TEST(TextDrawing, EscapementMinus900WritesTopToBottom)
{
    QImage surface = BlankSurface(60, 200);
    CDC dc(surface);
    CFont font;
    // Escapement is given in tenths of a degree: -900 turns the text a quarter turn clockwise.
    const LOGFONTA description = Font(-14, "Arial", -900);
    font.CreateFontIndirect(&description);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(40, 10, "Vertical text");
    const QRect ink = Ink(surface);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_GE(ink.top(), 10);
    // Turned clockwise about the cell's corner: the glyphs hang to the left of x = 40.
    EXPECT_LE(ink.right(), 40);

    QImage upwards = BlankSurface(60, 200);
    CDC upDc(upwards);
    CFont upFont;
    const LOGFONTA up = Font(-14, "Arial", 900);
    upFont.CreateFontIndirect(&up);
    upDc.SelectObject(&upFont);
    // At +900 the text runs upwards from its start point, so the ink is expected to end at or
    // above row 190.
    upDc.TextOut(20, 190, "Vertical text");
    const QRect upInk = Ink(upwards);
    EXPECT_GT(upInk.height(), 3 * upInk.width());
    EXPECT_LE(upInk.bottom(), 190);
}

TEST(TextDrawing, FontHeightsAndFaces)
{
    CMeasureDC dc;
    struct Case { int height; int minCell; int maxCell; };
    // A negative height is an em height, so the cell comes out a little taller than asked, as in
    // -11 giving 12 to 14. A positive height is a cell height and must come out exactly. A height
    // of 0 falls back to kDefaultEmHeight.
    for (const Case& c : {Case{-11, 12, 14}, Case{-20, 22, 25}, Case{16, 16, 16}, Case{30, 30, 30}, Case{0, 13, 16}}) {
        CFont font;
        const LOGFONTA description = Font(c.height, "Arial");
        font.CreateFontIndirect(&description);
        dc.SelectObject(&font);
        TEXTMETRIC metrics{};
        ASSERT_TRUE(dc.GetTextMetrics(&metrics));
        EXPECT_GE(metrics.tmHeight, c.minCell) << c.height;
        EXPECT_LE(metrics.tmHeight, c.maxCell) << c.height;
        EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
        EXPECT_GT(metrics.tmAveCharWidth, 0);
        EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
        // One line of text measures exactly tmHeight high.
        EXPECT_EQ(dc.GetTextExtent("abc").cy, metrics.tmHeight);
    }

    // Bold and the metric-compatible faces: "Arial" measures as the installed face with its metrics.
    auto width = [&dc](const LOGFONTA& description) {
        // A temporary font is selected only for the width measurement.
        CFont font;
        font.CreateFontIndirect(&description);
        dc.SelectObject(&font);
        return dc.GetTextExtent("Measurement 0123456789").cx;
    };
    LOGFONTA bold = Font(-13, "Arial");
    bold.lfWeight = 700;
    EXPECT_GT(width(bold), width(Font(-13, "Arial")));
    // "Arial" must resolve to a face with Liberation Sans's metrics, since the two widths are
    // expected to be equal.
    EXPECT_EQ(width(Font(-13, "Arial")), width(Font(-13, "Liberation Sans")));
    EXPECT_NE(width(Font(-13, "Tahoma")), width(Font(-13, "Arial")));
}

TEST(TextDrawing, ExtremeFontHeightsOfAStoredRecordStillMeasureAndDraw)
{
    // The INT_MIN case reaches ToQFont's 64-bit negation, which clamps it to INT_MAX. The INT_MAX
    // case takes the cell-height path.
    for (int height : {std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1,
                       std::numeric_limits<int>::max()}) {
        QImage surface = BlankSurface(60, 30);
        CDC dc(surface);
        CFont font;
        const LOGFONTA description = Font(height, "Arial");
        font.CreateFontIndirect(&description);
        dc.SelectObject(&font);
        TEXTMETRIC metrics{};
        ASSERT_TRUE(dc.GetTextMetrics(&metrics)) << height;
        EXPECT_GT(metrics.tmHeight, 0) << height;
        EXPECT_EQ(dc.GetTextExtent("Ab").cy, metrics.tmHeight) << height;
        EXPECT_TRUE(dc.TextOut(0, 0, "Ab")) << height;
    }
}

TEST(TextDrawing, MeasuringWorksOffTheUiThread)
{
    CMeasureDC here;
    const CSize expected = here.GetTextExtent("Diameter 12.5");
    CSize measured;
    // The worker builds its own CMeasureDC on its own thread, and measured is read only after
    // join.
    std::thread worker([&measured] {
        CMeasureDC dc;
        measured = dc.GetTextExtent("Diameter 12.5");
    });
    worker.join();
    EXPECT_EQ(measured, expected);
    EXPECT_GT(expected.cx, 0);
}

}  // namespace
