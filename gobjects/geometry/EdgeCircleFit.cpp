#include "gobjects/geometry/EdgeCircleFit.h"

#include "gobjects/geometry/CKvMatrix.h"
#include "gobjects/geometry/GeoFitting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

_RPOINT MeanOf(const std::vector<_RPOINT>& points)
{
    _RPOINT mean{0.0, 0.0};
    for (const _RPOINT& p : points) {
        mean.x += p.x;
        mean.y += p.y;
    }
    mean.x /= static_cast<double>(points.size());
    mean.y /= static_cast<double>(points.size());
    return mean;
}

// Points on one straight line make the normal equations singular, but rounding seldom leaves an exactly zero
// pivot: they are recognised by their spread across their main direction, relative to the spread along it.
bool Collinear(const std::vector<_RPOINT>& points)
{
    const _RPOINT mean = MeanOf(points);
    const double mx = mean.x;
    const double my = mean.y;
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (const _RPOINT& p : points) {
        sxx += (p.x - mx) * (p.x - mx);
        syy += (p.y - my) * (p.y - my);
        sxy += (p.x - mx) * (p.y - my);
    }
    const double half = (sxx + syy) / 2.0;
    const double root = std::sqrt(std::max(0.0, (sxx - syy) * (sxx - syy) / 4.0 + sxy * sxy));
    const double across = half - root;
    const double along = half + root;
    return across <= 1e-10 * along;
}

// The 3 x 3 symmetric positive definite system m x = v by Cholesky; false when m is not positive definite (to
// working precision).
bool SolveSymmetric3(const double m[3][3], const double v[3], double x[3])
{
    double l[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j) {
            double sum = m[i][j];
            for (int k = 0; k < j; ++k)
                sum -= l[i][k] * l[j][k];
            if (i == j) {
                if (!(sum > 1e-12 * std::abs(m[i][i])) || !(sum > 0.0))
                    return false;
                l[i][i] = std::sqrt(sum);
            } else {
                l[i][j] = sum / l[j][j];
            }
        }
    double y[3];
    for (int i = 0; i < 3; ++i) {
        double sum = v[i];
        for (int k = 0; k < i; ++k)
            sum -= l[i][k] * y[k];
        y[i] = sum / l[i][i];
    }
    for (int i = 2; i >= 0; --i) {
        double sum = y[i];
        for (int k = i + 1; k < 3; ++k)
            sum -= l[k][i] * x[k];
        x[i] = sum / l[i][i];
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}

// The sum of squared distances of the points (about their mean `mean`) from the circle (a, b, r) in the same
// frame, and, when asked, the normal equations of one Gauss-Newton step: J'J and J'e.
double GeometricCost(const std::vector<_RPOINT>& points, const _RPOINT& mean, const double circle[3],
                     double normal[3][3] = nullptr, double gradient[3] = nullptr)
{
    double cost = 0.0;
    if (normal)
        for (int i = 0; i < 3; ++i) {
            gradient[i] = 0.0;
            for (int j = 0; j < 3; ++j)
                normal[i][j] = 0.0;
        }
    for (const _RPOINT& p : points) {
        const double dx = p.x - mean.x - circle[0];
        const double dy = p.y - mean.y - circle[1];
        const double d = std::hypot(dx, dy);
        const double e = d - circle[2];
        cost += e * e;
        if (!normal)
            continue;
        // The derivatives of the distance from the circle by the centre and the radius; a point on the centre
        // has no direction and pulls the radius alone.
        const double row[3] = {d > 0.0 ? -dx / d : 0.0, d > 0.0 ? -dy / d : 0.0, -1.0};
        for (int i = 0; i < 3; ++i) {
            gradient[i] += row[i] * e;
            for (int j = 0; j < 3; ++j)
                normal[i][j] += row[i] * row[j];
        }
    }
    return cost;
}

// The algebraic least-squares circle: with rows (2x, 2y, 1) and right-hand sides x^2 + y^2, the solution of the
// normal equations. Taken about the points' mean, which leaves the circle as it is and the equations far better
// conditioned than in picture coordinates (where they hold squares of a thousand pixels and more). The result is
// (a, b, r) about the mean.
bool AlgebraicCircle(const std::vector<_RPOINT>& points, const _RPOINT& mean, double circle[3])
{
    double ata[3][3] = {};
    double atb[3] = {};
    for (const _RPOINT& p : points) {
        const double x = p.x - mean.x;
        const double y = p.y - mean.y;
        const double row[3] = {2.0 * x, 2.0 * y, 1.0};
        const double right = x * x + y * y;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                ata[r][c] += row[r] * row[c];
            atb[r] += row[r] * right;
        }
    }
    CKvMatrix normal(3, 3);
    CKvMatrix right(3, 1);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            normal.SetElement(r, c, ata[r][c]);
        right.SetElement(r, 0, atb[r]);
    }
    try {
        const CKvMatrix v = normal.GetInverted() * right;
        circle[0] = v.GetElement(0, 0);
        circle[1] = v.GetElement(1, 0);
        circle[2] = std::sqrt(v.GetElement(2, 0) + circle[0] * circle[0] + circle[1] * circle[1]);
    } catch (const MatrixError&) {
        // Collinear points leave a zero pivot: no circle, and the tool fails instead of the program.
        return false;
    }
    return std::isfinite(circle[0]) && std::isfinite(circle[1]) && std::isfinite(circle[2]) && circle[2] > 0.0;
}

