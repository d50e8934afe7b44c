/*
 * Snaps a drawn straight line to an edge, and holds the scanning and judging steps that the arc
 * and circle tools inherit. FindEdges runs profiles through m_profile, appends the edge points it
 * finds and records, for each one, its profile index, straying, sense, loneliness and levels,
 * together with the segments and the profile count. Weigh, FindSeenEnds and MissesBefore read that
 * record, so they must see the edges of the last scan, with no other scan in between. SnapLine
 * scans the band round the drawn line, fits a robust line, tests agreement and trims the line to
 * where the edge was seen.
 */
#include "gobjects/shapes/CQvGObjectAutoLine.h"

#include "gobjects/CQvGObjectContainer.h"
#include "gobjects/geometry/EdgeCircleFit.h"
#include "gobjects/geometry/GeoFunctions.h"
#include "gobjects/geometry/GeoHitRegion.h"

#include "gdi/CDC.h"
#include "gdi/CPen.h"
#include "gdi/GdiDefs.h"
#include "mediola/MdLineFit.h"
#include "qvimage/CQvImage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The angular resolution the edge tools ask of the robust line fit.
constexpr int kLineFitAngleBins = 500;

}  // namespace

CQvGObjectAutoLine::CQvGObjectAutoLine()
{
    m_shape = SHAPE_AUTO_LINE;
    // Five point slots are set up whatever the shape, and the subclasses use two or three of them.
    m_points.assign(5, _RPOINT{0.0, 0.0});
    // A drawn rim lies a few pixels off the edge, which often falls near an end of the profiles laid across it.
    m_profile.SetSampledPastEnds(true);
}

void CQvGObjectAutoLine::RemoveAll()
{
    RemoveNestedObjs();
    delete this;
}

bool CQvGObjectAutoLine::MakeWorkImage(CGreyPixels& work) const
{
    // Without a container, the work image is built from null and IsValid decides, so Finish fails
    // instead of scanning.
    work = CGreyPixels(m_container ? m_container->GetActiveImage() : nullptr);
    return work.IsValid();
}

// Two points above and below each end are rotated about that end: about q0 by the line's angle,
// about q1 by the reverse angle. For q0 (0, 0), q1 (100, 0) and half 10, the corners come out as
// (0, -10), (0, 10), (100, 10) and (100, -10), so they go round the rectangle in order.
void CQvGObjectAutoLine::BandCorners(const _RPOINT& q0, const _RPOINT& q1, double half, _RPOINT corners[4])
{
    corners[0] = {q0.x, q0.y - half};
    corners[1] = {q0.x, q0.y + half};
    RotatePoints(GetLineAngle360(q0.x, q0.y, q1.x, q1.y), q0.x, q0.y, corners, 2);
    corners[2] = {q1.x, q1.y - half};
    corners[3] = {q1.x, q1.y + half};
    RotatePoints(GetLineAngle360(q1.x, q1.y, q0.x, q0.y), q1.x, q1.y, corners + 2, 2);
}

int CQvGObjectAutoLine::FindAutoEdge(const CGreyPixels& work, std::vector<_RPOINT>& edges, _RPOINT p0, _RPOINT p1,
                                     _RPOINT p2)
{
    // Profiles run parallel to p1 to p2 and start every kProfileSpacing along p0 to p1. For band
    // corners 1, 2 and 3 of the example above, the profiles run from (l, 10) to (l, -10).
    const double d01 = GetLineAngle(p0.x, p0.y, p1.x, p1.y);
    const double l01 = GetDistance(p0.x, p0.y, p1.x, p1.y);
    const double d12 = GetLineAngle(p1.x, p1.y, p2.x, p2.y);
    const double l12 = GetDistance(p1.x, p1.y, p2.x, p2.y);
    _RPOINT q0{};
    // q0 is p0 moved by the vector from p1 to p2, so each profile ends on the side of the band
    // opposite its start.
    GetPolarPoint(q0, p0.x, p0.y, d12, l12);
    std::vector<CEdgeProfile::Segment> segments;
    // The far end is left out: a length of 100 at spacing 5 gives 20 profiles, at 0, 5 and so on
    // up to 95.
    for (float l = 0.0f; l < l01; l += static_cast<float>(kProfileSpacing)) {
        CEdgeProfile::Segment& s = segments.emplace_back();
        GetPolarPoint(s.start, p0.x, p0.y, d01, l);
        GetPolarPoint(s.end, q0.x, q0.y, d01, l);
    }
    return FindEdges(work, segments, edges);
}

