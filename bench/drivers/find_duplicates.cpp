// Copies the features of a class in the order of one key field, numbering
// the groups of equal keys in the field DUP_GROUP:
//   bench_find_duplicates INPUT OUTPUT FIELD
#include "bench/drivers/driver_io.h"
#include "core/progress_tracker_headless.h"
#include "core/text_conversions.h"
#include "operations/table/find_duplicates_converter.h"

int main(int argc, char** argv)
{
    return bench_driver::run_main(argc, argv, 3, "bench_find_duplicates INPUT OUTPUT FIELD", [](const auto& args) {
        IFeatureClassPtr input = bench_driver::open_feature_class(args[0]);
        IFieldsEditPtr fields = bench_driver::output_fields(input, input->ShapeType());
        bench_driver::add_field(fields, L"DUP_GROUP", esriFieldTypeInteger);
        IFeatureClassPtr output = bench_driver::create_feature_class(args[1], fields);
        FindDuplicatesConverter converter(ConverterInput(ITablePtr(input)), false, nullptr);
        converter.set_output_table(ITablePtr(output));
        converter.field_map = bench_driver::field_map(ITablePtr(input), ITablePtr(output));
        converter.key_fields = {static_cast<std::int32_t>(input->FindField(utils::from_utf8(args[2])))};
        converter.index_field_name = L"DUP_GROUP";
        velkor::HeadlessProgressTracker tracker;
        converter.run(tracker);
    });
}
