// The overlays and calibration follow a plug-in's change of the picture's geometry, as the plug-in host runs it: the
// follower looks before, the "plug-in" puts its result in place through the frame pool (as the transform module
// does), the follower follows, and Undo brings the picture, the objects and the calibration back together.
#include "document/ImageGeometryFollower.h"

#include "NativeFileTestSupport.h"

#include "core/CalibrationTexts.h"
#include "core/CCalibrationList.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentRegistry.h"
#include "framepool/CQvFramePool.h"
#include "gobjects/CQvGObject.h"
#include "qvimage/CQvImage.h"
#include "resources/StringTable.h"
#include "types/WinUser.h"
#include "testing/AllocationPeak.h"
#include "testing/MessageBoxRecorder.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

using namespace nativefile_test;
using testing_support::MessageBoxes;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// No two places alike under a mirror or a turn: a diagonal ramp, a bright block near one corner, a dark bar.
QImage Asymmetric()
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, qRgb(x, (x + 2 * y) / 2, y * 2));
    QPainter painter(&picture);
    painter.fillRect(10, 8, 40, 30, Qt::white);
    painter.fillRect(120, 70, 60, 12, Qt::black);
    return picture;
}

CQvImage ToQvImage(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    CQvImage image;
    EXPECT_EQ(image.Create(QV_RGB24, rgb.width(), rgb.height(), 0), 1);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            BYTE* p = image.GetPixel(x, y);
            p[0] = static_cast<BYTE>(qBlue(c));
            p[1] = static_cast<BYTE>(qGreen(c));
            p[2] = static_cast<BYTE>(qRed(c));
        }
    return image;
}

// `grey` in a colour model: its levels, or for QV_INDEX8 the indices of a reversed palette that shows them.
CQvImage InModel(const QImage& grey, int model)
{
    CQvImage image;
    EXPECT_EQ(image.Create(model, grey.width(), grey.height(), 0), 1);
    const int bytes = image.GetBitsPerPixel() / 8;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const BYTE level = grey.constScanLine(y)[x];
            std::memset(image.GetPixel(x, y), model == QV_INDEX8 ? 255 - level : level, static_cast<size_t>(bytes));
        }
    if (model == QV_INDEX8) {
        std::vector<RGBQUAD> reversed;
        for (int i = 0; i < 256; ++i) {
            const BYTE level = static_cast<BYTE>(255 - i);
            reversed.push_back(RGBQUAD{level, level, level, 0});
        }
        EXPECT_EQ(image.SetPalette(reversed.data(), 256), 1);
    }
    return image;
}

class GeometryFollowerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxes().Reset();
        registry = std::make_unique<DocumentRegistry>();
        doc = registry->NewDocument("picture");
        CQvImage image = ToQvImage(Asymmetric());
        doc->SetImage("", &image);
        CQvGObjectContainer& overlay = doc->GetGObjectContainer();
        overlay.SetCanvasWnd(&canvas);
        overlay.SetAutoRepeatCreatingObject(0);
        ClickLine(overlay, canvas, CPoint(20, 30), CPoint(120, 30));
        overlay.SetCanvasWnd(nullptr);
        doc->GetCalibKeeper().SetName("Lens 20x");
        doc->GetCalibKeeper().SetUnit(UNIT_MICROMETER);
        doc->GetCalibKeeper().SetUnitsPerPixel(0.5);
    }
    void TearDown() override { registry.reset(); }

    // What the host does around a plug-in that puts `result` in place of the picture.
    void RunPlugIn(const QImage& result)
    {
        ImageGeometryFollower follower(*doc);
        ASSERT_EQ(doc->GetFramePool().ReplaceImage(ToQvImage(result)), 1);
        follower.Follow();
    }

    CQvGObject& Line() const
    {
        const GObjectList& objects = doc->GetGObjectContainer().GetObjects();
        EXPECT_EQ(objects.size(), 1u);
        return *objects.front();
    }
    _RPOINT End(int i) const { return Line().GetPoint()[i]; }
    // What the line's value label says.
    std::string Label() const
    {
        const CQvGObject* label = Line().GetLabelObject();
        EXPECT_NE(label, nullptr);
        return label ? label->GetProperty().GetComment() : std::string();
    }

    SilentCanvas canvas{kWidth, kHeight};
    std::unique_ptr<DocumentRegistry> registry;
    CVistrelDoc* doc = nullptr;
};

}  // namespace

