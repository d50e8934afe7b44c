#include "gobjects/shapes/CQvGObjectAutoArc.h"

#include "gobjects/geometry/EdgeCircleFit.h"
#include "gobjects/geometry/GeoConversions.h"
#include "gobjects/geometry/GeoFitting.h"
#include "gobjects/geometry/GeoFunctions.h"
#include "gobjects/geometry/GeoHitRegion.h"
#include "gobjects/private/RoundShapes.h"

#include "gdi/CDC.h"
#include "gdi/CRgn.h"
#include "gdi/GdiDefs.h"
#include "qvimage/CQvImage.h"
#include "types/Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kArcBandHalf = 10.0;
// The hit band follows the arc in chords of this many degrees.
constexpr double kHitChordDegrees = 5.0;
// The longest arc scanned, in perimeters of the picture.
constexpr double kMostPerimeters = 2.0;

// The circle through three points; false when two coincide or they are collinear.
bool CircleThrough(const _RPOINT& a, const _RPOINT& b, const _RPOINT& c, _RPOINT& centre, double& radius)
{
    _RPOINT three[3] = {a, b, c};
    if (!FitCircleLeastSquares(three))
        return false;
    centre = {(three[0].x + three[1].x) / 2.0, (three[0].y + three[1].y) / 2.0};
    radius = (three[1].x - three[0].x) / 2.0;
    return std::isfinite(radius) && radius > 0.0;
}

// The point of the circle at `degrees` (screen, counter-clockwise).
_RPOINT CirclePoint(const _RPOINT& centre, double radius, double degrees)
{
    _RPOINT p{centre.x + radius, centre.y};
    RotatePoints(degrees, centre.x, centre.y, &p, 1);
    return p;
}

}  // namespace

CQvGObjectAutoArc::CQvGObjectAutoArc()
{
    m_shape = SHAPE_AUTO_ARC;
}

void CQvGObjectAutoArc::RemoveAll()
{
    RemoveNestedObjs();
    delete this;
}

void CQvGObjectAutoArc::ArcHolding(const _RPOINT& centre, const _RPOINT& a, const _RPOINT& b, const _RPOINT& m,
                                   double& startAngle, double& extent)
{
    const double a0 = GetLineAngle360(centre.x, centre.y, a.x, a.y);
    const double a1 = GetLineAngle360(centre.x, centre.y, b.x, b.y);
    const double a2 = GetLineAngle360(centre.x, centre.y, m.x, m.y);
    const double lo = std::min(a0, a1);
    const double hi = std::max(a0, a1);
    // The arc meant is the one the third point lies on: strictly between the ends' angles, or round the other way.
    if (a2 > lo && a2 < hi) {
        startAngle = lo;
        extent = hi - lo;
    } else {
        startAngle = hi;
        extent = 360.0 - (hi - lo);
    }
}

int CQvGObjectAutoArc::GetArcFrom3Points(const _RPOINT& p1, const _RPOINT& p2, const _RPOINT& p3, _RPOINT& centre,
                                         double& radius, _RPOINT& start, double& startAngle, _RPOINT& end,
                                         double& endAngle, double& sweep)
{
    if (!CircleThrough(p1, p2, p3, centre, radius))
        return -1;
    start = p1;
    end = p2;
    startAngle = GetLineAngle360(centre.x, centre.y, p1.x, p1.y);
    endAngle = GetLineAngle360(centre.x, centre.y, p2.x, p2.y);
    const double a3 = GetLineAngle360(centre.x, centre.y, p3.x, p3.y);
    const bool between = (a3 > startAngle && a3 < endAngle) || (a3 < startAngle && a3 > endAngle);
    sweep = between ? endAngle - startAngle : endAngle + 360.0 - startAngle;
    if (sweep > 360.0)
        sweep -= 720.0;
    return 1;
}

int CQvGObjectAutoArc::FindAutoEdge(const CGreyPixels& work, std::vector<_RPOINT>& edges, _RPOINT centre, double r1,
                                    double r2, double startAngle, double sweep, int outsideIn)
{
    const double mean = (r1 + r2) / 2.0;
    if (mean == 0.0)
        return 0;
    const double step = kProfileSpacing / mean;
    const double theta0 = startAngle * std::numbers::pi / 180.0;
    const double theta1 = theta0 + sweep * std::numbers::pi / 180.0;
    std::vector<CEdgeProfile::Segment> segments;
    for (double theta = theta0; sweep > 0 ? theta <= theta1 : theta >= theta1; theta += sweep > 0 ? step : -step) {
        // GetPolarPoint's sums for both radii, with the cosine and sine taken once.
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        const _RPOINT inner{centre.x + r1 * c, centre.y + r1 * s};
        const _RPOINT outer{centre.x + r2 * c, centre.y + r2 * s};
        segments.push_back(outsideIn ? CEdgeProfile::Segment{outer, inner} : CEdgeProfile::Segment{inner, outer});
    }
    return FindEdges(work, segments, edges);
}