int CQvGObjectAutoLine::FindEdges(const CGreyPixels& work, const std::vector<CEdgeProfile::Segment>& segments,
                                  std::vector<_RPOINT>& edges)
{
    std::vector<_RPOINT> points;
    std::vector<char> found;
    std::vector<double> strayings;
    std::vector<char> rising;
    std::vector<char> lone;
    std::vector<CEdgeProfile::StepLevels> levels;
    // FindSinglePoints fills each output vector with one entry per segment, in segment order, and
    // its result records whether the scan lay on the picture.
    m_lastScan.onPicture = m_profile.FindSinglePoints(work, segments, points, found, &m_lastScan.analysed, &strayings,
                                                      &rising, &lone, &levels);
    // Each scan replaces the record, which holds only the profiles that found an edge, in order.
    // The edges vector is appended to, not cleared, so the last scan's points are its tail.
    m_lastEdges.clear();
    m_lastProfiles = static_cast<int>(segments.size());
    m_lastSegments = segments;
    for (size_t i = 0; i < segments.size(); ++i)
        if (found[i]) {
            edges.push_back(points[i]);
            // The i-th recorded source describes the i-th point that this scan appended.
            m_lastEdges.push_back({static_cast<int>(i), strayings[i], rising[i] != 0, lone[i] != 0, levels[i]});
        }
    return edges.empty() ? 0 : 1;
}