// Each change of geometry moves the line's ends where the picture took the pixels under them, keeps its true length
// (pixels times units per pixel), and Undo puts back the picture, the line and the calibration together.
TEST_F(GeometryFollowerTest, ObjectsAndCalibrationFollowTheChangeAndComeBackOnUndo)
{
    const QImage picture = Asymmetric();
    struct Case
    {
        const char* what;
        QImage result;
        _RPOINT first, second;
        double unitsPerPixel;
    };
    const Case cases[] = {
        {"half size", picture.scaled(kWidth / 2, kHeight / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
         {9.75, 14.75}, {59.75, 14.75}, 1.0},
        {"double size", picture.scaled(kWidth * 2, kHeight * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
         {40.5, 60.5}, {240.5, 60.5}, 0.25},
        {"left to right", picture.mirrored(true, false), {179, 30}, {79, 30}, 0.5},
        {"upside down", picture.mirrored(false, true), {20, 89}, {120, 89}, 0.5},
        {"half turn", picture.mirrored(true, true), {179, 89}, {79, 89}, 0.5},
        {"quarter turn counter-clockwise", picture.transformed(QTransform().rotate(-90)), {30, 179}, {30, 79}, 0.5},
        {"quarter turn clockwise", picture.transformed(QTransform().rotate(90)), {89, 20}, {89, 120}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunPlugIn(c.result);
        EXPECT_NEAR(End(0).x, c.first.x, 0.01);
        EXPECT_NEAR(End(0).y, c.first.y, 0.01);
        EXPECT_NEAR(End(1).x, c.second.x, 0.01);
        EXPECT_NEAR(End(1).y, c.second.y, 0.01);
        EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), c.unitsPerPixel);
        const double length = std::hypot(End(1).x - End(0).x, End(1).y - End(0).y);
        EXPECT_NEAR(length * doc->GetCalibKeeper().GetUnitsPerPixel(), 50.0, 1e-9) << "the true length";
        EXPECT_TRUE(MessageBoxes().Boxes().empty());
        const std::string label = Label();
        EXPECT_NE(label.find("50."), std::string::npos) << label;

        doc->OnEditUndo();
        EXPECT_EQ(doc->GetImage().GetWidth(), kWidth);
        EXPECT_EQ(End(0), (_RPOINT{20, 30}));
        EXPECT_EQ(End(1), (_RPOINT{120, 30}));
        EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 0.5);
        EXPECT_EQ(doc->GetCalibKeeper().GetName(), "Lens 20x");
        EXPECT_EQ(Label(), label) << "measured in the calibration it is back in";
    }
}

// A free turn: the line turns with the picture about its centre onto the larger canvas.
TEST_F(GeometryFollowerTest, AFreeTurnTurnsTheObjects)
{
    // Qt turns clockwise for a positive angle on the screen; the transform module's 30 degrees are counter-clockwise.
    RunPlugIn(Asymmetric().transformed(QTransform().rotate(-30), Qt::SmoothTransformation));
    const double length = std::hypot(End(1).x - End(0).x, End(1).y - End(0).y);
    EXPECT_NEAR(length, 100.0, 1e-6);
    // The line went from left to right; turned counter-clockwise by 30 degrees it rises to the right.
    const double degrees = std::atan2(End(0).y - End(1).y, End(1).x - End(0).x) * 180 / M_PI;
    EXPECT_NEAR(degrees, 30.0, 1.0);
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 0.5);
}

