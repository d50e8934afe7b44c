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
#include "testing/MessageBoxRecorder.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>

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