void CQvGObjectAutoArc::Finish()
{
    HideRealtimeResultBox();
    m_pointCount = 3;
    m_state = GS_FAILED;
    _RPOINT drawnCentre{};
    double drawnRadius = 0.0;
    CGreyPixels work;
    // Three collinear clicks make no arc to scan along.
    if (!CircleThrough(m_points[0], m_points[1], m_points[2], drawnCentre, drawnRadius) || !MakeWorkImage(work))
        return;
    double start = 0.0;
    double extent = 0.0;
    ArcHolding(drawnCentre, m_points[0], m_points[1], m_points[2], start, extent);
    const double inner = drawnRadius > kArcBandHalf ? drawnRadius - kArcBandHalf : 1.0;
    const double outer = drawnRadius + kArcBandHalf;
    // Three clicks nearly on one line, the third beyond an end, draw the long way round a circle far larger than
    // the picture: millions of profiles, nearly all off it, would hold the user up for minutes. No circle runs
    // longer on a picture than the picture's perimeter, so an arc over twice that lies mostly off the picture.
    const double perimeter = 2.0 * (work.GetWidth() + work.GetHeight());
    if (extent * std::numbers::pi / 180.0 * drawnRadius > kMostPerimeters * perimeter)
        return;
    // Clockwise radians from the counter-clockwise screen degrees; the scan runs backwards over the arc, that is
    // counter-clockwise on screen from `start`.
    std::vector<_RPOINT> edges;
    FindAutoEdge(work, edges, drawnCentre, inner, outer, 360.0 - start, -extent, 1);
    const double stepDegrees = kProfileSpacing / ((inner + outer) / 2.0) * 180.0 / std::numbers::pi;
    _RPOINT centre{};
    double radius = 0.0;
    if (!FitCircleToEdge(edges, MinCoveredDegrees(extent), stepDegrees, false, centre, radius))
        return;
    if (edges.size() == 3) {
        m_points[0] = edges[0];
        m_points[1] = edges[2];
        m_points[2] = edges[1];
    } else {
        // The arc measured is the stretch of the drawn arc where the edge was seen: from the first agreeing edge
        // point to the last in the scan's order (SeenStretch), never beyond them and never the rest of the circle.
        // Its middle is the drawn third point when that lies on the stretch; otherwise the drawn arc's point
        // half-way between the stretch's ends.
        const auto signedDistance = [&](const _RPOINT& p) {
            return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
        };
        SeenEnds seen;
        if (!FindSeenEnds(work, edges, kAgreement, signedDistance, seen) || seen.firstProfile == seen.lastProfile)
            return;
        const int firstProfile = seen.firstProfile;
        const int lastProfile = seen.lastProfile;
        // The scan's profiles lie 5 pixels apart, so the edge may go on for most of a step past each end profile:
        // the ends are sought between the end profile and its outer neighbour (or the drawn end).
        const auto profileAngle = [&](int profile) { return start + profile * stepDegrees; };
        const EndSearch search{work, drawnCentre, inner, outer, centre, radius, seen.mostlyRising};
        const _RPOINT firstPoint = SeekEnd(search, profileAngle(firstProfile),
                                           firstProfile > 0 ? profileAngle(firstProfile - 1) : start, seen.first);
        const _RPOINT lastPoint =
            SeekEnd(search, profileAngle(lastProfile),
                    lastProfile + 1 < m_lastProfiles ? profileAngle(lastProfile + 1) : start + extent, seen.last);
        const double midway = start + (firstProfile + lastProfile) / 2.0 * stepDegrees;
        const _RPOINT middle = CirclePoint(drawnCentre, drawnRadius, midway);
        double seenStart = 0.0;
        double seenExtent = 0.0;
        ArcHolding(centre, firstPoint, lastPoint, middle, seenStart, seenExtent);
        const double a0 = GetLineAngle360(centre.x, centre.y, firstPoint.x, firstPoint.y);
        const double a1 = GetLineAngle360(centre.x, centre.y, lastPoint.x, lastPoint.y);
        const double third = GetLineAngle360(centre.x, centre.y, m_points[2].x, m_points[2].y);
        const double along = std::fmod(third - seenStart + 720.0, 360.0);
        const double thirdAngle =
            along > 0.0 && along < seenExtent ? third : GetLineAngle360(centre.x, centre.y, middle.x, middle.y);
        m_points[0] = CirclePoint(centre, radius, a0);
        m_points[1] = CirclePoint(centre, radius, a1);
        m_points[2] = CirclePoint(centre, radius, thirdAngle);
    }
    m_state = GS_FINISHED;
    GetMBR();
    AddLabelBetweenFirstPoints();
}

_RPOINT CQvGObjectAutoArc::SeekEnd(const EndSearch& search, double seen, double unseen, _RPOINT end)
{
    std::vector<CEdgeProfile::Segment> segment(1);
    std::vector<_RPOINT> points;
    std::vector<char> found;
    std::vector<char> rising;
    for (int i = 0; i < kEndHalvings && seen != unseen; ++i) {
        const double middle = (seen + unseen) / 2.0;
        segment[0] = {CirclePoint(search.drawnCentre, search.outer, middle),
                      CirclePoint(search.drawnCentre, search.inner, middle)};
        points.clear();
        m_profile.FindSinglePoints(search.work, segment, points, found, nullptr, nullptr, &rising);
        const bool onEdge =
            found[0] && (rising[0] != 0) == search.rising &&
            std::abs(std::hypot(points[0].x - search.centre.x, points[0].y - search.centre.y) - search.radius) <=
                kAgreement;
        if (onEdge) {
            seen = middle;
            end = points[0];
        } else {
            unseen = middle;
        }
    }
    return end;
}

