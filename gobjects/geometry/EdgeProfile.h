// The grey-level profile analyser of the automatic edge tools: a straight scan segment across an expected edge is
// sampled from a grey work image (three parallel lines, weighted 1-2-1), smoothed, differenced three times, and
// the step edges on it are found as zero crossings of the squared Laplacian; the tools take the first one from the
// segment's start. One profile at a time per analyser; the smoothing pass count of the profile is carried over
// from the previous profile the same analyser analysed. Positions are image pixels (x right, y down) as doubles;
// positions along the profile are sample indices (0 = start) as floats. Not thread-safe; no shared state.
#pragma once

#include "types/VistrelExport.h"
#include "types/WinTypes.h"
#include "types/WinGeometry.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CQvImage;

// The 8-bit grey work image of any image: grey models copied, indexed models through their palette, 24- and
// 32-bit models weighted (307 R + 604 G + 113 B) >> 10 (a 32-bit pixel's fourth byte ignored). Pixel (x, y) of
// the result is the grey of pixel (x, y) of the source. 0 (nothing written) unless both exist with the same size
// and the destination is 8-bit grey (0 or 10).
VISTREL_EXPORT int ToGray8(const CQvImage* source, CQvImage* destination);

// The grey level of a colour pixel, as the work image has it.
inline BYTE WeightedGrey(int red, int green, int blue)
{
    return static_cast<BYTE>((307 * red + 604 * green + 113 * blue) >> 10);
}

// The grey levels of an image read pixel by pixel where the profiles need them, each converted as ToGray8 converts
// it: a tool reads a few thousand pixels of a picture of many megapixels, and converting (and allocating) the
// whole picture on every finish would cost many times the analysis. Reads the image (not owned), which must stay
// unchanged while the reader is used. Invalid for an empty image or a colour model ToGray8 refuses.
class VISTREL_EXPORT CGreyPixels
{
public:
    // How a sample at a point between pixel centres is read. The tools read the pixel that holds the point; the
    // other way exists to measure what that costs (a pixel's grey belongs to its centre, half a pixel in).
    enum class Sampling
    {
        kHoldingPixel,
        kBilinear,  // interpolated between the four nearest pixel centres, rounded to a whole grey level
    };

    CGreyPixels() = default;
    explicit CGreyPixels(const CQvImage* image, Sampling sampling = Sampling::kHoldingPixel);

    bool IsValid() const { return m_pixels != nullptr; }
    Sampling GetSampling() const { return m_sampling; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Adds to sums[i] the grey level of the pixel holding (x0 + i dx, y0 + i dy), i < count, where it lies in the
    // image (i taken as a float, as the profile's positions take it).
    void AddSamples(double x0, double y0, double dx, double dy, int count, int64_t* sums) const;
    // The grey level of pixel (x, y), which must lie inside the image.
    BYTE At(int x, int y) const
    {
        const BYTE* p = m_pixels + static_cast<size_t>(y) * m_stride + static_cast<size_t>(x) * m_bytes;
        switch (m_kind) {
        case Kind::kGrey: return *p;
        case Kind::kIndexed: return m_lut[*p];
        default: return WeightedGrey(p[2], p[1], p[0]);
        }
    }

private:
    enum class Kind
    {
        kGrey,
        kIndexed,
        kColour,
    };
    void AddBilinearSamples(double x0, double y0, double dx, double dy, int count, int64_t* sums) const;

    Sampling m_sampling = Sampling::kHoldingPixel;
    const BYTE* m_pixels = nullptr;
    size_t m_stride = 0;
    size_t m_bytes = 1;
    int m_width = 0;
    int m_height = 0;
    Kind m_kind = Kind::kGrey;
    std::array<BYTE, 256> m_lut{};
};

class VISTREL_EXPORT CEdgeProfile
{
public:
    // Data kinds and their variants; buffer 2 * kind + variant.
    enum Kind
    {
        kProfile = 0,
        kGradient = 1,
        kLaplacian = 2,
        kThirdDifference = 3,
    };
    enum Variant
    {
        kRaw = 0,
        kProcessed = 1,
    };
    struct Statistics
    {
        int64_t maximum = INT32_MIN;
        int64_t minimum = INT32_MAX;
        int64_t sum = 0;
        float mean = 0.0f;
        float deviation = 0.0f;
    };

