// A fishnet of square polygon cells of side CELL filling the extent, in the
// coordinate system of an EPSG code:
//   bench_fishnet OUTPUT XMIN YMIN XMAX YMAX CELL EPSG
#include <cmath>
#include <stdexcept>
#include <string>

#include "bench/drivers/driver_io.h"
#include "core/progress_tracker_headless.h"
#include "operations/surface/fishnet_builder.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"

int main(int argc, char** argv)
{
    return bench_driver::run_main(
        argc, argv, 7, "bench_fishnet OUTPUT XMIN YMIN XMAX YMAX CELL EPSG", [](const auto& args) {
            // std::stod throws when the text is no number or is out of range, and run_main turns
            // that into a message and exit code 1.
            const double xmin = std::stod(args[1]), ymin = std::stod(args[2]);
            const double xmax = std::stod(args[3]), ymax = std::stod(args[4]);
            const double cell = std::stod(args[5]);
            // The comparisons are negated so that NaN, which std::stod accepts as text, is refused
            // too: any comparison with NaN is false. The check comes before the output class is
            // created, so refused arguments leave no class behind.
            if (!(cell > 0) || !(xmax > xmin) || !(ymax > ymin))
                throw std::invalid_argument("an empty extent or no cell size");
            ISpatialReferencePtr spatial_reference =
                create_spatial_reference_environment()->CreateSpatialReference(std::stol(args[6]));
            IFeatureClassPtr output = bench_driver::create_feature_class(
                args[0], bench_driver::shape_only_fields(esriGeometryPolygon, spatial_reference));
            FishnetBuilder builder;
            builder.set_output(output);
            builder.extent = create_geometry(esriGeometryEnvelope);
            builder.extent->PutCoords(xmin, ymin, xmax, ymax);
            // Rounded and not truncated because the quotient can fall just under a whole number:
            // 0.3 / 0.1 gives 2.9999999999999996, which must count as 3 columns.
            builder.columns = std::lround((xmax - xmin) / cell);
            builder.rows = std::lround((ymax - ymin) / cell);
            builder.cell_width = builder.cell_height = cell;
            velkor::HeadlessProgressTracker tracker;
            builder.run(tracker);
        });
}