template <typename Distance>
CQvGObjectAutoLine::Agreement CQvGObjectAutoLine::Weigh(const std::vector<_RPOINT>& edges, double tolerance,
                                                        int freedoms, bool closed, Distance distance) const
{
    Agreement a;
    a.edges = static_cast<int>(edges.size());
    // The sources describe the points the last scan appended.
    const size_t first = edges.size() >= m_lastEdges.size() ? edges.size() - m_lastEdges.size() : edges.size();
    double squares = 0.0;
    double strayings = 0.0;
    double contrast = 0.0;
    double noises = 0.0;
    // The agreeing points' levels and profiles, in scan order.
    std::vector<const CEdgeProfile::StepLevels*> levels;
    std::vector<int> profiles;
    // The lengths of the runs of agreeing points on adjacent profiles, in scan order.
    std::vector<int> runs;
    // Starting at -2 means no profile, 0 included, can count as following the previous one.
    int previous = -2;
    for (size_t i = first; i < edges.size(); ++i) {
        const double d = distance(edges[i]);
        if (!(d <= tolerance))
            continue;
        const EdgeSource& source = m_lastEdges[i - first];
        ++a.agreeing;
        a.rising += source.rising ? 1 : 0;
        a.lone += source.lone ? 1 : 0;
        squares += d * d;
        strayings += source.straying * source.straying;
        contrast += source.levels.bright - source.levels.dark;
        noises += source.levels.noise * source.levels.noise;
        levels.push_back(&source.levels);
        profiles.push_back(source.profile);
        // Agreeing profiles 3, 4, 5, 8 and 9 make runs of 3 and 2, so the run reported is 3.
        if (!runs.empty() && source.profile == previous + 1)
            ++runs.back();
        else
            runs.push_back(1);
        previous = source.profile;
    }
    if (!runs.empty())
        a.run = *std::max_element(runs.begin(), runs.end());
    // Round a closed scan the run that ends on its last profile goes on with the one on its first.
    if (closed && runs.size() > 1 && m_lastEdges.front().profile == 0 && previous == m_lastProfiles - 1 &&
        distance(edges[first]) <= tolerance)
        a.run = std::max(a.run, runs.front() + runs.back());
    // As many points as the fit has degrees of freedom lie on it whatever they are: they show no scatter.
    a.scatter =
        a.agreeing > freedoms ? std::sqrt(squares / (a.agreeing - freedoms)) : std::numeric_limits<double>::infinity();
    if (a.agreeing > 0)
        a.explained = std::sqrt(kGridScatter * kGridScatter + strayings / a.agreeing);
    if (levels.size() > 1) {
        // Round a closed scan the points run on from its last profile to its first: they start after the widest
        // gap between them, where the edge, seen over a part of the scan, begins.
        if (closed) {
            size_t start = 0;
            // The first candidate is the gap that wraps round: for 20 profiles with agreeing
            // profiles 2, 3, 4, 15 and 16, it is 2 + 20 - 16 = 6. The gap from 4 to 15 is 11 and
            // wider, so the levels are reordered as 15, 16, 2, 3 and 4.
            int widest = profiles.front() + m_lastProfiles - profiles.back();
            for (size_t i = 1; i < profiles.size(); ++i)
                if (profiles[i] - profiles[i - 1] > widest) {
                    widest = profiles[i] - profiles[i - 1];
                    start = i;
                }
            std::rotate(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(start), levels.end());
        }
        // The levels' differences from one point to the next over [from, to) of them.
        const auto spread = [&](size_t from, size_t to) {
            double changes = 0.0;
            for (size_t i = from + 1; i < to; ++i) {
                const double darker = levels[i]->dark - levels[i - 1]->dark;
                const double brighter = levels[i]->bright - levels[i - 1]->bright;
                changes += darker * darker + brighter * brighter;
            }
            // For dark levels 10, 12, 10 and bright levels 50, 50, 54, the squared changes sum to
            // 24. Divided by 2 × 2 this gives 6, halved 3, and the root is about 1.73.
            return std::sqrt(changes / (2.0 * static_cast<double>(to - from - 1)) / 2.0);
        };
        const size_t n = levels.size();
        a.levelSpread = spread(0, n);
        // Leaving out the first point, the last or both, while at least kLeastLevelPoints remain,
        // and keeping the smallest spread, stops one odd point at an end from setting it.
        for (const auto& [from, to] :
             {std::pair{size_t{1}, n}, std::pair{size_t{0}, n - 1}, std::pair{size_t{1}, n - 1}})
            if (to >= from + kLeastLevelPoints)
                a.levelSpread = std::min(a.levelSpread, spread(from, to));
        // A level is the mean of a window of samples; the contrast share stands for where the pixels fall.
        constexpr int kWindow = CEdgeProfile::kLevelFar - CEdgeProfile::kLevelNear + 1;
        // The explained level spread joins each point's noise, averaged over its window of
        // samples, with a share of the mean contrast.
        const double share = kLevelShare * contrast / a.agreeing;
        a.levelExplained = std::sqrt(noises / a.agreeing / kWindow + share * share);
    }
    return a;
}

bool CQvGObjectAutoLine::AlongTheDrawing(const _RPOINT& q0, const _RPOINT& q1, const _RPOINT& a, const _RPOINT& b)
{
    const double drawn = std::hypot(q1.x - q0.x, q1.y - q0.y);
    const double fitted = std::hypot(b.x - a.x, b.y - a.y);
    if (!(drawn > 0.0) || !(fitted > 0.0))
        return false;
    // The absolute value ignores direction, so a fit with its ends swapped still counts. A drawn
    // direction (100, 0) against a fitted one (80, 60) gives 0.8, about 37 degrees of tilt.
    const double cosine = std::abs((q1.x - q0.x) * (b.x - a.x) + (q1.y - q0.y) * (b.y - a.y)) / (drawn * fitted);
    return cosine >= std::cos(kShortEdgeTilt * std::numbers::pi / 180.0);
}

