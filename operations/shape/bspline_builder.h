#pragma once
// A uniform quadratic B-spline through a list of control points, sampled
// more densely where it turns.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace BSplineBuilder {

struct vector_3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// For curves without Z: the same samples in X and Y with a third less work.
struct vector_2d {
    double x = 0.0;
    double y = 0.0;
};

template <class Vector>
class CBSpline {
public:
    // Thrown by result_point for an index outside the result.
    class BadIndexException : public std::out_of_range {
    public:
        BadIndexException() : std::out_of_range("B-spline result index out of range") {}
    };

    void add_control_point(const Vector& point) { controls_.push_back(point); }
    // Replaces the control points by `count` points, point(i) the i-th, in
    // room made once. check() is called every steps_per_check points and
    // may throw: millions of points take seconds where fresh memory is slow
    // to fault in.
    template <class Point, class Check>
    void set_control_points(std::size_t count, Point&& point, Check&& check);
    std::size_t control_count() const noexcept { return controls_.size(); }

    // The curve point at parameter t (clamped to [0, 1]). It stays on the
    // first control point up to t = 2/(n+2) and reaches the last at t = 1.
    Vector evaluate(double t) const;

    // Replaces the result: the first control point, then a sample each time
    // the turning accumulated since the last one reaches a threshold, then
    // the end of the curve (the last control point). Fewer than two control
    // points give no result. A larger detail takes more samples.
    void build(double detail);

    std::size_t result_count() const noexcept { return result_.size(); }
    const Vector& result_point(std::size_t index) const
    {
        if (index >= result_.size())
            throw BadIndexException();
        return result_[index];
    }

    // The most result points build can give for the detail: one a sampling
    // step and the two ends.
    std::size_t result_limit(double detail) const
    {
        const std::size_t n = controls_.size();
        const double steps = static_cast<double>(n) * detail / 0.01;
        if (n < 2)
            return 0;
        return steps < 1e15 ? static_cast<std::size_t>(steps) + 3 : std::numeric_limits<std::size_t>::max();
    }

    // Steps of the sampling between two calls of its check.
    static constexpr std::size_t steps_per_check = 65536;

    // The result points one by one to emit, in order, without keeping them;
    // check() is called every steps_per_check steps and may throw to stop:
    // a long line sampled densely takes billions of steps.
    template <class Emit, class Check>
    void sample(double detail, Emit&& emit, Check&& check) const;

private:
    // The controls of segment s (see evaluate) and the curve on it as a
    // function of u = t (n + 2).
    struct Segment {
        Vector q0;
        Vector q1;
        Vector q1_minus_q0;
        Vector q2_minus_q1;
        double index;
        Vector at(double u) const;
    };
    Segment segment_at(long s) const;

    std::vector<Vector> controls_;
    std::vector<Vector> result_;
};

namespace detail {

template <class Vector>
inline constexpr bool has_z = requires(Vector v)
{
    v.z;
};

template <class Vector>
Vector plus(const Vector& a, const Vector& b)
{
    Vector r = a;
    r.x += b.x;
    r.y += b.y;
    if constexpr (has_z<Vector>)
        r.z += b.z;
    return r;
}

template <class Vector>
Vector minus(const Vector& a, const Vector& b)
{
    Vector r = a;
    r.x -= b.x;
    r.y -= b.y;
    if constexpr (has_z<Vector>)
        r.z -= b.z;
    return r;
}

template <class Vector>
Vector scaled(const Vector& a, double f)
{
    Vector r = a;
    r.x *= f;
    r.y *= f;
    if constexpr (has_z<Vector>)
        r.z *= f;
    return r;
}

template <class Vector>
double dot(const Vector& a, const Vector& b)
{
    if constexpr (has_z<Vector>)
        return a.x * b.x + a.y * b.y + a.z * b.z;
    else
        return a.x * b.x + a.y * b.y;
}

// NaN components for a zero vector, so that what is built on it is no
// number either.
template <class Vector>
Vector unit(const Vector& a)
{
    return scaled(a, 1.0 / std::sqrt(dot(a, a)));
}

// 1/sqrt of two values at once: the two roots and divisions of a sample
// share the slow unit. Each lane rounds as the scalar form does.
inline std::pair<double, double> inverse_roots(double p, double q)
{
#if defined(__SSE2__)
    const __m128d inverse = _mm_div_pd(_mm_set1_pd(1.0), _mm_sqrt_pd(_mm_set_pd(q, p)));
    return {_mm_cvtsd_f64(inverse), _mm_cvtsd_f64(_mm_unpackhi_pd(inverse, inverse))};
#else
    return {1.0 / std::sqrt(p), 1.0 / std::sqrt(q)};
#endif
}

// The second difference of the samples a, b, c taken `k` per unit of
// parameter, less its part along the unit direction t1 of ab: it points to
// where the curve turns at b.
template <class Vector>
Vector across(const Vector& a, const Vector& b, const Vector& c, const Vector& t1, double k)
{
    const Vector second = scaled(plus(minus(a, scaled(b, 2.0)), c), k * k);
    return minus(second, scaled(t1, dot(t1, second)));
}

}  // namespace detail

