#include "operations/hull/exact_orientation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace velkor {
namespace {

int sign_of(double value)
{
    return (value > 0.0) - (value < 0.0);
}

// Sum of a set of doubles held without rounding as non-overlapping
// components of increasing magnitude.
class ExactSum {
public:
    void add(double value)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            const double sum = value + parts_[i];
            const double value_part = sum - parts_[i];
            const double error = (value - value_part) + (parts_[i] - (sum - value_part));
            if (error != 0.0)
                parts_[kept++] = error;
            value = sum;
        }
        if (value != 0.0)
            parts_[kept++] = value;
        size_ = kept;
    }
    // The largest component decides the sign of the whole sum.
    int sign() const { return size_ == 0 ? 0 : sign_of(parts_[size_ - 1]); }

private:
    std::array<double, 16> parts_{};
    std::size_t size_ = 0;
};

// a * b as the exact pair hi + lo.
void add_product(ExactSum& sum, double a, double b)
{
    const double hi = a * b;
    sum.add(std::fma(a, b, -hi));
    sum.add(hi);
}

}  // namespace

int exact_orientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double left = (ax - cx) * (by - cy);
    const double right = (ay - cy) * (bx - cx);
    const double estimate = left - right;

    // Rounding cannot change the sign when both products agree with it
    // or when the estimate clears the error bound of this formula.
    if ((left > 0.0 && right <= 0.0) || (left < 0.0 && right >= 0.0) || (left == 0.0 && right == 0.0))
        return sign_of(estimate);
    constexpr double epsilon = std::numeric_limits<double>::epsilon() / 2.0;
    constexpr double bound_factor = (3.0 + 16.0 * epsilon) * epsilon;
    if (std::fabs(estimate) >= bound_factor * (std::fabs(left) + std::fabs(right)))
        return sign_of(estimate);

    // Expanded: ax*by - ax*cy - cx*by - ay*bx + ay*cx + cy*bx, every product
    // kept exactly.
    ExactSum sum;
    add_product(sum, ax, by);
    add_product(sum, -ax, cy);
    add_product(sum, -cx, by);
    add_product(sum, -ay, bx);
    add_product(sum, ay, cx);
    add_product(sum, cy, bx);
    return sum.sign();
}

}  // namespace velkor