bool CQvGObjectAutoLine::SnapLine(const CGreyPixels& work, _RPOINT& q0, _RPOINT& q1)
{
    _RPOINT band[4];
    BandCorners(q0, q1, kBandHalf, band);
    std::vector<_RPOINT> edges;
    // Corner 1 to corner 2 lies along the drawn line and corner 2 to corner 3 runs across the
    // band, so each profile crosses the band.
    FindAutoEdge(work, edges, band[1], band[2], band[3]);
    if (edges.size() < 2)
        return false;
    std::vector<CMdPointF> points;
    for (const _RPOINT& e : edges)
        points.push_back({static_cast<float>(e.x), static_cast<float>(e.y)});
    CMdPointF start{};
    CMdPointF end{};
    // A fit result below 2 is taken as no line.
    if (MDF_GetLineBestFitHT(start, end, points.data(), static_cast<int>(points.size()), kLineFitAngleBins) < 2)
        return false;
    const _RPOINT a{start.x, start.y};
    const _RPOINT b{end.x, end.y};
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const auto signedDistance = [&](const _RPOINT& p) {
        // The cross product divided by the length gives the distance from the line, with a sign
        // telling which side the point is on.
        return ((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / length;
    };
    // The fit's inliers are the points within its inlier distance of the line.
    const Agreement agreement =
        Weigh(edges, kMdInlierDistance, 2, false, [&](const _RPOINT& p) { return std::abs(signedDistance(p)); });
    // The edge is taken when the points agree in full, or when a short edge agrees and the fitted
    // line tilts no more than kShortEdgeTilt from the drawing.
    if (!EdgePointsAgree(agreement, m_lastScan) &&
        !(ShortEdgeAgrees(agreement, m_lastScan) && AlongTheDrawing(q0, q1, a, b)))
        return false;
    // The line spans its inliers where the edge was seen: the fit put its ends at the extreme ones.
    SeenEnds seen;
    // When the seen stretch spans two distinct profiles, the ends become the first and last seen
    // points projected onto the line; otherwise the fit's own ends are kept.
    if (FindSeenEnds(work, edges, kMdInlierDistance, signedDistance, seen) && seen.firstProfile != seen.lastProfile) {
        const double ux = (b.x - a.x) / length;
        const double uy = (b.y - a.y) / length;
        const auto along = [&](const _RPOINT& p) {
            const double t = (p.x - a.x) * ux + (p.y - a.y) * uy;
            // With a at (0, 0) and b at (10, 0), a point (3, 2) projects to (3, 0).
            return _RPOINT{a.x + t * ux, a.y + t * uy};
        };
        q0 = along(seen.first);
        q1 = along(seen.last);
        return true;
    }
    q0 = a;
    q1 = b;
    return true;
}

bool CQvGObjectAutoLine::FindSeenEnds(const CGreyPixels& work, const std::vector<_RPOINT>& edges, double tolerance,
                                      const std::function<double(const _RPOINT&)>& signedDistance,
                                      SeenEnds& ends) const
{
    std::vector<_RPOINT> agreeing;
    std::vector<int> profiles;
    int rising = 0;
    // edges and the record are indexed together, so edges must begin with the last scan's first
    // point.
    for (size_t i = 0; i < edges.size() && i < m_lastEdges.size(); ++i)
        if (std::abs(signedDistance(edges[i])) <= tolerance) {
            agreeing.push_back(edges[i]);
            profiles.push_back(m_lastEdges[i].profile);
            rising += m_lastEdges[i].rising ? 1 : 0;
        }
    if (agreeing.empty())
        return false;
    // agreeing is not empty here, which SeenStretch needs.
    const auto [first, last] = SeenStretch(MissesBefore(work, profiles, signedDistance));
    ends.first = agreeing[first];
    ends.last = agreeing[last];
    ends.firstProfile = profiles[first];
    ends.lastProfile = profiles[last];
    // A strict majority is needed: 3 rising out of 6 is not mostly rising.
    ends.mostlyRising = 2 * rising > static_cast<int>(agreeing.size());
    return true;
}

std::vector<int> CQvGObjectAutoLine::MissesBefore(const CGreyPixels& work, const std::vector<int>& agreeing,
                                                  const std::function<double(const _RPOINT&)>& signedDistance) const
{
    const auto crossesOnPicture = [&](const CEdgeProfile::Segment& s) {
        const double d0 = signedDistance(s.start);
        const double d1 = signedDistance(s.end);
        // A crossing needs the ends on opposite sides or one end on the shape; equal distances,
        // both zero included, are refused.
        if (!(d0 * d1 <= 0.0) || d0 == d1)
            return false;
        // Distances 2 and -6 place the crossing at t = 0.25 along the segment.
        const double t = d0 / (d0 - d1);
        const double length = std::hypot(s.end.x - s.start.x, s.end.y - s.start.y);
        // Crossings within kMissMargin of either end of a profile do not count as misses.
        if (t * length < kMissMargin || (1.0 - t) * length < kMissMargin)
            return false;
        const double x = s.start.x + t * (s.end.x - s.start.x);
        const double y = s.start.y + t * (s.end.y - s.start.y);
        return x >= 0.0 && y >= 0.0 && x < work.GetWidth() && y < work.GetHeight();
    };
    std::vector<int> misses;
    misses.reserve(agreeing.size());
    for (size_t i = 0; i < agreeing.size(); ++i) {
        int missed = 0;
        // Only the profiles strictly between two agreeing ones are counted, so the first entry is
        // always 0.
        for (int k = i > 0 ? agreeing[i - 1] + 1 : agreeing[i]; k < agreeing[i]; ++k)
            if (k >= 0 && static_cast<size_t>(k) < m_lastSegments.size() &&
                crossesOnPicture(m_lastSegments[static_cast<size_t>(k)]))
                ++missed;
        misses.push_back(missed);
    }
    return misses;
}

std::pair<size_t, size_t> CQvGObjectAutoLine::SeenStretch(const std::vector<int>& missesBefore)
{
    size_t first = 0;
    // The caller must pass a non-empty list, or size() - 1 wraps round.
    size_t last = missesBefore.size() - 1;
    // How often a profile misses the edge where it is seen: from the short gaps, which strays do not make.
    int shortMisses = 0;
    for (size_t i = 1; i < missesBefore.size(); ++i)
        shortMisses += missesBefore[i] <= kStrayGap ? missesBefore[i] : 0;
    // For five entries with one short miss, the rate is 1 / (1 + 5), that is 1/6.
    const double missRate = static_cast<double>(shortMisses) / static_cast<double>(shortMisses + missesBefore.size());
    // A gap the edge's own misses make now and then keeps its sides together.
    const auto together = [&](size_t i) {
        const int gap = missesBefore[i + 1];
        // With a rate of 1/6, a gap of 3 misses has a chance of 1/216, and it keeps its sides
        // together only if kStrayChance is that small.
        return gap <= kStrayGap || std::pow(missRate, gap) >= kStrayChance;
    };
    // A group at the head or tail that is shorter than kMinAgreeing and cut off by a wide gap is
    // dropped, and this repeats until nothing changes. A single group is never dropped, because it
    // reaches the other end.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        size_t headEnd = first;
        while (headEnd < last && together(headEnd))
            ++headEnd;
        if (headEnd < last && headEnd - first + 1 < static_cast<size_t>(kMinAgreeing)) {
            first = headEnd + 1;
            trimmed = true;
        }
        size_t tailStart = last;
        while (tailStart > first && together(tailStart - 1))
            --tailStart;
        if (tailStart > first && last - tailStart + 1 < static_cast<size_t>(kMinAgreeing)) {
            last = tailStart - 1;
            trimmed = true;
        }
    }
    return {first, last};
}

CQvGObjectAutoLine::Agreement CQvGObjectAutoLine::WeighCircle(const std::vector<_RPOINT>& edges, const _RPOINT& centre,
                                                              double radius, bool closed) const
{
    return Weigh(edges, kAgreement, 3, closed,
                 [&](const _RPOINT& p) { return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - radius); });
}