template <class Vector>
template <class Point, class Check>
void CBSpline<Vector>::set_control_points(std::size_t count, Point&& point, Check&& check)
{
    controls_.clear();
    controls_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % steps_per_check == steps_per_check - 1)
            check();
        controls_.push_back(point(i));
    }
}

template <class Vector>
Vector CBSpline<Vector>::evaluate(double t) const
{
    const std::size_t n = controls_.size();
    if (n == 0)
        return Vector{};
    t = std::clamp(t, 0.0, 1.0);
    const double h = 1.0 / static_cast<double>(n + 2);

    // The segment is the smallest s with (s + 2) h >= t, found from an
    // estimate with the same comparison as a count from s + 2 = 3 would make.
    long s = 0;
    if (2.0 * h < t) {
        long k = std::max(3L, static_cast<long>(std::ceil(t / h)) - 1);
        while (k > 3 && static_cast<double>(k - 1) * h >= t)
            --k;
        while (static_cast<double>(k) * h < t)
            ++k;
        s = k - 2;
    }
    return segment_at(s).at(t * static_cast<double>(n + 2));
}

template <class Vector>
typename CBSpline<Vector>::Segment CBSpline<Vector>::segment_at(long s) const
{
    const long last = static_cast<long>(controls_.size()) - 1;
    const Vector& q0 = controls_[static_cast<std::size_t>(std::clamp(s - 2, 0L, last))];
    const Vector& q1 = controls_[static_cast<std::size_t>(std::clamp(s - 1, 0L, last))];
    const Vector& q2 = controls_[static_cast<std::size_t>(std::clamp(s, 0L, last))];
    return {q0, q1, detail::minus(q1, q0), detail::minus(q2, q1), static_cast<double>(s)};
}

template <class Vector>
inline Vector CBSpline<Vector>::Segment::at(double u) const
{
    const double w = u - index - 1.0;
    const Vector r0 = detail::plus(q0, detail::scaled(q1_minus_q0, (u - index) / 2.0));
    const Vector r1 = detail::plus(q1, detail::scaled(q2_minus_q1, w / 2.0));
    return detail::plus(r0, detail::scaled(detail::minus(r1, r0), w));
}

template <class Vector>
void CBSpline<Vector>::build(double detail)
{
    result_.clear();
    sample(
        detail, [this](const Vector& point) { result_.push_back(point); }, [] {});
}

template <class Vector>
template <class Emit, class Check>
void CBSpline<Vector>::sample(double detail, Emit&& emit, Check&& check) const
{
    const std::size_t n = controls_.size();
    if (n < 2)
        return;
    const double dt = 0.01 / static_cast<double>(n) / detail;
    const double k = 1.0 / dt;
    const double h = 1.0 / static_cast<double>(n + 2);
    double accumulated = 0.0;
    emit(controls_.front());

    // The samples walk forward, so the segment is found by counting on from
    // the last one, with the comparison evaluate makes; its controls and
    // their differences are looked up once per segment.
    long segment_end = 3;
    double segment_limit = 2.0 * h;
    Segment segment = segment_at(0);
    auto curve_at = [&](double f) {
        if (f > segment_limit) {
            while (static_cast<double>(segment_end) * h < f)
                ++segment_end;
            segment_limit = static_cast<double>(segment_end) * h;
            segment = segment_at(segment_end - 2);
        }
        return segment.at(f * static_cast<double>(n + 2));
    };

    // Samples a, b, c at the steps t - 2 dt, t - dt, t (the first ones all
    // at the start), and the next one ahead: the direction towards it is
    // found in the same pass as the turning at b, so that neither waits on
    // the other's root. The turning keeps its defined form to the last bit:
    // where the curve is nearly straight, rounding decides which samples
    // are taken.
    Vector a = evaluate(0.0);
    Vector b = a;
    Vector c = a;
    Vector ab_direction = detail::unit(detail::minus(c, b));
    double f = dt;
    if (f <= 1.0) {
        Vector ahead = curve_at(f);
        Vector ahead_direction = detail::unit(detail::minus(ahead, c));
        std::size_t steps_to_check = steps_per_check;
        do {
            if (--steps_to_check == 0) {
                check();
                steps_to_check = steps_per_check;
            }
            a = b;
            b = c;
            c = ahead;
            const Vector bc_direction = ahead_direction;
            const double next_f = f + dt;
            ahead = next_f <= 1.0 ? curve_at(next_f) : c;
            const Vector ahead_chord = detail::minus(ahead, c);
            const Vector across = detail::across(a, b, c, ab_direction, k);
            const auto [across_scale, ahead_scale] =
                detail::inverse_roots(detail::dot(across, across), detail::dot(ahead_chord, ahead_chord));
            ahead_direction = detail::scaled(ahead_chord, ahead_scale);
            const Vector normal = detail::scaled(across, across_scale);
            const double m = detail::dot(normal, detail::minus(bc_direction, ab_direction)) * k;
            if (accumulated >= 0.04) {
                emit(b);
                accumulated = 0.0;
            }
            const double step = std::fabs(m) / 1000.0;
            if (step > 0.0)  // false for NaN
                accumulated += step;
            ab_direction = bc_direction;
            f = next_f;
        } while (f <= 1.0);
    }
    // The step that passes t = 1 takes the last sample, which may lie up to
    // one step short of the end; a smoothed line ends where its input does.
    emit(controls_.back());
}

}  // namespace BSplineBuilder
