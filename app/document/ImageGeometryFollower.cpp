#include "document/ImageGeometryFollower.h"

#include "core/CalibrationTexts.h"
#include "document/CVistrelDoc.h"
#include "document/DocumentStrings.h"

#include "gobjects/CQvGObject.h"
#include "qvimage/CQvImage.h"
#include "resources/StringTable.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr const char* kModule = "Vistrel";

const StringTableRegistrar kStrings(
    kModule,
    {
        {docstr::IDS_OBJECTS_KEPT_UPRIGHT,
         "The picture turned, but rectangles, ellipses, text boxes and horizontal or vertical guides cannot turn: "
         "the overlay holds them upright. They kept their size and moved with the picture.",
         "그림이 회전했지만 사각형, 타원, 텍스트 상자와 수평·수직 기준선은 회전할 수 없습니다. 오버레이에서는 "
         "항상 똑바로 놓입니다. 이 개체들은 크기를 그대로 유지한 채 그림과 함께 옮겨졌습니다."},
        {docstr::IDS_CALIBRATION_NO_LONGER_HOLDS,
         "The picture's size changed by different factors across and down, so the calibration \"%s\" no longer "
         "measures true lengths in it. Calibrate the picture again before measuring.",
         "그림의 크기가 가로와 세로로 다른 비율로 바뀌어, 보정 \"%s\"(으)로는 이 그림에서 실제 길이를 잴 수 "
         "없습니다. 측정하기 전에 그림을 다시 보정하세요."},
    });

// The sketch's side: enough to tell a turn or a mirror from the picture, small enough to compare in no time.
constexpr int kSketchSide = 64;
// The mean grey difference (0..255) below which two sketches are taken for the same picture: a resampled or
// turned picture differs from the original by its interpolation only.
constexpr double kMatchingError = 16.0;
// A transform other than none must match clearly better than none does.
constexpr double kBetterThanNone = 0.5;

// Whole turns and flips are exact maps of the picture's box; the free turns of `degrees` counter-clockwise about the
// centre onto the box that holds the turned picture.
GeometryTransform Affine(double a, double b, double c, double d, double e, double f)
{
    GeometryTransform t;
    t.m = {a, b, c, d, e, f};
    return t;
}

GeometryTransform Turn(double degrees, double w, double h, double newW, double newH)
{
    const double r = degrees * M_PI / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    // Counter-clockwise on the screen, where y grows downwards.
    return Affine(c, s, newW / 2 - c * w / 2 - s * h / 2, -s, c, newH / 2 + s * w / 2 - c * h / 2);
}

// The mean grey difference of `after` and `before` mapped by `t`, over the points of `after` that come from inside
// `before`; infinite when too few do.
double MismatchOf(const GreySketch& before, const GreySketch& after, const GeometryTransform& t)
{
    const auto& m = t.m;
    const double det = m[0] * m[4] - m[1] * m[3];
    if (std::fabs(det) < 1e-12)
        return std::numeric_limits<double>::infinity();
    double sum = 0;
    int counted = 0;
    constexpr int kGrid = 48;
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            const double x = (i + 0.5) * after.sourceWidth / kGrid;
            const double y = (j + 0.5) * after.sourceHeight / kGrid;
            // Back to the picture before: the inverse of the map.
            const double dx = x - m[2], dy = y - m[5];
            const double bx = (m[4] * dx - m[1] * dy) / det;
            const double by = (-m[3] * dx + m[0] * dy) / det;
            const int was = before.At(bx, by);
            if (was < 0)
                continue;
            sum += std::abs(after.At(x, y) - was);
            ++counted;
        }
    return counted * 2 < kGrid * kGrid ? std::numeric_limits<double>::infinity() : sum / counted;
}

// The free turns whose box is the new picture's size (each side rounded up, as the turn makes it).
std::vector<double> TurnsFitting(int w, int h, int newW, int newH)
{
    std::vector<double> turns;
    for (int step = 1; step < 720; ++step) {
        const double degrees = step * 0.5;
        if (step % 180 == 0)
            continue;
        const double r = degrees * M_PI / 180.0;
        const double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
        const double boxW = std::ceil(w * c + h * s - 1e-6), boxH = std::ceil(w * s + h * c - 1e-6);
        if (std::fabs(boxW - newW) <= 1 && std::fabs(boxH - newH) <= 1)
            turns.push_back(degrees);
    }
    return turns;
}

