// The automatic line (shape 24): a line drawn roughly along a straight edge snaps to it. On finishing, profiles
// every 5 pixels along the line, each 20 pixels across it from its right-hand side (as seen on screen) to its
// left, find the first edge; a robust line through the edge points replaces the drawn points, spanning its
// inliers where the edge was seen (a few stray ones beyond profiles that missed the edge left out, SeenStretch),
// and the object reports what a line reports. No edge leaves the object failed (state 32), which the container
// discards: fewer than two edge points, or a fit its edge points do not agree with (EdgePointsAgree). Profiles on
// flat picture or beyond the picture's inset do not vote against a fit, so an edge seen by a part of the band
// snaps when its points make an edge by themselves. Editing afterwards never detects again. Base of the other automatic tools,
// which share its profile analyser, band scan and agreement rule.
// Points in image pixels; the edges are sought in the container's active image. UI thread only.
#pragma once

#include "gobjects/geometry/EdgeProfile.h"
#include "gobjects/shapes/CQvGObjectLine.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class CQvImage;

class VISTREL_EXPORT CQvGObjectAutoLine : public CQvGObjectLine
{
public:
    // Shape 24, room for five points.
    CQvGObjectAutoLine();

    void RemoveAll() override;
    // The segment and its end pixel; while a measurement is rubber-banded also the outline of the band that will
    // be scanned (image pixels, so it shows the scan at any zoom).
    void DrawShape(CDC* dc, const CPoint* origin, const float* ratio, int flag) override;
    void Finish() override;
    int CanFinish() override { return m_pointCount >= 1; }
    // The plain line's band: the tool shows no line ends of its own.
    int GetHitTestRgn(CRgn& rgn) override;
    // The four-way arrow (32646) over any of the tool's points: the arc's third and the angle's second line are
    // moved by their handles as the first two points are.
    UINT GetCursorShape(CRect rect) override { return SizingCursorOverPoints(rect, m_pointCount); }
    CRect GetHitBounds() override { return CRect(); }

    // Half the width of the scanned band and the spacing of its profiles, in image pixels.
    static constexpr double kBandHalf = 10.0;
    static constexpr double kProfileSpacing = 5.0;
    // Edge points farther than this from the fitted curve do not count as agreeing with it.
    static constexpr double kAgreement = 2.0;
    // What the profiles of the last scan saw: how many lay on the picture (inside its inset), and how many of
    // those had the contrast to be analysed; the rest lie on flat picture.
    struct ScanCounts
    {
        int onPicture = 0;
        int analysed = 0;
    };
    // The fewest edge points that make an edge: on a picture without an edge, two or three stray steps that happen
    // to line up are not rare (a line drawn shorter than about 16 pixels, with fewer profiles, snaps only by
    // ShortEdgeAgrees).
    static constexpr int kMinAgreeing = 4;
    // So many agreeing points that, on steps of one sense and close to the fit, they are an edge wherever they lie.
    static constexpr int kManyAgreeing = 10;
    // The least scatter the agreement allows edge points about the edge they lie on, in pixels: that of points put
    // on the sample grid of their profiles (a uniform error of one sample). The tools put them between the samples,
    // closer than that; the margin keeps an edge whose points its texture moves by a few tenths from being refused.
    static constexpr double kGridScatter = 0.2886751345948129;  // 1 / sqrt(12)
    // How many times the scatter the sample grid and the profiles' own noise explain (Agreement::explained) the
    // agreeing points may show about the fit.
    static constexpr double kScatterFactor = 2.7;
    // At most one in this many agreeing points may lie on a step of the other sense.
    static constexpr int kMostlyOneSense = 10;
    // A circle or arc is taken only where its points hold the radius: the stretch they cover bows at least
    // kLeastBow pixels off its chord (where a profile's pixels fall moves its edge point by a few hundredths of a
    // pixel in a way that changes slowly along a gently curved stretch, which its points' scatter does not show),
    // and the radius's standard uncertainty, from their scatter (RadiusUncertainty, taken as at least
    // kLeastScatter), is at most kRadiusUncertainty of it (two of them within 2 %), or, on a small circle, at most
    // kLeastRadiusUncertainty pixels. On a picture of 1280 x 1024 an arc drawn over a chord of 300 to 1000 pixels
    // snaps from a bow of about 4 pixels.
    static constexpr double kLeastBow = 3.0;
    static constexpr double kLeastScatter = 0.1;
    static constexpr double kRadiusUncertainty = 0.01;
    static constexpr double kLeastRadiusUncertainty = 0.25;