namespace {

// One of every shape a user draws with clicks alone (the text box asks for its text in a sheet), placed on the
// 200 x 120 picture; a right click at the last point finishes a shape that waits for one.
struct ShapeClicks
{
    OBJ_SHAPE shape;
    std::vector<CPoint> clicks;
};

const std::vector<ShapeClicks>& EveryShape()
{
    static const std::vector<ShapeClicks> shapes = {
        {SHAPE_POINT, {{20, 20}}},
        {SHAPE_RECT, {{70, 10}, {110, 30}}},
        {SHAPE_CIRCLE, {{100, 20}, {130, 40}}},
        {SHAPE_CIRCLE_FROM_CENTER, {{150, 25}, {160, 30}}},
        {SHAPE_ELLIPSE, {{20, 60}, {50, 80}}},
        {SHAPE_POLYLINE, {{60, 60}, {80, 70}, {95, 58}}},
        {SHAPE_POLYGON, {{110, 60}, {130, 62}, {120, 80}}},
        {SHAPE_BESTFIT_LINE, {{140, 60}, {150, 64}, {160, 70}, {170, 73}}},
        {SHAPE_TARGET, {{100, 100}}},
        {SHAPE_HLINE, {{20, 90}, {40, 110}}},
        {SHAPE_VLINE, {{30, 90}, {45, 110}}},
        {SHAPE_HLINE_POINT_TO_POINT, {{50, 90}, {70, 94}}},
        {SHAPE_VLINE_POINT_TO_POINT, {{75, 90}, {79, 115}}},
        {SHAPE_CENTER_TO_CENTER, {{10, 100}, {20, 100}, {15, 108}, {40, 100}, {50, 100}, {45, 110}}},
        {SHAPE_PARALLEL, {{120, 90}, {160, 92}, {140, 105}}},
        {SHAPE_PERPENDICULAR, {{60, 105}, {110, 105}, {80, 115}, {95, 98}}},
        {SHAPE_DAS, {{115, 105}, {165, 107}, {130, 115}, {150, 98}}},
        {SHAPE_2LINE_ANGLE, {{170, 80}, {190, 85}, {172, 100}, {190, 90}}},
        {SHAPE_3POINT_ANGLE, {{170, 100}, {185, 105}, {175, 115}}},
        {SHAPE_3POINT_CIRCLE, {{150, 75}, {170, 75}, {160, 90}}},
        {SHAPE_CURVATURE, {{10, 50}, {30, 45}, {50, 50}}},
        {SHAPE_ANNO_POINT, {{25, 25}}},
        {SHAPE_ANNO_LINE, {{12, 32}, {62, 44}}},
        {SHAPE_ANNO_RECT, {{72, 12}, {97, 32}}},
        {SHAPE_ANNO_CIRCLE_FROM_CENTER, {{152, 27}, {162, 27}}},
        {SHAPE_ANNO_ELLIPSE, {{22, 62}, {52, 82}}},
        {SHAPE_ANNO_POLYLINE, {{62, 62}, {82, 72}, {97, 60}}},
        {SHAPE_ANNO_POLYGON, {{112, 62}, {132, 64}, {122, 82}}},
    };
    return shapes;
}

// Every value an object measures that a turn of the picture leaves as it is: all but positions and the angles to
// the picture's axes.
std::map<int, double> TurnFreeValues(CQvGObject& object)
{
    std::map<int, double> values;
    constexpr int kTurning = CAL_X_ANGLE | CAL_Y_ANGLE | CAL_POSITION_START | CAL_POSITION_CENTER | CAL_POSITION_END;
    object.SetCalType();
    for (int bit = 1; bit <= CAL_CURVATURE; bit <<= 1)
        if ((object.GetCalType() & bit) && !(bit & kTurning)) {
            tagCAL_DATA data{};
            data.kind = bit;
            if (object.GetCalData(data, 0))
                values[bit] = data.value1;
        }
    return values;
}

std::vector<_RPOINT> PointsOf(const CQvGObject& object)
{
    return std::vector<_RPOINT>(object.GetPoint(), object.GetPoint() + object.GetPointCount());
}

// The middle and the size of the box of two corners.
_RPOINT CentreOf(const std::vector<_RPOINT>& p)
{
    return {(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
}
_RPOINT SizeOf(const std::vector<_RPOINT>& p)
{
    return {std::fabs(p[0].x - p[1].x), std::fabs(p[0].y - p[1].y)};
}

}  // namespace

// A turn of the picture by 30 degrees changes no measured value: every shape of points turns exactly, a circle stays
// the circle of its radius about its turned centre, the shapes the overlay holds upright (rectangle, ellipse, their
// annotation forms, the horizontal and vertical guides) keep their size and move with their centres, and the user is
// told once that they could not turn. Undo brings every object back as it was.
TEST_F(GeometryFollowerTest, AFreeTurnChangesNoMeasuredValue)
{
    CQvGObjectContainer& overlay = doc->GetGObjectContainer();
    overlay.SetCanvasWnd(&canvas);
    overlay.SetCanvasSize(CSize(kWidth, kHeight));
    std::unique_ptr<CDC> dc = canvas.GetSurfaceDC();
    for (const ShapeClicks& s : EveryShape()) {
        ASSERT_TRUE(overlay.AddObject(s.shape)) << s.shape;
        CQvGObject* object = overlay.GetCreatingObject();
        for (const CPoint p : s.clicks) {
            overlay.MouseMove(dc.get(), 0, p);
            overlay.LButtonDown(MK_LBUTTON, p);
            overlay.LButtonUp(0, p);
        }
        if (object->GetState() != GS_FINISHED) {
            overlay.MouseMove(dc.get(), 0, s.clicks.back());
            overlay.RButtonDown(0, s.clicks.back());
        }
        ASSERT_EQ(object->GetState(), GS_FINISHED) << s.shape;
    }
    overlay.SetCanvasWnd(nullptr);
    const std::vector<CQvGObject*> objects(overlay.GetMainObjList().begin(), overlay.GetMainObjList().end());
    ASSERT_EQ(objects.size(), EveryShape().size() + 1);  // and the fixture's line
    std::vector<std::map<int, double>> values;
    std::vector<std::vector<_RPOINT>> points;
    for (CQvGObject* object : objects) {
        values.push_back(TurnFreeValues(*object));
        points.push_back(PointsOf(*object));
    }

    constexpr double kDegrees = 30;
    const QImage turned = Asymmetric().transformed(QTransform().rotate(-kDegrees), Qt::SmoothTransformation);
    RunPlugIn(turned);
    // Where the turn takes a point of the picture: counter-clockwise about the centre onto the larger picture.
    const double r = kDegrees * M_PI / 180, c = std::cos(r), sn = std::sin(r);
    const auto turn = [&](_RPOINT p) {
        const double x = p.x + 0.5 - kWidth / 2.0, y = p.y + 0.5 - kHeight / 2.0;
        return _RPOINT{c * x + sn * y + turned.width() / 2.0 - 0.5, -sn * x + c * y + turned.height() / 2.0 - 0.5};
    };

    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u) << "told once, for all the upright shapes";
    EXPECT_EQ(MessageBoxes().Boxes()[0].text, LoadString("Vistrel", docstr::IDS_OBJECTS_KEPT_UPRIGHT));
    ASSERT_EQ(overlay.GetMainObjList().size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        CQvGObject& object = *objects[i];
        const int shape = object.GetObjShape();
        SCOPED_TRACE(shape);
        const std::map<int, double> now = TurnFreeValues(object);
        ASSERT_EQ(now.size(), values[i].size());
        for (const auto& [kind, value] : values[i])
            EXPECT_NEAR(now.at(kind), value, 1e-9 * std::max(1.0, std::fabs(value))) << "quantity " << kind;
        const bool upright = shape == SHAPE_RECT || shape == SHAPE_ELLIPSE || shape == SHAPE_CIRCLE ||
                             shape == SHAPE_CIRCLE_FROM_CENTER || shape == SHAPE_HLINE || shape == SHAPE_VLINE ||
                             shape == SHAPE_HLINE_POINT_TO_POINT || shape == SHAPE_VLINE_POINT_TO_POINT ||
                             shape == SHAPE_ANNO_RECT || shape == SHAPE_ANNO_ELLIPSE ||
                             shape == SHAPE_ANNO_CIRCLE_FROM_CENTER;
        const std::vector<_RPOINT> was = points[i];
        ASSERT_EQ(object.GetPointCount(), static_cast<int>(was.size()));
        if (upright) {
            // Whole, at its size, its centre where the turn took the centre.
            const std::vector<_RPOINT> now = PointsOf(object);
            const _RPOINT centre = turn(CentreOf(was));
            EXPECT_NEAR(CentreOf(now).x, centre.x, 1e-9);
            EXPECT_NEAR(CentreOf(now).y, centre.y, 1e-9);
            EXPECT_NEAR(SizeOf(now).x, SizeOf(was).x, 1e-9);
            EXPECT_NEAR(SizeOf(now).y, SizeOf(was).y, 1e-9);
        } else {
            for (size_t k = 0; k < was.size(); ++k) {
                EXPECT_NEAR(object.GetPoint()[k].x, turn(was[k]).x, 1e-9) << k;
                EXPECT_NEAR(object.GetPoint()[k].y, turn(was[k]).y, 1e-9) << k;
            }
        }
    }

    doc->OnEditUndo();
    ASSERT_EQ(overlay.GetMainObjList().size(), objects.size());
    size_t i = 0;
    for (CQvGObject* object : overlay.GetMainObjList()) {
        SCOPED_TRACE(object->GetObjShape());
        EXPECT_EQ(PointsOf(*object), points[i]);
        EXPECT_EQ(TurnFreeValues(*object), values[i]);
        ++i;
    }

    // A quarter turn lays every box on the axes again: the rectangle turns exactly, across becoming down; only the
    // guides, which measure along one axis, cannot turn.
    MessageBoxes().Reset();
    RunPlugIn(Asymmetric().transformed(QTransform().rotate(-90)));
    EXPECT_EQ(MessageBoxes().Boxes().size(), 1u);
    const size_t rect = 1;
    ASSERT_EQ(EveryShape()[rect].shape, SHAPE_RECT);
    // (Undo read the objects back: they are new ones.)
    const std::vector<_RPOINT> turnedRect = PointsOf(**std::next(overlay.GetMainObjList().begin(), rect + 1));
    EXPECT_NEAR(SizeOf(turnedRect).x, SizeOf(points[rect + 1]).y, 1e-9);
    EXPECT_NEAR(SizeOf(turnedRect).y, SizeOf(points[rect + 1]).x, 1e-9);
}

// Stretched by two factors: no units per pixel measures true lengths any more, and the user is told so once.
TEST_F(GeometryFollowerTest, AStretchTellsThatTheCalibrationNoLongerHolds)
{
    RunPlugIn(Asymmetric().scaled(kWidth * 2, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find("Lens 20x"), std::string::npos);
    EXPECT_NEAR(End(1).x, 240.5, 0.01) << "the objects still follow the picture";
    doc->OnEditUndo();
    EXPECT_EQ(End(1), (_RPOINT{120, 30}));

    // The temporary calibration is named as the calibration boxes name it.
    MessageBoxes().Reset();
    doc->GetCalibKeeper().SetName(CCalibrationList::kTemporaryName);
    RunPlugIn(Asymmetric().scaled(kWidth, kHeight * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ASSERT_EQ(MessageBoxes().Boxes().size(), 1u);
    EXPECT_NE(MessageBoxes().Boxes()[0].text.find("\"" + ShownCalibrationName(CCalibrationList::kTemporaryName) + "\""),
              std::string::npos)
        << MessageBoxes().Boxes()[0].text;
}

// A plug-in that changes pixels but not their places (a filter) leaves the objects where they are.
TEST_F(GeometryFollowerTest, AFilterMovesNothing)
{
    QImage brighter = Asymmetric();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QRgb c = brighter.pixel(x, y);
            brighter.setPixel(x, y, qRgb(std::min(255, qRed(c) + 6), std::min(255, qGreen(c) + 6), qBlue(c)));
        }
    RunPlugIn(brighter);
    EXPECT_EQ(End(0), (_RPOINT{20, 30}));
    EXPECT_EQ(End(1), (_RPOINT{120, 30}));
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 0.5);
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}

// Undo brings the objects back with the picture they were drawn on, whatever undo points other work pushed and took
// back in between (a plug-in's cancelled preview) or left on top (a filter after the resize).
TEST_F(GeometryFollowerTest, UndoKnowsTheChangeByItsPictures)
{
    RunPlugIn(Asymmetric().scaled(kWidth / 2, kHeight / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ASSERT_NEAR(End(1).x, 59.75, 0.01);
    CQvFramePool& pool = doc->GetFramePool();
    // A preview pushed and taken back by the plug-in itself.
    ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
    ASSERT_EQ(pool.Undo(), 1);
    // A filter on the resized picture, undone first: the objects stay where the resize put them.
    ASSERT_EQ(pool.PushImage(-1, -1, -1, -1), 1);
    doc->GetImage().GetPixel(3, 3)[0] ^= 0xFF;
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetImage().GetWidth(), kWidth / 2);
    EXPECT_NEAR(End(1).x, 59.75, 0.01);
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 1.0);
    // Then the resize itself.
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetImage().GetWidth(), kWidth);
    EXPECT_EQ(End(1), (_RPOINT{120, 30}));
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 0.5);
}