    // A step is kept only when its height on the profile is at least this many times the profile's own noise:
    // on pure noise the relative rules alone accept a step on nearly every profile.
    static constexpr double kNoiseFactor = 4.0;
    // The fewest samples that can hold a step: a third difference to confirm it with needs four.
    static constexpr int kLeastStepSamples = 4;
    // A step has flat sides when the raw profile either side of it deviates from its mean there by no more than
    // this share of the step's height: an edge under noise of a tenth of its contrast or less has; blurred texture
    // seldom has.
    static constexpr double kFlatSides = 0.15;
    // Samples on either side of a step, beyond its centre, that measure its height.
    static constexpr int kHeightNear = 2;
    static constexpr int kHeightFar = 5;
    // The samples a profile is sampled past each end when it is (SetSampledPastEnds): the differences and their
    // smoothing reach 5 beyond the smoothed profile's own reach, which is its pass count, mostly 5 or fewer. A
    // number of its own, not one from the pass count: a chunk's first profile must be smoothed as the profiles in
    // turn would smooth it, and the count it is smoothed with comes from the profile before it sampled again.
    static constexpr int kPastEnds = 10;
    // The samples either side of a step's crossing that measure the grey levels beside it (StepLevels): beyond
    // the slope of a step blurred by up to about 3 pixels, and within the samples taken past the profile's ends.
    static constexpr int kLevelNear = 4;
    static constexpr int kLevelFar = kPastEnds;

    // The grey levels beside a step, away from its slope, and the noise they are measured under.
    struct StepLevels
    {
        double dark = 0.0;    // the mean grey of the darker side
        double bright = 0.0;  // the mean grey of the brighter side
        double noise = 0.0;   // the profile's own noise per sample, in grey levels
    };

    CEdgeProfile();

    // Clips, samples and analyses the profile start -> end of the grey image (not owned; read during the call
    // only); 0 when it is rejected: an end outside [0, W-5] x [0, H-5] after clipping, or a centre line whose
    // range is below 30% of 255 grey levels (always so without samples; sampled past the ends, the range may reach
    // a few samples beyond them, SetContrastPastEnds). A profile of fewer than
    // kLeastStepSamples samples may be accepted, and sets the next profile's pass count, but holds no step.
    int PrCreate(const CGreyPixels& grey, _RPOINT start, _RPOINT end);
    // The same on any image ToGray8 converts (a grey image is read as it is).
    int PrCreate(const CQvImage* image, _RPOINT start, _RPOINT end);
    // The image position of the first step centre from the profile's start (on the sample grid); 0 without one.
    int FindSinglePoint(_RPOINT& out);
    // Where the tools put a step centre (a crossing) of the last profile in the image: between the samples, where
    // the crossing lies before the squaring (UnsquaredCrossing), among the pixels the samples were read from
    // (PositionAmongPixels). On the sample grid, the points of a gently curved edge bow by a few tenths of a pixel
    // more or less than the edge, which is all the bow there is to measure its radius by. (-1, -1) without samples.
    _RPOINT EdgePosition(float crossing) const;

