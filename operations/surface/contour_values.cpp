/*
 * Lists evenly spaced heights, multiplying instead of summing so that rounding errors do not build
 * up.
 */
#include "operations/surface/contour_values.h"

namespace velkor {

std::vector<double> contour_values(double base, double interval, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(base + i * interval);
    return values;
}

}  // namespace velkor