// How the overlay holds a shape: by its points, which any map moves; upright in a box along the picture's axes
// (a circle's box too, which a turn leaves the same circle); or as guides across the picture along one axis, whose
// value is a distance along the other.
enum class Held
{
    ByPoints,
    UprightBox,
    Circle,
    Guides,
};

Held HeldOf(const CQvGObject& object)
{
    switch (object.GetObjShape()) {
    case SHAPE_CIRCLE:
    case SHAPE_CIRCLE_FROM_CENTER:
    case SHAPE_ANNO_CIRCLE:
    case SHAPE_ANNO_CIRCLE_FROM_CENTER:
        return Held::Circle;
    case SHAPE_RECT:
    case SHAPE_ELLIPSE:
    case SHAPE_LABEL:
    case SHAPE_ANNO_RECT:
    case SHAPE_ANNO_ELLIPSE:
    case SHAPE_TEXT:
    case SHAPE_IMAGE:
    case SHAPE_SCALE_MARKER:
        return Held::UprightBox;
    case SHAPE_HLINE:
    case SHAPE_VLINE:
    case SHAPE_HLINE_POINT_TO_POINT:
    case SHAPE_VLINE_POINT_TO_POINT:
        return Held::Guides;
    default:
        return Held::ByPoints;
    }
}

constexpr double kNoShare = 1e-9;

// The map keeps each axis on itself (a resize, a flip).
bool KeepsEachAxis(const GeometryTransform& t)
{
    return std::fabs(t.m[1]) < kNoShare && std::fabs(t.m[3]) < kNoShare;
}

// The map keeps the axes on the axes, maybe swapped (a quarter turn too).
bool KeepsAxes(const GeometryTransform& t)
{
    return KeepsEachAxis(t) || (std::fabs(t.m[0]) < kNoShare && std::fabs(t.m[4]) < kNoShare);
}

_RPOINT Mapped(const GeometryTransform& t, double x, double y)
{
    // Points are pixel coordinates; the map is of the picture's plane, whose pixel centres lie at .5.
    const auto& m = t.m;
    x += 0.5;
    y += 0.5;
    return {m[0] * x + m[1] * y + m[2] - 0.5, m[3] * x + m[4] * y + m[5] - 0.5};
}

// True when the shape could not turn with the picture and was moved whole, upright, at its size.
bool MovePoints(CQvGObject& object, const GeometryTransform& t)
{
    _RPOINT* points = object.GetPoint();
    const int count = std::min(object.GetPointCount(), object.GetPointSlots());
    const Held held = HeldOf(object);
    const bool exact = held == Held::ByPoints || (held == Held::Guides ? KeepsEachAxis(t) : KeepsAxes(t));
    if (exact) {
        for (int i = 0; i < count; ++i)
            points[i] = Mapped(t, points[i].x, points[i].y);
    } else if (count > 0) {
        // The map would lay the shape on its side, which the overlay cannot hold: it goes with its centre, and
        // keeps its size (lengths scale as the map scales them, not at all under a turn).
        double left = points[0].x, right = left, top = points[0].y, bottom = top;
        for (int i = 1; i < count; ++i) {
            left = std::min(left, points[i].x);
            right = std::max(right, points[i].x);
            top = std::min(top, points[i].y);
            bottom = std::max(bottom, points[i].y);
        }
        const _RPOINT centre{(left + right) / 2, (top + bottom) / 2};
        const _RPOINT moved = Mapped(t, centre.x, centre.y);
        const double scale = t.UniformScale() > 0 ? t.UniformScale() : 1.0;
        for (int i = 0; i < count; ++i)
            points[i] = {moved.x + scale * (points[i].x - centre.x), moved.y + scale * (points[i].y - centre.y)};
    }
    for (CQvGObject* label : object.GetLabels())
        if (label)
            MovePoints(*label, t);
    return !exact && held != Held::Circle;
}