    // A scan segment: the profile from start to end.
    struct Segment
    {
        _RPOINT start;
        _RPOINT end;
    };
    // What PrCreate and FindSinglePoint called on the segments one after another would find, bit for bit, but for
    // where each step is put: found[i] 1 with points[i] the step of segment i where the tools put it
    // (EdgePosition of the first step centre, not on the sample grid), 0 without one; returns how many of the
    // profiles lay on the picture (inside its inset after clipping, long enough to hold a step, analysed or too
    // flat to analyse; not one whose step lies by an end the clipping moved, FirstStepByClippedEnd, which is not
    // found either), and puts in `analysed`, when given, how many of those had the contrast to be analysed;
    // afterwards the pass counts are those the last accepted profile left, and no profile is held. A tool lays
    // hundreds of profiles on one finish: they are analysed in chunks on several threads, each thread with an
    // analyser of its own. The pass count a profile is smoothed with is the noise estimate of the profile accepted
    // before it, which depends on that profile's samples alone, so each chunk starts from the estimate of the last
    // profile accepted before it.
    // `strayings`, when given, gets for each step found how far the profile's own noise may move it
    // (FirstStepStraying); `rising`, 1 for a rising step and 0 for a falling one; `lone`, 1 when the step is the
    // only one its profile kept and its sides are flat (SidesAreFlat); `levels`, the grey levels beside the step
    // (FirstStepLevels).
    int FindSinglePoints(const CGreyPixels& grey, const std::vector<Segment>& segments, std::vector<_RPOINT>& points,
                         std::vector<char>& found, int* analysed = nullptr, std::vector<double>* strayings = nullptr,
                         std::vector<char>* rising = nullptr, std::vector<char>* lone = nullptr,
                         std::vector<StepLevels>* levels = nullptr);
    // Clips the segment into the bounds (left <= x < right, top <= y < bottom on truncated coordinates), in
    // place: the start first, then the end. 1 when nothing needed clipping or after clipping the start alone; the
    // line-equation code (1, or 2 for a vertical line) after clipping the end; 0 when the segment cannot be
    // clipped (coincident points, or a side it never meets), with the start, and the end when its clipping had
    // begun, left where their clipping got to.
    static int CheckBound(_RPOINT& start, _RPOINT& end, const CRect& bounds);

    void CreateData(int samples);
    void CleanData();
    // Adds `width` lines at cross offsets trunc(-width / 2) + j to the raw profile; with smooth, smooths it into
    // the processed profile with kind 0's passes.
    void SetBase(int width, int smooth);
    // Repeated integer moving averages of src into dst over [start, end) (end -1: N); see the class comment.
    int SmoothData(int64_t* dst, const int64_t* src, int passes, int halfWindow, int start, int end) const;
    // Noise estimate of the raw profile: the mean of the local mean absolute differences below their average.
    float FindSmoothCount() const;
    void FindStatistics(int kind, int variant, int start = -1, int end = -1);
    int SquareData(int kind, int variant);
    int SetSmoothed(int kind, int statistics);
    int SetGradient(int process);
    int SetLaplacian(int process);
    int Set3rdDiff(int process);
    int SetAnalysisData();
    int FindSteps();
    // Drops the steps whose third difference, at the samples either side of the crossing, is below 30% of the
    // largest on the profile.
    int RemoveSmallStep();
    // Drops the steps whose height is below kNoiseFactor times the noise of the raw profile.
    int RemoveNoiseLevelSteps();
    int FindStepDetails();

    // Line through p1, p2: 1 with y = a x + b; 2 for a vertical line (a = x1, b = 0); 0 for coincident points.
    static int GetLineEquation(const _RPOINT& p1, const _RPOINT& p2, double& a, double& b);
    // m = (y2 - y1) / (x2 - x1) and 1; 0 when x1 = x2.
    static int GetLineGradient(const _RPOINT& p1, const _RPOINT& p2, double& m);
    // Where the line meets y = 0: 1; 2 with x = x1 for a vertical line; 0 when y1 = y2.
    static int GetLineInterceptX(const _RPOINT& p1, const _RPOINT& p2, float& x);
    // Where the line meets x = 0: 1; 2 with y = y1 for a horizontal line; 0 when x1 = x2.
    static int GetLineInterceptY(const _RPOINT& p1, const _RPOINT& p2, double& y);
    // p.y - p.x m.
    static double GetLineInterceptY(const _RPOINT& p, const double& m);

    // The noise level (standard deviation) of the raw profile, estimated from its second differences.
    double EstimateNoise() const;