    // What the edge points of a scan say about a fitted line or circle.
    struct Agreement
    {
        int edges = 0;
        int agreeing = 0;        // within the agreement distance of the fit
        int run = 0;             // the most agreeing points on adjacent profiles
        int rising = 0;          // agreeing points on rising steps (the rest are on falling ones)
        int lone = 0;            // agreeing points whose step is alone on its profile, with flat sides
        double scatter = 0.0;    // the agreeing points' RMS distance from the fit, for its degrees of freedom
        double explained = 0.0;  // the scatter the sample grid and their profiles' noise explain
        // How much the grey levels beside the agreeing points differ from one point to the next in scan order (the
        // RMS of those differences over both sides, over the square root of two: the levels' deviation were they
        // independent; the least of that with the first, the last or both points left out, kLeastLevelPoints; round
        // a closed scan the points are taken from the widest gap between them), and what their noise and kLevelShare
        // explain of it.
        double levelSpread = 0.0;
        double levelExplained = 0.0;
    };

    // Whether a fit is an edge. Its agreeing points make an edge by themselves (MakeAnEdge), and they are at least
    // half of all edge points (edge points elsewhere outvote it); and they are at least half of the profiles on
    // the picture, or, when a part of the band is flat, at least half of the profiles that had contrast and spread
    // widely enough. A flat profile says nothing about where the edge is, so an edge seen by a part of the band
    // snaps; a profile with contrast but no edge still counts against the fit.
    static bool EdgePointsAgree(const Agreement& agreement, const ScanCounts& scan, bool spreadEnough = true)
    {
        if (2 * agreement.agreeing < agreement.edges || !MakeAnEdge(agreement))
            return false;
        return 2 * agreement.agreeing >= scan.onPicture || (2 * agreement.agreeing >= scan.analysed && spreadEnough);
    }
    // Whether agreeing points make an edge by themselves: kMinAgreeing of them on adjacent profiles (or, on a
    // noisy edge whose profiles miss it here and there, kManyAgreeing of them in all), nearly all on steps of one
    // sense (rising, or falling), scattered about the fit no more than kScatterFactor times what the sample grid and
    // their profiles' noise explain, and with one grey level on each side of the edge along it: the levels beside
    // one point differ from those beside the next no more than kLevelFactor times what the noise and kLevelShare
    // explain. Textured picture without an edge (blurred noise) has smooth steps on many profiles, and a few of
    // them line up by chance: they are seldom on adjacent profiles, rise and fall at random, do not lie on a line
    // or circle as closely as the steps of an edge, and stand between hills and hollows of any grey.
    static bool MakeAnEdge(const Agreement& agreement)
    {
        const int minority = std::min(agreement.rising, agreement.agreeing - agreement.rising);
        return agreement.agreeing >= kMinAgreeing &&
               (agreement.run >= kMinAgreeing || agreement.agreeing >= kManyAgreeing) &&
               kMostlyOneSense * minority <= agreement.agreeing &&
               agreement.scatter <= kScatterFactor * agreement.explained && LevelsHold(agreement);
    }
    // Whether the grey levels beside the agreeing points hold along them, as MakeAnEdge asks.
    static bool LevelsHold(const Agreement& agreement)
    {
        return agreement.levelSpread <= kLevelFactor * agreement.levelExplained;
    }
    // The share of the edge's contrast (the mean difference of its points' levels) by which the grey levels beside
    // an edge's points may differ from one point to the next over what the noise explains: where a profile's pixels
    // fall moves what its windows read by a few hundredths of the contrast on a sharp edge and more on a blurred
    // one. Shading along the edge changes the levels slowly, which differences between neighbours hardly see.
    static constexpr double kLevelShare = 0.03;
    // How many times what the noise and kLevelShare explain the levels may differ by. Edges of contrast 5 to 100
    // times the noise, blurred by 0.5 to 3 pixels, stay below 1.5 over their length and below 2.8 over any four
    // adjacent points; nearly all the steps of blurred texture that line up as an edge's are above 3.5 (on smooth
    // hills of texture, none in 8,000 drawings makes an object, against one in 800 without this rule). The margin
    // keeps an edge standing out of texture on its sides: a contrast of 100 over hills of deviation 15 snaps as
    // without the rule; only where the hills come near the edge's own height (deviation 20 and more) are some such
    // edges refused.
    static constexpr double kLevelFactor = 4.0;
    // Where an edge stops within the band, the profile by its end reads a part of the picture beyond it beside the
    // step: the first or the last agreeing point in scan order may then be left out of the levels' comparison, as
    // long as this many points remain to compare (fewer let too many chance lineups of texture through).
    static constexpr size_t kLeastLevelPoints = 5;
    // Whether the edge points of a line drawn too short for kMinAgreeing profiles, but long enough for three, make
    // an edge: every profile on the picture had contrast and kept one step alone, with flat sides, and those steps
    // are of one sense, lie on the fit and keep the grey levels beside them as MakeAnEdge asks. (Two points lie on
    // a line whatever they are: a line drawn shorter than about 11 pixels never snaps.) Blurred texture leaves
    // several steps on most profiles across it, and uneven ground beside them.
    static bool ShortEdgeAgrees(const Agreement& agreement, const ScanCounts& scan)
    {
        return scan.onPicture < kMinAgreeing && agreement.agreeing >= kMinShortAgreeing &&
               agreement.agreeing == agreement.edges && agreement.agreeing == scan.onPicture &&
               scan.analysed == scan.onPicture && agreement.lone == agreement.agreeing &&
               (agreement.rising == 0 || agreement.rising == agreement.agreeing) &&
               agreement.scatter <= kScatterFactor * agreement.explained && LevelsHold(agreement);
    }
    static constexpr int kMinShortAgreeing = 3;
    // How far, in degrees, the line a short drawing snaps to may turn from the drawing: a few steps of texture that
    // happen to line up run any way across the band.
    static constexpr double kShortEdgeTilt = 20.0;
    // The least a fitted circle's agreeing points cover, in degrees, for a scan over `scanned` degrees: a quarter
    // of the scan, and no more than 30.
    static double MinCoveredDegrees(double scanned) { return std::min(30.0, scanned / 4.0); }