// The number of objects that could not turn with the picture.
int MoveObjects(CQvGObjectContainer& container, const GeometryTransform& t)
{
    int upright = 0;
    for (CQvGObject* object : container.GetMainObjList())
        if (object) {
            upright += MovePoints(*object, t) ? 1 : 0;
            container.NoteObjectEdited(object);
        }
    container.UpdateAllObjectDataLabel();
    container.InvalidateCanvas();
    return upright;
}

std::string StreamOf(CQvGObjectContainer& container)
{
    FILE* file = std::tmpfile();
    std::string bytes;
    if (!file)
        return bytes;
    if (container.Write(file) == 1 && std::fflush(file) == 0) {
        std::rewind(file);
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.append(chunk, n);
    }
    std::fclose(file);
    return bytes;
}

void ReadBack(CQvGObjectContainer& container, const std::string& bytes)
{
    if (bytes.empty())
        return;
    FILE* file = std::tmpfile();
    if (!file)
        return;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    std::rewind(file);
    if (written) {
        container.RemoveAll();
        container.Read(file);
        container.UpdateAllObjectDataLabel();
        container.InvalidateCanvas();
    }
    std::fclose(file);
}

void TellCalibrationNoLongerHolds(CVistrelDoc& document)
{
    // Named as the calibration boxes name it: the temporary calibration by its text, not by its stored name.
    AfxMessageBox(Format(LoadString(kModule, docstr::IDS_CALIBRATION_NO_LONGER_HOLDS).c_str(),
                         ShownCalibrationName(document.GetCalibKeeper().GetName()).c_str()),
                  MB_OK | MB_ICONWARNING);
}

}  // namespace

double GeometryTransform::UniformScale() const
{
    // Lengths scale alike in every direction when the map is a scaled turn or mirror: its columns are orthogonal
    // and of one length.
    const double sx = std::hypot(m[0], m[3]), sy = std::hypot(m[1], m[4]);
    const double dot = m[0] * m[1] + m[3] * m[4];
    return std::fabs(sx - sy) <= 1e-3 * std::max(sx, sy) && std::fabs(dot) <= 1e-3 * sx * sy ? sx : 0.0;
}

