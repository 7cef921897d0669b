// One Thiessen polygon per point of a class, with the point's attributes:
//   bench_thiessen INPUT OUTPUT
#include "bench/drivers/driver_io.h"
#include "core/progress_tracker_headless.h"
#include "operations/surface/thiessen_polygon_builder_converter.h"

int main(int argc, char** argv)
{
    return bench_driver::run_main(argc, argv, 2, "bench_thiessen INPUT OUTPUT", [](const auto& args) {
        IFeatureClassPtr input = bench_driver::open_feature_class(args[0]);
        // The fields come from the point class, but the shape field is switched to polygon,
        // because the features written are cells and not the points themselves.
        IFeatureClassPtr output =
            bench_driver::create_feature_class(args[1], bench_driver::output_fields(input, esriGeometryPolygon));
        ThiessenPolygonBuilderConverter converter(ConverterInput(ITablePtr(input)), false, nullptr);
        converter.set_output_table(ITablePtr(output));
        // The shape and object ID entries are -1, so the map carries over only the attributes and
        // never the point as a shape.
        converter.field_map = bench_driver::field_map(ITablePtr(input), ITablePtr(output));
        velkor::HeadlessProgressTracker tracker;
        converter.run(tracker);
    });
}