// Levenberg-Marquardt from the algebraic circle towards the circle of least squared distances; the circle is
// changed only by steps that lower that sum, so the result is never worse than where it started.
void RefineGeometrically(const std::vector<_RPOINT>& points, const _RPOINT& mean, double circle[3])
{
    constexpr int kMaxSteps = 100;
    double damping = 1e-3;
    double normal[3][3];
    double gradient[3];
    double cost = GeometricCost(points, mean, circle, normal, gradient);
    for (int step = 0; step < kMaxSteps && cost > 0.0; ++step) {
        double damped[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                damped[i][j] = normal[i][j] + (i == j ? damping * normal[i][i] : 0.0);
        const double minus[3] = {-gradient[0], -gradient[1], -gradient[2]};
        double delta[3];
        if (!SolveSymmetric3(damped, minus, delta)) {
            damping *= 10.0;
            if (damping > 1e12)
                break;
            continue;
        }
        const double trial[3] = {circle[0] + delta[0], circle[1] + delta[1], circle[2] + delta[2]};
        const double trialCost = GeometricCost(points, mean, trial);
        if (!(trial[2] > 0.0) || !(trialCost < cost)) {
            damping *= 10.0;
            if (damping > 1e12)
                break;
            continue;
        }
        const double change = std::abs(delta[0]) + std::abs(delta[1]) + std::abs(delta[2]);
        const bool settled = cost - trialCost <= 1e-12 * cost || change <= 1e-12 * (std::abs(trial[2]) + 1.0);
        std::copy(trial, trial + 3, circle);
        if (settled)
            break;
        damping = std::max(damping / 10.0, 1e-12);
        cost = GeometricCost(points, mean, circle, normal, gradient);
    }
}

// How much larger than the scatter measured on `freedom` degrees of freedom the true scatter may be, with one
// chance in twenty of more: few points may happen to lie closer to their circle than the edge's points do.
// sqrt(freedom / chi-square), the chi-square's lower 5 % point by the Wilson-Hilferty approximation.
double ScatterMargin(double freedom)
{
    constexpr double kLowerFivePercent = -1.6448536269514722;
    const double a = 2.0 / (9.0 * freedom);
    const double cube = 1.0 - a + kLowerFivePercent * std::sqrt(a);
    if (!(cube > 0.0))
        return std::numeric_limits<double>::infinity();
    return std::sqrt(1.0 / (cube * cube * cube));
}

}  // namespace

bool FitEdgeCircle(const std::vector<_RPOINT>& points, _RPOINT& centre, double& radius)
{
    if (points.size() < 3)
        return false;
    _RPOINT c{};
    double r = 0.0;
    if (points.size() == 3) {
        _RPOINT three[3] = {points[0], points[1], points[2]};
        if (!FitCircleLeastSquares(three))
            return false;
        // The fit leaves the circle's bounding square in the first two points.
        c = {(three[0].x + three[1].x) / 2.0, (three[0].y + three[1].y) / 2.0};
        r = (three[1].x - three[0].x) / 2.0;
    } else {
        if (std::all_of(points.begin(), points.end(), [&](const _RPOINT& p) { return p == points.front(); }))
            return false;
        if (Collinear(points))
            return false;
        const _RPOINT mean = MeanOf(points);
        double circle[3];
        if (!AlgebraicCircle(points, mean, circle))
            return false;
        RefineGeometrically(points, mean, circle);
        c = {mean.x + circle[0], mean.y + circle[1]};
        r = circle[2];
    }
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(r) || r <= 0.0)
        return false;
    centre = c;
    radius = r;
    return true;
}

double RadiusUncertainty(const std::vector<_RPOINT>& points, const _RPOINT& centre, double radius, double leastScatter)
{
    constexpr double kUnknown = std::numeric_limits<double>::infinity();
    if (points.size() < 3)
        return kUnknown;
    const _RPOINT mean = MeanOf(points);
    const double circle[3] = {centre.x - mean.x, centre.y - mean.y, radius};
    double normal[3][3];
    double gradient[3];
    const double cost = GeometricCost(points, mean, circle, normal, gradient);
    const size_t freedom = points.size() - 3;
    const double scatter =
        freedom > 0 ? std::max(leastScatter, std::sqrt(cost / static_cast<double>(freedom)) *
                                                 ScatterMargin(static_cast<double>(freedom)))
                    : leastScatter;
    // The radius's share of the inverse of J'J: its variance per unit variance of the points.
    const double unit[3] = {0.0, 0.0, 1.0};
    double column[3];
    if (!SolveSymmetric3(normal, unit, column) || !(column[2] > 0.0))
        return kUnknown;
    return scatter * std::sqrt(column[2]);
}

int CountNearCircle(const std::vector<_RPOINT>& points, const _RPOINT& centre, double radius, double tolerance)
{
    return static_cast<int>(std::count_if(points.begin(), points.end(), [&](const _RPOINT& p) {
        return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - radius) <= tolerance;
    }));
}

double CoveredDegrees(const std::vector<_RPOINT>& points, const _RPOINT& centre, double radius, double tolerance,
                      double stepDegrees)
{
    std::vector<double> angles;
    for (const _RPOINT& p : points)
        if (std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - radius) <= tolerance)
            angles.push_back(std::atan2(p.y - centre.y, p.x - centre.x) * 180.0 / std::numbers::pi);
    if (angles.size() < 2)
        return 0.0;
    std::sort(angles.begin(), angles.end());
    double widest = angles.front() + 360.0 - angles.back();
    for (size_t i = 1; i < angles.size(); ++i)
        widest = std::max(widest, angles[i] - angles[i - 1]);
    return std::min(360.0, 360.0 - widest + stepDegrees);
}