GreySketch GreySketch::Of(CQvImage& image)
{
    GreySketch sketch;
    if (image.IsEmpty())
        return sketch;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    sketch.sourceWidth = width;
    sketch.sourceHeight = height;
    sketch.side = kSketchSide;
    // Each cell is the mean grey of the pixels it covers, read where they are: the picture may be as large as memory
    // allows and this runs on the UI thread for every plug-in, so no converted copy of it is made.
    std::array<int, 256> levels{};
    for (int i = 0; i < 256; ++i)
        levels[i] = i;
    if (image.GetPaletteCount() > 0) {
        levels.fill(0);
        for (int i = 0; i < std::min(image.GetPaletteCount(), 256); ++i) {
            const RGBQUAD& entry = image.GetPalette()[i];
            levels[i] = qGray(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
        }
    }
    const int bytes = image.GetBitsPerPixel() / 8;
    const auto greyAt = [&](const BYTE* row, int x) {
        const BYTE* p = row + static_cast<size_t>(x) * bytes;
        return bytes == 1 ? levels[p[0]] : qGray(p[2], p[1], p[0]);
    };
    // A cell covers at least one pixel, so a picture smaller than the sketch is enlarged.
    const auto span = [](int cell, int length) {
        const int from = static_cast<int>(static_cast<long long>(cell) * length / kSketchSide);
        const int to = static_cast<int>(static_cast<long long>(cell + 1) * length / kSketchSide);
        return std::pair{from, std::max(to, from + 1)};
    };
    std::array<unsigned long long, kSketchSide> sums{};
    sketch.grey.resize(static_cast<size_t>(kSketchSide) * kSketchSide);
    for (int j = 0; j < kSketchSide; ++j) {
        const auto [top, bottom] = span(j, height);
        sums.fill(0);
        for (int y = top; y < bottom; ++y) {
            const BYTE* row = image.GetPixel(0, y);
            for (int i = 0; i < kSketchSide; ++i) {
                const auto [left, right] = span(i, width);
                unsigned long long sum = 0;
                for (int x = left; x < right; ++x)
                    sum += static_cast<unsigned long long>(greyAt(row, x));
                sums[i] += sum;
            }
        }
        for (int i = 0; i < kSketchSide; ++i) {
            const auto [left, right] = span(i, width);
            const unsigned long long count = static_cast<unsigned long long>(right - left) * (bottom - top);
            const auto mean = static_cast<unsigned char>((sums[i] + count / 2) / count);
            sketch.grey[static_cast<size_t>(j) * kSketchSide + i] = mean;
        }
    }
    return sketch;
}

int GreySketch::At(double x, double y) const
{
    if (side == 0 || !(x >= 0 && y >= 0 && x < sourceWidth && y < sourceHeight))
        return -1;
    const int i = std::min(side - 1, static_cast<int>(x * side / sourceWidth));
    const int j = std::min(side - 1, static_cast<int>(y * side / sourceHeight));
    return grey[static_cast<size_t>(j) * side + i];
}

bool FindGeometryTransform(const GreySketch& before, const GreySketch& after, GeometryTransform& found)
{
    if (before.side == 0 || after.side == 0)
        return false;
    const double w = before.sourceWidth, h = before.sourceHeight;
    const double newW = after.sourceWidth, newH = after.sourceHeight;
    const bool sameSize = w == newW && h == newH;
    const GeometryTransform scale = Affine(newW / w, 0, 0, 0, newH / h, 0);
    std::vector<GeometryTransform> candidates;
    if (sameSize) {
        candidates.push_back(Affine(-1, 0, w, 0, 1, 0));   // left to right
        candidates.push_back(Affine(1, 0, 0, 0, -1, h));   // upside down
        candidates.push_back(Affine(-1, 0, w, 0, -1, h));  // both: a half turn
    }
    if (w == newH && h == newW && w != h) {
        candidates.push_back(Affine(0, 1, 0, -1, 0, w));  // a quarter turn counter-clockwise
        candidates.push_back(Affine(0, -1, h, 1, 0, 0));  // clockwise
    }
    if (!sameSize)
        for (const double degrees : TurnsFitting(before.sourceWidth, before.sourceHeight, after.sourceWidth,
                                                 after.sourceHeight))
            candidates.push_back(Turn(degrees, w, h, newW, newH));

    const double none = MismatchOf(before, after, scale);
    double best = std::numeric_limits<double>::infinity();
    const GeometryTransform* bestTransform = nullptr;
    for (const GeometryTransform& candidate : candidates) {
        const double mismatch = MismatchOf(before, after, candidate);
        if (mismatch < best) {
            best = mismatch;
            bestTransform = &candidate;
        }
    }
    if (bestTransform && best <= kMatchingError && best < none * kBetterThanNone) {
        found = *bestTransform;
        return true;
    }
    // A resize: the scale itself, when the pictures match under it. A same-sized picture under it is no change.
    if (!sameSize && none <= kMatchingError) {
        found = scale;
        return true;
    }
    return false;
}

namespace {

// The picture is the one the sketch was made of, or one that differs from it in detail only.
bool Shows(const GreySketch& sketch, CQvImage& image)
{
    if (sketch.side == 0 || image.GetWidth() != sketch.sourceWidth || image.GetHeight() != sketch.sourceHeight)
        return false;
    const GeometryTransform none;
    return MismatchOf(sketch, GreySketch::Of(image), none) <= kMatchingError;
}

}  // namespace

void GeometryUndo::Keep(GeometrySnapshot snapshot, GreySketch before, GreySketch after)
{
    m_changes.push_back({std::move(snapshot), std::move(before), std::move(after)});
    if (m_changes.size() > kMostChanges)
        m_changes.erase(m_changes.begin());
}

void GeometryUndo::BeforeUndo(CQvImage& shown)
{
    m_resultShown = !m_changes.empty() && Shows(m_changes.back().after, shown);
}

bool GeometryUndo::AfterUndo(CQvImage& shown, GeometrySnapshot& snapshot)
{
    if (!m_resultShown || m_changes.empty() || !Shows(m_changes.back().before, shown))
        return false;
    m_resultShown = false;
    snapshot = std::move(m_changes.back().snapshot);
    m_changes.pop_back();
    return true;
}

GeometrySnapshot TakeGeometrySnapshot(CVistrelDoc& document)
{
    GeometrySnapshot snapshot;
    snapshot.objects = StreamOf(document.GetGObjectContainer());
    snapshot.regions = StreamOf(document.GetRegionContainer());
    snapshot.calibration = document.GetCalibKeeper();
    return snapshot;
}

void RestoreGeometrySnapshot(CVistrelDoc& document, const GeometrySnapshot& snapshot)
{
    // Only what the change moved is put back: reading an overlay replaces more than its objects (the defaults of
    // new objects), and a calibration assigned anew is announced anew. The calibration goes back first, since the
    // objects read back measure themselves in it.
    CCalibKeeper& calibration = document.GetCalibKeeper();
    const bool recalibrated = calibration.GetUnitsPerPixel() != snapshot.calibration.GetUnitsPerPixel();
    if (recalibrated)
        calibration.SetUnitsPerPixel(snapshot.calibration.GetUnitsPerPixel());
    if (StreamOf(document.GetGObjectContainer()) != snapshot.objects)
        ReadBack(document.GetGObjectContainer(), snapshot.objects);
    else if (recalibrated)
        document.GetGObjectContainer().UpdateAllObjectDataLabel();
    if (StreamOf(document.GetRegionContainer()) != snapshot.regions)
        ReadBack(document.GetRegionContainer(), snapshot.regions);
}

void ApplyGeometryTransform(CVistrelDoc& document, const GeometryTransform& transform)
{
    const int upright =
        MoveObjects(document.GetGObjectContainer(), transform) + MoveObjects(document.GetRegionContainer(), transform);
    if (upright > 0)
        AfxMessageBox(LoadString(kModule, docstr::IDS_OBJECTS_KEPT_UPRIGHT), MB_OK | MB_ICONINFORMATION);
    const double scale = transform.UniformScale();
    CCalibKeeper& calibration = document.GetCalibKeeper();
    // Measured in pixels, the values are the new picture's pixels: there is no calibration to keep true.
    if (calibration.GetUnit() == UNIT_PIXEL)
        return;
    if (scale > 0) {
        if (scale != 1.0 && calibration.GetUnitsPerPixel() > 0)
            calibration.SetUnitsPerPixel(calibration.GetUnitsPerPixel() / scale);
        document.GetGObjectContainer().UpdateAllObjectDataLabel();
    } else {
        TellCalibrationNoLongerHolds(document);
    }
}

ImageGeometryFollower::ImageGeometryFollower(CVistrelDoc& document) : m_document(&document)
{
    m_before = GreySketch::Of(document.GetImage());
    m_snapshot = std::make_unique<GeometrySnapshot>(TakeGeometrySnapshot(document));
}

ImageGeometryFollower::~ImageGeometryFollower() = default;

void ImageGeometryFollower::Follow()
{
    CVistrelDoc* document = m_document.data();
    if (!document || !m_snapshot || m_before.side == 0)
        return;
    CQvImage& image = document->GetImage();
    const bool resized = image.GetWidth() != m_before.sourceWidth || image.GetHeight() != m_before.sourceHeight;
    GreySketch after = GreySketch::Of(image);
    GeometryTransform transform;
    const bool found = FindGeometryTransform(m_before, after, transform);
    if (!found && !resized)
        return;
    document->GeometryUndoPoints().Keep(std::move(*m_snapshot), std::move(m_before), std::move(after));
    m_snapshot.reset();
    if (found)
        ApplyGeometryTransform(*document, transform);
    else if (document->GetCalibKeeper().GetUnit() != UNIT_PIXEL)
        TellCalibrationNoLongerHolds(*document);
}