bool CQvGObjectAutoLine::FitCircleToEdge(const std::vector<_RPOINT>& edges, double minDegrees, double stepDegrees,
                                         bool closed, _RPOINT& centre, double& radius) const
{
    _RPOINT c{};
    double r = 0.0;
    if (!FitEdgeCircle(edges, c, r))
        return false;
    const Agreement agreement = WeighCircle(edges, c, r, closed);
    const double covered = CoveredDegrees(edges, c, r, kAgreement, stepDegrees);
    // The third argument tells EdgePointsAgree whether the agreeing points cover at least
    // minDegrees.
    if (!EdgePointsAgree(agreement, m_lastScan, covered >= minDegrees))
        return false;
    // A short stretch of edge, or a gently curved one, leaves the radius loosely held, however well the points lie
    // on the circle: a refused object is better than a radius far off.
    const double spanned = std::clamp(covered - stepDegrees, 0.0, 360.0) * std::numbers::pi / 180.0;
    // The bow is the sagitta of the spanned chord: at radius 100, a span of 60 degrees bows 100 ×
    // (1 - cos 30°), about 13.4.
    const double bow = r * (1.0 - std::cos(std::min(spanned, std::numbers::pi) / 2.0));
    std::vector<_RPOINT> near;
    for (const _RPOINT& e : edges)
        if (std::abs(std::hypot(e.x - c.x, e.y - c.y) - r) <= kAgreement)
            near.push_back(e);
    const double uncertainty = RadiusUncertainty(near, c, r, kLeastScatter);
    // The uncertainty limit is a fraction of the radius, but never less than
    // kLeastRadiusUncertainty.
    if (bow < kLeastBow || uncertainty > std::max(kRadiusUncertainty * r, kLeastRadiusUncertainty))
        return false;
    centre = c;
    radius = r;
    return true;
}

