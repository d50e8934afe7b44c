/*
 * Checks how a set of drawing defaults maps shape codes and object kinds onto its attribute sets
 * and displayed-quantity slots, in both directions. GetProperty pushes a set's defaults into an
 * object, and SetProperty takes an object's or a property's values back as defaults. MarkedSet
 * gives each attribute set its own line colour, so reading a shape's line colour tells which set
 * it reached; each test compares against a copy taken before the call to see that nothing else
 * moved. Object names are never carried either way. EditionGuard swaps the global edition for one
 * scope, since the horizontal and vertical tools' defaults depend on it.
 */
#include "gobjects/CQvGObjectPropertyTotal.h"
#include "gobjects/Edition.h"

#include "TestGObject.h"

#include <gtest/gtest.h>

namespace {

// Line colours that tell the attribute sets apart.
constexpr COLORREF kMeasureColor = 0x000001;
constexpr COLORREF kScaleMarkerColor = 0x000100;
// Annotation set i gets 0x10 + i, so the ten annotation colours differ from each other and from
// the measurement and scale marker ones.
constexpr COLORREF AnnotationColor(int index) { return 0x000010 + index; }
// Given to objects and properties first: where it survives, the call copied no attributes in;
// where a set takes it, that set was written.
constexpr COLORREF kUntouched = 0xABCDEF;

// A set whose every attribute set has its own line colour.
CQvGObjectPropertyTotal MarkedSet()
{
    CQvGObjectPropertyTotal set;
    set.SetLineColor(kMeasureColor, SHAPE_LINE);
    // Each annotation set is written through its own shape code, SHAPE_ANNO_POINT + i.
    for (int i = 0; i < 10; ++i)
        set.SetLineColor(AnnotationColor(i), static_cast<OBJ_SHAPE>(SHAPE_ANNO_POINT + i));
    set.SetLineColor(kScaleMarkerColor, SHAPE_SCALE_MARKER);
    return set;
}

// Sets the edition for one scope and puts back the previous g_OEMProduct when the scope ends, so a
// failing case cannot leave the global changed for later tests.
class EditionGuard
{
public:
    explicit EditionGuard(OEM_PRODUCT edition) : m_old(g_OEMProduct) { SetOEMProduct(edition); }
    ~EditionGuard() { SetOEMProduct(m_old); }

private:
    OEM_PRODUCT m_old;
};

}  // namespace