    // Whether the processed gradient and Laplacian are signed squares (the tools' rule, and the default) or left
    // as they are: the steps are then the zero crossings of the plain second difference. The other choice
    // exists to measure what squaring costs the step positions.
    void SetSquaredCrossings(bool squared) { m_squared = squared; }
    // Whether the profile is sampled past its ends, as far as the smoothing and the differences reach and the
    // inset allows, with steps looked for between its ends only (the tools' rule; off by default). Without it a
    // step within that reach of an end is found off where it lies, by up to a few samples towards the end. With
    // it the profile's state (samples, positions, data, step centres, start and end) is that of the longer
    // profile, whose sample GetLead() is the laid profile's first; its noise, the strongest step, a step's
    // height and whether its sides are flat are those of the laid profile, and its contrast that of the laid
    // profile and SetContrastPastEnds samples past each end: the other samples past the ends serve the smoothing
    // and the differences alone.
    void SetSampledPastEnds(bool past) { m_pastEnds = past; }
    // How many of the samples past each end count towards the profile's contrast (0, the default, to
    // kPastEnds). A blurred step that a profile crosses near its start has a part of its height before it (a
    // profile starting 2 pixels off an edge blurred by 3 leaves a quarter of the step outside), and the laid
    // profile alone may then look flatter than the contrast asked for, though its step is plain. More samples
    // also give flat ground under noise a wider range, so only a tool whose profiles start where the user drew,
    // on the edge itself, counts them.
    void SetContrastPastEnds(int samples) { m_contrastPastEnds = std::clamp(samples, 0, kPastEnds); }
    int GetLead() const { return m_lead; }

    // State of the last profile.
    int GetSampleCount() const { return m_samples; }
    _RPOINT GetStart() const { return m_start; }
    _RPOINT GetEnd() const { return m_end; }
    const std::vector<_RPOINT>& GetPositions() const { return m_positions; }
    const std::vector<int>& GetMarks() const { return m_marks; }
    const std::vector<int64_t>& GetData(int kind, int variant) const { return m_data[Buffer(kind, variant)]; }
    const Statistics& GetStatistics(int kind, int variant) const;
    int GetPasses(int kind) const { return m_passes[kind]; }
    void SetPasses(int kind, int passes) { m_passes[kind] = passes; }
    const std::vector<float>& GetRisingSteps() const { return m_rising; }
    const std::vector<float>& GetFallingSteps() const { return m_falling; }
    const std::vector<float>& GetStepCentres() const { return m_centres; }
    const std::vector<float>& GetDarkFeet() const { return m_darkFeet; }
    const std::vector<float>& GetBrightFeet() const { return m_brightFeet; }
    const std::vector<float>& GetAllMarks() const { return m_allMarks; }

private:
    static int Buffer(int kind, int variant) { return 2 * kind + variant; }
    struct Directions
    {
        double cosAlong;
        double sinAlong;
        double cosAcross;
        double sinAcross;
    };
    // The profile's direction from start to end and the direction across it.
    Directions FindDirections() const;
    // Adds the samples of the line `offset` pixels across the profile to the raw profile.
    void AddLine(const Directions& d, int offset);
    // The samples' positions; the raw profile is complete.
    void PlaceSamples(const Directions& d);
    // Maximum, minimum and sum of a buffer (the analysis needs no more).
    const Statistics& Extremes(int buffer) const;
    // FindSteps up to the step centres (rising and falling, the weak ones and those within the noise dropped).
    bool FindStepCentres();
    // The first step centre, as FindSinglePoint finds it, at its EdgePosition, leaving marks and feet as they were.
    bool FirstStep(_RPOINT& out);
    // The crossing of the squared Laplacian between two samples, interpolated on the values before the squaring:
    // a straight line between the squares puts it up to a seventh of a sample towards the smaller one, by where
    // the edge falls between the samples. A crossing that was not interpolated is returned as it is.
    float UnsquaredCrossing(float crossing) const;
    // Where along the profile (in pixels from its start) the pixels sample `sample` was read from lie, weighted as
    // the raw profile weights its lines: a pixel's grey belongs to its centre, not to the point it was read for
    // (bilinear samples belong to their points: `sample` itself).
    double ReadAlong(int sample) const;
    // The image position of a fractional sample index on the profile, among the pixels its samples were read from.
    _RPOINT PositionAmongPixels(float position) const;
    // How far, in samples, the profile's own noise may move the step FirstStep found: the noise over its height.
    double FirstStepStraying() const;
    // Whether the step FirstStep found lies within kHeightFar samples of an end the clipping moved: the smoothing
    // and the differences run out of samples there, and an edge just beyond the inset is found a sample or two
    // inside it.
    bool FirstStepByClippedEnd() const;
    // Whether the raw profile either side of the first step (beyond kHeightNear samples of it) keeps close to its
    // mean there, by its deviation against the step's height.
    bool SidesAreFlat(float position) const;
    // The height of the step at a position on the raw profile: the mean of the samples kHeightNear to kHeightFar
    // after it less that of those before it, as a magnitude.
    double StepHeight(float position) const;
    // The grey levels either side of the step FirstStep found: the means of the raw profile, read between the
    // samples, from kLevelNear to kLevelFar samples before and after its crossing (where the crossing lies before
    // the squaring), as far as the samples reach. StepHeight's windows lie on the slope of a blurred step, where
    // the step's own position moves what they read; these lie beside it.
    StepLevels FirstStepLevels() const;
    // What became of a profile PrCreate was given.
    enum class Sampled
    {
        kOffPicture,  // an end outside the inset after clipping
        kTooFlat,
        kYes,
    };
    // PrCreate up to the three-line raw profile: clipping, rejections and sampling.
    Sampled SampleProfile(const CGreyPixels& grey, _RPOINT start, _RPOINT end);
    // PrCreate, telling why a profile was rejected.
    Sampled Analyse(const CGreyPixels& grey, _RPOINT start, _RPOINT end);
    // The raw profile smoothed into the processed one with kind 0's passes as they stand.
    void SmoothProfile();
    // The kind-0 pass count the raw profile's noise asks for the next profile.
    int PassesFromNoise() const;
    int Start(int kind) const { return m_rangeStart[kind]; }
    int End(int kind) const { return m_rangeEnd[kind]; }