    // The band scan: profiles from p0 + l d01 to q0 + l d01 (q0 = p0 moved by p1 -> p2) for l = 0, 5, ... below
    // |p0 p1|; the first edge of each is appended to `edges`. Non-zero when `edges` then holds a point.
    int FindAutoEdge(const CGreyPixels& work, std::vector<_RPOINT>& edges, _RPOINT p0, _RPOINT p1, _RPOINT p2);

protected:
    // The first edge of each segment's profile, in order, appended to `edges`; non-zero when `edges` then holds a
    // point. What the profiles saw is kept in m_lastScan, and the profile of each new edge point and how far its
    // noise may have moved it in m_lastEdges.
    int FindEdges(const CGreyPixels& work, const std::vector<CEdgeProfile::Segment>& segments,
                  std::vector<_RPOINT>& edges);
    // What the edge points of the last scan (`edges`, as FindEdges left them) say about a fit, `distance` giving
    // a point's distance from it. `closed`: the last profile of the scan lies beside the first.
    template <typename Distance>
    Agreement Weigh(const std::vector<_RPOINT>& edges, double tolerance, int freedoms, bool closed,
                    Distance distance) const;
    // The same for a circle.
    Agreement WeighCircle(const std::vector<_RPOINT>& edges, const _RPOINT& centre, double radius, bool closed) const;
    // The circle of the edge points of the last scan, when they make an edge: their least-squares circle
    // (FitEdgeCircle) when EdgePointsAgree, with its agreeing points
    // covering at least `minDegrees` of it (a few points close together, where a straight edge crosses the scan,
    // fit a circle of any size; `stepDegrees` is the scan's step) and holding its radius (kLeastBow,
    // kRadiusUncertainty). false (outputs untouched) otherwise.
    bool FitCircleToEdge(const std::vector<_RPOINT>& edges, double minDegrees, double stepDegrees, bool closed,
                         _RPOINT& centre, double& radius) const;
    // The grey levels of the container's active image, read where the profiles need them; false without one.
    bool MakeWorkImage(CGreyPixels& work) const;
    // The band's corners around q0 -> q1: a0, a1 across q0 and b0, b1 across q1; a1 and b0 on the right-hand side.
    static void BandCorners(const _RPOINT& q0, const _RPOINT& q1, double half, _RPOINT corners[4]);
    // The stretch of the scan an edge was seen over, from its agreeing points in scan order, given for each how
    // many profiles between it and the one before missed the edge (MissesBefore; not empty): the indices of its
    // first and last point. A few agreeing points at either end (fewer than kMinAgreeing) that more than
    // kStrayGap misses part from the rest (on a noisy edge, more than its own misses make but once in
    // 1 / kStrayChance) are left out, again and again while other points remain: next to an edge seen over a part
    // of the band, textured picture has steps of its own, and now and then one falls on the fit by chance, beyond
    // profiles that crossed the fit and saw nothing on it.
    static std::pair<size_t, size_t> SeenStretch(const std::vector<int>& missesBefore);
    static constexpr int kStrayGap = 2;
    // On a noisy edge, whose profiles miss it here and there, a longer gap parts only when so many misses in a row
    // would be rarer than this, at the rate the edge's short gaps show.
    static constexpr double kStrayChance = 0.0002;
    static constexpr double kMissMargin = 4.0;
    // For each of the last scan's profiles in `agreeing` (ascending), how many profiles between it and the one
    // before crossed the fit on the picture, at least kMissMargin pixels from their ends (`signedDistance` from
    // the fit changes sign there), without being in `agreeing`. A profile the fit does not cross so (where the
    // drawing strayed off the edge for a while, a blurred step by a profile's end is not found) could not have
    // seen it, and misses nothing.
    std::vector<int> MissesBefore(const CGreyPixels& work, const std::vector<int>& agreeing,
                                  const std::function<double(const _RPOINT&)>& signedDistance) const;
    // Where the last scan's edge was seen along a fit: the first and last point of the stretch (SeenStretch) of
    // its edge points within `tolerance` of the fit, their profiles, and whether most of those points lie on
    // rising steps.
    struct SeenEnds
    {
        _RPOINT first{};
        _RPOINT last{};
        int firstProfile = 0;
        int lastProfile = 0;
        bool mostlyRising = false;
    };
    // false when no point of `edges` (as the last scan left them) lies within `tolerance` of the fit.
    bool FindSeenEnds(const CGreyPixels& work, const std::vector<_RPOINT>& edges, double tolerance,
                      const std::function<double(const _RPOINT&)>& signedDistance, SeenEnds& ends) const;
    // Whether the line a -> b runs within kShortEdgeTilt degrees of the drawn q0 -> q1 (either way).
    static bool AlongTheDrawing(const _RPOINT& q0, const _RPOINT& q1, const _RPOINT& a, const _RPOINT& b);
    // Snaps q0 -> q1 to the edge in the band around it; false (points unchanged) without an edge.
    bool SnapLine(const CGreyPixels& work, _RPOINT& q0, _RPOINT& q1);
    // The segment a -> b in window pixels with its end pixel.
    static void DrawSegment(CDC* dc, const CPoint& a, const CPoint& b);
    // The band outline around q0 -> q1 in window pixels.
    static void DrawBand(CDC* dc, const _RPOINT& q0, const _RPOINT& q1, const CPoint& origin, float ratio);
    // Inverted 8 x 8 squares on the first `count` points.
    void DrawInvertedGrips(CDC* dc, const CPoint* origin, const float* ratio, int count);

    CEdgeProfile m_profile;
    ScanCounts m_lastScan;
    // Beside each edge point of the last scan: the index of its profile in the scan, and how far (pixels) the
    // profile's own noise may have moved it.
    struct EdgeSource
    {
        int profile = 0;
        double straying = 0.0;
        bool rising = false;
        bool lone = false;
        CEdgeProfile::StepLevels levels;
    };
    std::vector<EdgeSource> m_lastEdges;
    int m_lastProfiles = 0;
    std::vector<CEdgeProfile::Segment> m_lastSegments;
};
