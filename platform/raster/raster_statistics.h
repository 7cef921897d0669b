/*
 * Keeps the four figures taken when the object was made and has no way to change them, so a band
 * whose cells change later needs a new object.
 */
#pragma once
// Statistics read from a band at one moment. Internal to platform_raster.
#include "platform/com/unknown.h"
#include "platform/raster/iraster_statistics.h"

namespace raster {

class RasterStatistics final : public com::Object<IRasterStatistics> {
public:
    // All four arguments are doubles, so a wrong order compiles without complaint.
    RasterStatistics(double minimum, double maximum, double mean, double standard_deviation)
        : minimum_(minimum), maximum_(maximum), mean_(mean), standard_deviation_(standard_deviation)
    {
    }

    double Minimum() const override { return minimum_; }
    double Maximum() const override { return maximum_; }
    double Mean() const override { return mean_; }
    double StandardDeviation() const override { return standard_deviation_; }

private:
    double minimum_;
    double maximum_;
    double mean_;
    double standard_deviation_;
};

}  // namespace raster
