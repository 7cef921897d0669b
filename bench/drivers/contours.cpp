// Contour lines of band 1 of a raster at every multiple of an interval
// between the band's lowest and highest cell, the height in the field
// "height":
//   bench_contours RASTER OUTPUT INTERVAL
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include <gdal_priv.h>

#include "bench/drivers/driver_io.h"
#include "bench/drivers/raster_input.h"
#include "core/progress_tracker_headless.h"
#include "operations/surface/contour_creator.h"
#include "operations/surface/contour_values.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// The band's lowest and highest value, as the dialog shows them.
std::pair<double, double> value_range(const std::string& path)
{
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!dataset)
        throw std::runtime_error("cannot open " + path);
    double range[2];
    if (dataset->GetRasterBand(1)->ComputeRasterMinMax(FALSE, range) != CE_None)
        throw std::runtime_error("no values in " + path);
    return {range[0], range[1]};
}

}  // namespace

int main(int argc, char** argv)
{
    return bench_driver::run_main(argc, argv, 3, "bench_contours RASTER OUTPUT INTERVAL", [](const auto& args) {
        const double interval = std::stod(args[2]);
        if (!(interval > 0))
            throw std::invalid_argument("the interval must be positive");
        const auto [lowest, highest] = value_range(args[0]);
        const double base = std::ceil(lowest / interval) * interval;
        const int count = static_cast<int>(std::floor((highest - base) / interval)) + 1;

        IRasterDatasetPtr raster = bench_driver::open_raster(args[0]);
        IFieldsEditPtr fields =
            bench_driver::shape_only_fields(esriGeometryPolyline, IGeoDatasetPtr(raster)->SpatialReference());
        bench_driver::add_field(fields, L"height", esriFieldTypeDouble);
        IFeatureClassPtr output = bench_driver::create_feature_class(args[1], fields);
        velkor::HeadlessProgressTracker tracker;
        ContourCreator(bench_driver::first_band(raster), output, output->FindField(L"height"),
                       velkor::contour_values(base, interval, count), 1.0)
            .run(tracker);
    });
}
