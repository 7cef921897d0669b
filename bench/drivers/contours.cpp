// Contour lines of band 1 of a raster at every multiple of an interval
// between the band's lowest and highest cell, the height in the field
// "height":
//   bench_contours RASTER OUTPUT INTERVAL
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/drivers/driver_io.h"
#include "bench/drivers/raster_input.h"
#include "core/progress_tracker_headless.h"
#include "operations/surface/band_row_reader.h"
#include "operations/surface/contour_creator.h"
#include "operations/surface/contour_values.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/iraster_props.h"

namespace {

// The band's lowest and highest cell, as the dialog shows them. Read through
// the band the contours are traced from, so that their sweep finds the
// blocks in GDAL's cache instead of reading the file a second time.
std::pair<double, double> value_range(IRasterBand* band)
{
    const IRasterPropsPtr props(band);
    std::optional<double> no_data = props->NoDataValue();
    if (no_data && props->PixelType() == PT_FLOAT)
        no_data = double(float(*no_data));
    velkor::BandRowReader reader(band);
    std::vector<double> row(static_cast<std::size_t>(reader.width()));
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (int y = reader.height() - 1; y >= 0; --y) {
        reader.read(y, row);
        for (double value : row) {
            if (std::isnan(value) || (no_data && value == *no_data))
                continue;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    if (lowest > highest)
        throw std::runtime_error("the band has no values");
    return {lowest, highest};
}

}  // namespace

int main(int argc, char** argv)
{
    return bench_driver::run_main(argc, argv, 3, "bench_contours RASTER OUTPUT INTERVAL", [](const auto& args) {
        const double interval = std::stod(args[2]);
        if (!(interval > 0))
            throw std::invalid_argument("the interval must be positive");
        IRasterDatasetPtr raster = bench_driver::open_raster(args[0]);
        const IRasterBandPtr band = bench_driver::first_band(raster);
        const auto [lowest, highest] = value_range(band);
        const double base = std::ceil(lowest / interval) * interval;
        const int count = static_cast<int>(std::floor((highest - base) / interval)) + 1;

        IFieldsEditPtr fields =
            bench_driver::shape_only_fields(esriGeometryPolyline, IGeoDatasetPtr(raster)->SpatialReference());
        bench_driver::add_field(fields, L"height", esriFieldTypeDouble);
        IFeatureClassPtr output = bench_driver::create_feature_class(args[1], fields);
        velkor::HeadlessProgressTracker tracker;
        ContourCreator(band, output, output->FindField(L"height"), velkor::contour_values(base, interval, count), 1.0)
            .run(tracker);
    });
}