bool CQvGObjectAutoArc::GetCircle(_RPOINT& centre, double& radius) const
{
    return CircleThrough(m_points[0], m_points[1], m_points[2], centre, radius);
}

int CQvGObjectAutoArc::GetHandle(CRect rect)
{
    int handle = -1;
    if (m_state == GS_ADDING && m_pointCount > 0) {
        handle = m_pointCount - 1;
    } else {
        for (int i = std::min(m_pointCount, 3) - 1; i >= 0; --i)
            if (rect.PtInRect(Rounded(m_points[i]))) {
                handle = i;
                break;
            }
    }
    m_selectedHandle = handle;
    return handle;
}

CRect CQvGObjectAutoArc::GetMBR()
{
    CRect box = PointsBox(std::clamp(m_pointCount, 2, 3));
    box.InflateRect(36);
    return box;
}

void CQvGObjectAutoArc::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    FeedRealtimeResultBox(flag);
    _RPOINT centre{};
    double radius = 0.0;
    if (m_pointCount < 3 || !GetCircle(centre, radius)) {
        DrawSegment(dc, MapToWindow(m_points[0], *origin, *ratio), MapToWindow(m_points[1], *origin, *ratio));
        if (!IsAnnotation() && flag == kPaintRubberBand)
            DrawBand(dc, m_points[0], m_points[1], *origin, *ratio);
        return;
    }
    double start = 0.0;
    double extent = 0.0;
    ArcHolding(centre, m_points[0], m_points[1], m_points[2], start, extent);
    auto arc = [&](double r) {
        const CPoint lt = MapToWindow(_RPOINT{centre.x - r, centre.y - r}, *origin, *ratio);
        const CPoint rb = MapToWindow(_RPOINT{centre.x + r, centre.y + r}, *origin, *ratio);
        const CRect box(lt.x, lt.y, rb.x + 1, rb.y + 1);
        if (!IsDrawableEllipseBox(box))
            return;
        // GDI arcs run counter-clockwise on screen from the radial through the first point to the second.
        dc->Arc(&box, MapToWindow(CirclePoint(centre, r, start), *origin, *ratio),
                MapToWindow(CirclePoint(centre, r, start + extent), *origin, *ratio));
    };
    arc(radius);
    if (m_state == GS_ADDING && !IsAnnotation()) {
        if (radius > kArcBandHalf)
            arc(radius - kArcBandHalf);
        arc(radius + kArcBandHalf);
    }
}

int CQvGObjectAutoArc::GetHitTestRgn(CRgn& rgn)
{
    _RPOINT centre{};
    double radius = 0.0;
    rgn.CreateRectRgn(0, 0, 0, 0);
    if (m_pointCount >= 3 && GetCircle(centre, radius)) {
        double start = 0.0;
        double extent = 0.0;
        ArcHolding(centre, m_points[0], m_points[1], m_points[2], start, extent);
        const int chords = std::max(1, static_cast<int>(std::ceil(extent / kHitChordDegrees)));
        _RPOINT previous = CirclePoint(centre, radius, start);
        for (int i = 1; i <= chords; ++i) {
            const _RPOINT next = CirclePoint(centre, radius, start + extent * i / chords);
            CRgn chord;
            CreateLineHitRgn(chord, previous, next, GetZoomTolerance(), CPoint(0, 0), 1.0);
            rgn.CombineRgn(&rgn, &chord, RGN_OR);
            previous = next;
        }
    }
    for (int i = 0; i < std::min(m_pointCount, 3); ++i)
        AddGripSquare(rgn, Rounded(m_points[i]));
    return 1;
}

void CQvGObjectAutoArc::SetCalType()
{
    m_calType = kQuantities;
    m_defaultData.kind = m_dispType;
}

int CQvGObjectAutoArc::GetCalData(tagCAL_DATA& data, int /*subItem*/)
{
    _RPOINT centre{};
    double radius = 0.0;
    if (!(data.kind & kQuantities) || m_pointCount < 3 || !GetCircle(centre, radius))
        return 0;
    double start = 0.0;
    double extent = 0.0;
    ArcHolding(centre, m_points[0], m_points[1], m_points[2], start, extent);
    const double s = GetUnitsPerPixel();
    switch (data.kind) {
    case CAL_ANGLE: data.value1 = extent; return 1;
    case CAL_LENGTH: data.value1 = s * 2.0 * radius * (extent / 360.0) * std::numbers::pi; return 1;
    case CAL_MAX_RADIUS:
    case CAL_MIN_RADIUS: data.value1 = s * radius; return 1;
    default: return 0;
    }
}