TEST(PropertyTotal, AttributeSetOfAShapeCode)
{
    const CQvGObjectPropertyTotal set = MarkedSet();
    // Codes 30 to 39 pick annotation set code - 30, and 40 and 42 pick the scale marker set. Every
    // other code tested, including the out-of-range -1 and 44, picks the measurement set.
    const struct
    {
        int shape;
        COLORREF color;
    } cases[] = {
        {0, kMeasureColor},  {29, kMeasureColor},       {43, kMeasureColor},          {-1, kMeasureColor},
        {30, AnnotationColor(0)}, {33, AnnotationColor(3)}, {38, AnnotationColor(8)}, {39, AnnotationColor(9)},
        {40, kScaleMarkerColor},  {42, kScaleMarkerColor},  {44, kMeasureColor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set.GetLineColor(static_cast<OBJ_SHAPE>(c.shape)), c.color) << c.shape;
}

TEST(PropertyTotal, ObjectGetsTheDefaultsOfItsShape)
{
    CQvGObjectPropertyTotal set = MarkedSet();
    set.SetTextLineShown(1);
    // The target gap of 33 is what the objects in the hook cases receive.
    set.SetTargetGap(33.0f);

    // result is GetProperty's return, finalShape the object's shape code after the call, and color
    // the line colour it ends with. hook marks whether the object's loads count becomes 1 and its
    // gap takes 33.
    const struct
    {
        int shape;
        QVGO_TYPE kind;
        int result;
        int finalShape;
        COLORREF color;
        int32_t dispType;  // -1: left as it was
        bool hook;
    } cases[] = {
        {1, GOTYPE_MEASURE, 1, 1, kMeasureColor, CAL_LENGTH, false},
        {24, GOTYPE_MEASURE, 1, 24, kMeasureColor, CAL_LENGTH, false},
        {28, GOTYPE_MEASURE, 1, 28, kMeasureColor, CAL_POSITION_CENTER, false},
        {5, GOTYPE_MEASURE_ALT, 1, 5, kMeasureColor, CAL_MAX_RADIUS, false},
        {12, GOTYPE_MEASURE, 1, 12, kMeasureColor, CAL_LENGTH, false},
        {43, GOTYPE_MEASURE, 1, 43, kMeasureColor, CAL_CURVATURE, false},
        {10, GOTYPE_MEASURE, 1, 10, kMeasureColor, CAL_POSITION_CENTER, true},
        {19, GOTYPE_MEASURE, 1, 19, kMeasureColor, CAL_ANGLE, true},
        {20, GOTYPE_MEASURE, 1, 20, kMeasureColor, CAL_ANGLE, true},
        {27, GOTYPE_MEASURE, 1, 27, kMeasureColor, CAL_ANGLE, false},
        {26, GOTYPE_MEASURE, 1, 26, kMeasureColor, CAL_MAX_RADIUS, false},
        // No defaults of their own: measurement attributes, nothing else.
        {8, GOTYPE_MEASURE, 0, 8, kMeasureColor, -1, false},
        {18, GOTYPE_MEASURE, 0, 18, kMeasureColor, -1, false},
        {22, GOTYPE_MEASURE, 0, 22, kMeasureColor, -1, false},
        {23, GOTYPE_MEASURE, 0, 23, kMeasureColor, -1, false},
        {29, GOTYPE_MEASURE, 0, 29, kMeasureColor, -1, false},
        {44, GOTYPE_MEASURE, 0, 44, kUntouched, -1, false},
        // Annotations, their codes normalised first.
        {31, GOTYPE_LINE, 1, 31, AnnotationColor(1), -1, false},
        {1, GOTYPE_LINE, 1, 31, AnnotationColor(1), -1, false},
        {3, GOTYPE_CIRCLE, 1, 34, AnnotationColor(4), -1, false},
        {33, GOTYPE_CIRCLE, 1, 33, AnnotationColor(3), -1, false},
        {37, GOTYPE_POLYGON, 1, 37, AnnotationColor(7), -1, false},
        {38, GOTYPE_TEXT, 1, 38, AnnotationColor(8), -1, true},
        {39, GOTYPE_IMAGE, 1, 39, AnnotationColor(9), -1, true},
        {41, GOTYPE_IMAGE, 1, 41, AnnotationColor(9), -1, true},
        {42, GOTYPE_SCALE_MARKER, 1, 42, kScaleMarkerColor, -1, true},
    };
    for (const auto& c : cases) {
        TestGObject obj(static_cast<OBJ_SHAPE>(c.shape), c.kind);
        obj.GetProperty().SetLineColor(kUntouched);
        obj.GetProperty().SetName("mine");
        // Set to -1 first, so the cases with no slot of their own show it untouched.
        obj.SetDispType(-1);
        // Annotation kinds normalise the code before the set is chosen: a GOTYPE_LINE object coded
        // 1 becomes 31, and a GOTYPE_CIRCLE coded 3 becomes 34. Shapes 8, 18, 22, 23 and 29 return
        // 0 yet still take the measurement colour; 44 returns 0 and takes nothing.
        EXPECT_EQ(set.GetProperty(&obj, obj.GetObjShape()), c.result) << c.shape;
        EXPECT_EQ(obj.GetObjShape(), c.finalShape) << c.shape;
        EXPECT_EQ(obj.GetProperty().GetLineColor(), c.color) << c.shape;
        // Only attributes move; the object's own name is kept.
        EXPECT_EQ(obj.GetProperty().GetName(), "mine") << c.shape;
        EXPECT_EQ(obj.GetDispType(), c.dispType) << c.shape;
        EXPECT_EQ(obj.loads, c.hook ? 1 : 0) << c.shape;
        EXPECT_EQ(obj.gap, c.hook ? 33.0f : 0.0f) << c.shape;
    }
}

TEST(PropertyTotal, TextTakesItsOutlineFromTheLineShownSetting)
{
    // Both values are tried, so a flag that is never copied cannot pass by matching a default.
    for (int shown : {0, 1}) {
        CQvGObjectPropertyTotal set;
        set.SetTextLineShown(shown);
        TestGObject text(SHAPE_TEXT, GOTYPE_TEXT);
        set.GetProperty(&text, SHAPE_TEXT);
        EXPECT_EQ(text.GetProperty().IsShowLine(), shown);

        // The object's flag is flipped before SetProperty, so the set's new value can only have
        // come from the object.
        text.GetProperty().ShowLine(shown ? 0 : 1);
        set.SetProperty(&text, SHAPE_TEXT);
        EXPECT_EQ(set.GetTextLineShown(), shown ? 0 : 1);
    }
}

TEST(PropertyTotal, ObjectAttributesBecomeTheDefaultsOfItsShape)
{
    // result is SetProperty's return. hook marks whether the object's stores count becomes 1 and
    // the set's target gap takes the object's 44 instead of staying at 20.
    const struct
    {
        int shape;
        QVGO_TYPE kind;
        int result;
        int setShape;      // whose attribute set takes the colour; -1 none
        int dispShape;     // whose displayed quantity takes the object's; -1 none
        bool hook;
    } cases[] = {
        {1, GOTYPE_MEASURE, 1, 1, 1, false},
        {21, GOTYPE_MEASURE, 1, 1, 25, false},  // 3PointCircle shares its slot with AutoCircle
        {43, GOTYPE_MEASURE, 1, -1, 43, false},  // a curvature's attributes are no measurement's default
        {18, GOTYPE_MEASURE, 1, 1, 18, false},  // the Das keeps its own slot
        {10, GOTYPE_MEASURE, 1, 1, 10, true},
        {19, GOTYPE_MEASURE, 1, 1, 19, true},
        {8, GOTYPE_MEASURE, 0, 1, -1, false},
        {2, GOTYPE_RECT, 1, 32, -1, false},
        {36, GOTYPE_POLYLINE, 1, 36, -1, false},
        {39, GOTYPE_IMAGE, 1, 39, -1, true},
        {42, GOTYPE_SCALE_MARKER, 1, 42, -1, true},
        {44, GOTYPE_MEASURE, 0, -1, -1, false},
    };
    for (const auto& c : cases) {
        // A fresh marked set per case, checked against its own copy, shows that only the listed
        // set and slot change.
        CQvGObjectPropertyTotal set = MarkedSet();
        const CQvGObjectPropertyTotal before = set;
        TestGObject obj(static_cast<OBJ_SHAPE>(c.shape), c.kind);
        obj.GetProperty().SetLineColor(kUntouched);
        obj.SetDispType(CAL_DIAMETER);
        obj.gap = 44.0f;

        // Measurement shapes write their colour into the measurement set (code 1), except
        // curvature 43. Shape 21 writes its quantity into the slot of 25, which the image test
        // shows share offset 88. A GOTYPE_RECT object coded 2 lands in annotation set 32, the same
        // normalisation as on the way in.
        EXPECT_EQ(set.SetProperty(&obj, obj.GetObjShape()), c.result) << c.shape;
        for (int shape : {1, 30, 31, 32, 36, 38, 39, 42}) {
            const COLORREF expected = shape == c.setShape ? kUntouched : before.GetLineColor(OBJ_SHAPE(shape));
            EXPECT_EQ(set.GetLineColor(OBJ_SHAPE(shape)), expected) << c.shape << " into " << shape;
        }
        for (int shape : {1, 10, 18, 19, 25, 43}) {
            const int32_t expected = shape == c.dispShape ? CAL_DIAMETER : before.GetDispType(OBJ_SHAPE(shape));
            EXPECT_EQ(set.GetDispType(OBJ_SHAPE(shape)), expected) << c.shape << " into " << shape;
        }
        EXPECT_EQ(obj.stores, c.hook ? 1 : 0) << c.shape;
        EXPECT_EQ(set.GetTargetGap(), c.hook ? 44.0f : 20.0f) << c.shape;
    }
}

TEST(PropertyTotal, AttributesOfAnObjectKind)
{
    const struct
    {
        QVGO_TYPE kind;
        int result;
        int shape;  // whose set changes
    } cases[] = {
        {GOTYPE_MEASURE, 0, -1}, {GOTYPE_MEASURE_ALT, 1, 1},    {GOTYPE_POINT, 1, 30},
        {GOTYPE_TEXT, 1, 38},    {GOTYPE_IMAGE, 1, 39},         {GOTYPE_SCALE_MARKER, 1, 42},
        {QVGO_TYPE(13), 0, -1},
    };
    CQvGObjectProperty prop;
    prop.SetLineColor(kUntouched);
    // The name is set so the check below can see it is never copied into any set.
    prop.SetName("not copied");
    for (const auto& c : cases) {
        CQvGObjectPropertyTotal set = MarkedSet();
        const CQvGObjectPropertyTotal before = set;
        // GOTYPE_MEASURE and an unknown kind return 0 and change nothing, while GOTYPE_MEASURE_ALT
        // writes the measurement set.
        EXPECT_EQ(set.SetProperty(c.kind, &prop), c.result) << c.kind;
        for (int shape : {1, 30, 38, 39, 42}) {
            const COLORREF expected = shape == c.shape ? kUntouched : before.GetLineColor(OBJ_SHAPE(shape));
            EXPECT_EQ(set.GetLineColor(OBJ_SHAPE(shape)), expected) << c.kind << " into " << shape;
            EXPECT_EQ(set.GetProperty(OBJ_SHAPE(shape)).GetName(), "");
        }
    }
}

TEST(PropertyTotal, HorizontalAndVerticalToolsShowHeightAndWidthInEditionOne)
{
    const struct
    {
        OEM_PRODUCT edition;
        int32_t hline, vline, hlineP2P, vlineP2P;
    } cases[] = {
        {1, CAL_HEIGHT, CAL_WIDTH, CAL_WIDTH, CAL_HEIGHT},
        {6, CAL_LENGTH, CAL_LENGTH, CAL_LENGTH, CAL_LENGTH},
        {0, CAL_LENGTH, CAL_LENGTH, CAL_LENGTH, CAL_LENGTH},
    };
    for (const auto& c : cases) {
        // The guard comes before the set is built, so the edition is in force while the set's
        // defaults are made.
        EditionGuard edition(c.edition);
        CQvGObjectPropertyTotal set;
        // Only edition 1 gives height and width, and its point-to-point tools take the opposite
        // pair from the plain ones. Editions 0 and 6 show length for all four.
        EXPECT_EQ(set.GetDispType(SHAPE_HLINE), c.hline) << c.edition;
        EXPECT_EQ(set.GetDispType(SHAPE_VLINE), c.vline) << c.edition;
        EXPECT_EQ(set.GetDispType(SHAPE_HLINE_POINT_TO_POINT), c.hlineP2P) << c.edition;
        EXPECT_EQ(set.GetDispType(SHAPE_VLINE_POINT_TO_POINT), c.vlineP2P) << c.edition;

        TestGObject hline(SHAPE_HLINE);
        // An object receiving the defaults takes the same edition-dependent quantity.
        set.GetProperty(&hline, SHAPE_HLINE);
        EXPECT_EQ(hline.GetDispType(), c.hline) << c.edition;
    }
}

TEST(PropertyTotal, ScaleMarkerDefaultsStandOutFromThePlainOnes)
{
    const CQvGObjectPropertyTotal set;
    // The scale marker set carries its own line, fill and text colours and shows its fill, while
    // the plain measurement set does not.
    const CQvGObjectProperty& marker = set.GetProperty(SHAPE_SCALE_MARKER);
    EXPECT_EQ(marker.GetLineColor(), 0xFF0000u);
    EXPECT_EQ(marker.GetFillColor(), 0xFFFFFFu);
    EXPECT_EQ(marker.GetTextColor(), 0x0000FFu);
    EXPECT_TRUE(marker.IsShowFill());
    EXPECT_FALSE(set.GetProperty(SHAPE_LINE).IsShowFill());
}