// The sketch is the picture's mean grey cell by cell whatever its colour model, a picture smaller than the sketch
// enlarged pixel by pixel; it is read where the pixels are, so a picture as large as memory allows gets no converted
// copy beside it.
TEST(GreySketch, EveryColourModelGivesThePicturesGreyWithoutACopyOfIt)
{
    for (const QSize size : {QSize(kWidth, kHeight), QSize(20, 10)}) {
        const QImage grey = Asymmetric().scaled(size).convertToFormat(QImage::Format_Grayscale8);
        CQvImage greyImage = InModel(grey, QV_GRAY8);
        const GreySketch expected = GreySketch::Of(greyImage);
        ASSERT_EQ(expected.side, 64);
        for (int model : {QV_INDEX8, QV_RGB24, QV_RGBA32}) {
            CQvImage image = InModel(grey, model);
            EXPECT_EQ(GreySketch::Of(image).grey, expected.grey) << model << " " << size.width();
        }
        if (size.width() < expected.side) {
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    EXPECT_EQ(expected.At(x + 0.5, y + 0.5), grey.constScanLine(y)[x]) << x << "," << y;
        } else {
            EXPECT_EQ(expected.At(30, 20), 255) << "the white block";
            EXPECT_EQ(expected.At(150, 76), 0) << "the dark bar";
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    ASSERT_TRUE(CountAllocations());
    CQvImage large;
    ASSERT_EQ(large.Create(QV_RGB24, 4000, 3000, 0), 1);
    const long long bytes = static_cast<long long>(large.GetStride()) * large.GetHeight();
    const long long peak = PeakBytesDuring([&] { GreySketch::Of(large); });
    EXPECT_LT(peak, bytes / 100) << peak << " bytes beside a picture of " << bytes;
#endif
}

// Measured in pixels (no calibration), the values are the new picture's pixels: nothing to scale, nothing to tell.
TEST_F(GeometryFollowerTest, PixelMeasurementsStayInPixels)
{
    doc->GetCalibKeeper().SetUnit(UNIT_PIXEL);
    doc->GetCalibKeeper().SetUnitsPerPixel(1.0);
    RunPlugIn(Asymmetric().scaled(kWidth / 2, kHeight / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_NEAR(End(1).x, 59.75, 0.01);
    EXPECT_DOUBLE_EQ(doc->GetCalibKeeper().GetUnitsPerPixel(), 1.0);
    RunPlugIn(Asymmetric().scaled(kWidth, kHeight / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_TRUE(MessageBoxes().Boxes().empty());
}