void CQvGObjectAutoLine::Finish()
{
    HideRealtimeResultBox();
    CGreyPixels work;
    _RPOINT q0 = m_points[0];
    _RPOINT q1 = m_points[1];
    // Only two points are kept, and the drawn ones are changed only when the snap succeeds.
    m_pointCount = 2;
    if (!MakeWorkImage(work) || !SnapLine(work, q0, q1)) {
        m_state = GS_FAILED;
        return;
    }
    m_points[0] = q0;
    m_points[1] = q1;
    m_state = GS_FINISHED;
    GetMBR();
    AddLabelBetweenFirstPoints();
}

int CQvGObjectAutoLine::GetHitTestRgn(CRgn& rgn)
{
    CreateLineHitRgn(rgn, m_points[0], m_points[1], GetZoomTolerance(), CPoint(0, 0), 1.0);
    return 1;
}

void CQvGObjectAutoLine::DrawSegment(CDC* dc, const CPoint& a, const CPoint& b)
{
    dc->MoveTo(a);
    dc->LineTo(b);
    LOGPEN pen{};
    if (dc->GetCurrentPen())
        dc->GetCurrentPen()->GetLogPen(&pen);
    // Null and wide pens skip the end pixel.
    if (pen.lopnStyle == PS_NULL || pen.lopnWidth.x > 1)
        return;
    // LineTo leaves the end pixel out; while rubber-banding it goes in the band's raster operation, so that a
    // second drawing still erases it.
    if (dc->GetROP2() == R2_COPYPEN) {
        dc->SetPixel(b, pen.lopnColor);
    } else {
        dc->MoveTo(b);
        dc->LineTo(b.x + 1, b.y);
    }
}

void CQvGObjectAutoLine::DrawBand(CDC* dc, const _RPOINT& q0, const _RPOINT& q1, const CPoint& origin, float ratio)
{
    _RPOINT band[4];
    BandCorners(q0, q1, kBandHalf, band);
    CPoint corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = MapToWindow(band[i], origin, ratio);
    dc->MoveTo(corners[0]);
    // i % 4 brings the outline back to corner 0 to close it.
    for (int i = 1; i <= 4; ++i)
        dc->LineTo(corners[i % 4]);
}

void CQvGObjectAutoLine::DrawInvertedGrips(CDC* dc, const CPoint* origin, const float* ratio, int count)
{
    for (int i = 0; i < std::min(count, GetPointSlots()); ++i) {
        const CPoint c = MapToWindow(m_points[i], *origin, *ratio);
        // Each grip is an 8 by 8 square inverted round the point, so drawing it a second time
        // restores the pixels.
        dc->PatBlt(c.x - 4, c.y - 4, 8, 8, DSTINVERT);
    }
}

void CQvGObjectAutoLine::DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag)
{
    FeedRealtimeResultBox(flag);
    DrawSegment(dc, MapToWindow(m_points[0], *origin, *ratio), MapToWindow(m_points[1], *origin, *ratio));
    // The band is shown only while rubber-banding, and never for an annotation.
    if (!IsAnnotation() && flag == kPaintRubberBand)
        DrawBand(dc, m_points[0], m_points[1], *origin, *ratio);
}