    CGreyPixels m_image;
    _RPOINT m_start{0.0, 0.0};
    _RPOINT m_end{0.0, 0.0};
    int m_samples = 0;
    std::vector<_RPOINT> m_positions;
    std::vector<int> m_marks;
    // 64-bit: the processed Laplacian is the square of a difference of squares, beyond 32 bits on sharp dips.
    std::array<std::vector<int64_t>, 8> m_data;
    std::array<int, 8> m_present{};
    // Worked out when asked for (GetStatistics, Extremes) over the range FindStatistics gave.
    enum StatsPending : uint8_t
    {
        kNothingPending,
        kExtremesPending,  // all of them
        kMomentsPending,   // mean and deviation
    };
    mutable std::array<Statistics, 8> m_stats{};
    std::array<std::pair<int, int>, 8> m_statsRange{};
    mutable std::array<StatsPending, 8> m_statsPending{};
    bool m_squared = true;
    bool m_pastEnds = false;
    int m_contrastPastEnds = 0;
    // The laid profile's first sample and sample count within the one sampled.
    int m_lead = 0;
    int m_span = 0;
    std::array<int, 4> m_halfWindow{1, 1, 1, 1};
    std::array<int, 4> m_passes{5, 2, 1, 1};
    std::array<int, 4> m_rangeStart{};
    std::array<int, 4> m_rangeEnd{};
    std::vector<float> m_rising;
    std::vector<float> m_falling;
    std::vector<float> m_centres;
    std::vector<float> m_darkFeet;
    std::vector<float> m_brightFeet;
    std::vector<float> m_allMarks;
    // Working storage of the const analysis steps, kept from one profile to the next.
    mutable std::array<std::vector<int64_t>, 2> m_scratch;
    mutable std::vector<int64_t> m_noiseScratch;
    struct Step
    {
        float centre;
        bool rising;
    };
    std::vector<Step> m_steps;
    float m_firstStep = 0.0f;
    double m_firstStepHeight = 0.0;
    // Whether the last profile's start or end was moved into the inset.
    bool m_startClipped = false;
    bool m_endClipped = false;
    bool m_firstStepRising = false;
    bool m_firstStepLone = false;
};
