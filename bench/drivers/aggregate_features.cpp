// Aggregates the features of a class by one field: the merged shape of each
// group, the group's value and the count of its features in N:
//   bench_aggregate INPUT OUTPUT FIELD
#include "bench/drivers/driver_io.h"
#include "core/progress_tracker_headless.h"
#include "core/text_conversions.h"
#include "operations/table/aggregator.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/spatial_reference.h"

namespace {

constexpr std::int32_t first_value = 1;
constexpr std::int32_t count_values = 3;

}  // namespace

int main(int argc, char** argv)
{
    return bench_driver::run_main(argc, argv, 3, "bench_aggregate INPUT OUTPUT FIELD", [](const auto& args) {
        IFeatureClassPtr input = bench_driver::open_feature_class(args[0]);
        const std::wstring group_name = utils::from_utf8(args[2]);
        // An index into the input's fields; the grouping and the aggregates below both use it, not
        // the field's position in the output.
        const auto group = static_cast<std::int32_t>(input->FindField(group_name));
        IFieldsPtr input_fields = input->Fields();
        IFieldsEditPtr fields = bench_driver::shape_only_fields(
            input->ShapeType(),
            input_fields->Field(input->FindField(input->ShapeFieldName()))->GeometryDef()->SpatialReference());
        // Works on a clone, so the input's own field object is not shared with the output. The
        // clone keeps its name, by which the loop below finds it.
        fields->AddField(IFieldPtr(input_fields->Field(group)->Clone()));
        bench_driver::add_field(fields, L"N", esriFieldTypeInteger);
        IFeatureClassPtr output = bench_driver::create_feature_class(args[1], fields);

        Aggregator aggregator(ConverterInput(ITablePtr(input)), {group}, false, false, nullptr, -1);
        aggregator.set_output_table(ITablePtr(output));
        aggregator.geometry_mode = 0;
        // Read back from the created class, so the loop follows the fields the output really has,
        // in their real order.
        IFieldsPtr output_fields = output->Fields();
        // Adds exactly one entry per output field, in field order, so that entry i belongs to
        // field i. Fields other than the group and N, such as the shape, get the pair 0 and -1 to
        // hold their place; skipping them would shift the later entries.
        for (long i = 0; i < output_fields->FieldCount(); ++i) {
            const std::wstring name = output_fields->Field(i)->Name();
            if (name == group_name)
                aggregator.aggregates.push_back({first_value, group});
            else if (name == L"N")
                aggregator.aggregates.push_back({count_values, group});
            else
                aggregator.aggregates.push_back({0, -1});
        }
        velkor::HeadlessProgressTracker tracker;
        aggregator.run(tracker);
    });
}
