// Sorts the features of a class by one field, ascending, into a new class:
//   bench_sort INPUT OUTPUT FIELD
#include "bench/drivers/driver_io.h"
#include "core/progress_tracker_headless.h"
#include "core/text_conversions.h"
#include "operations/table/feature_sort_converter.h"

int main(int argc, char** argv)
{
    return bench_driver::run_main(argc, argv, 3, "bench_sort INPUT OUTPUT FIELD", [](const auto& args) {
        IFeatureClassPtr input = bench_driver::open_feature_class(args[0]);
        // The output keeps the input's shape type, as sorting changes only the order of the
        // features.
        IFeatureClassPtr output =
            bench_driver::create_feature_class(args[1], bench_driver::output_fields(input, input->ShapeType()));
        FeatureSortConverter converter(ConverterInput(ITablePtr(input)), false, nullptr);
        converter.set_output_table(ITablePtr(output));
        // Has to follow create_feature_class, because the map is laid out by the fields the output
        // really has.
        converter.field_map = bench_driver::field_map(ITablePtr(input), ITablePtr(output));
        // The key is an index into the input's fields, not the output's, paired with true for
        // ascending order.
        converter.sort_keys = {{static_cast<std::int32_t>(input->FindField(utils::from_utf8(args[2]))), true}};
        velkor::HeadlessProgressTracker tracker;
        converter.run(tracker);
    });
}
