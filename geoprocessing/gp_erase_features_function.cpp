/*
 * Supplies the erase-specific parts of the overlay tool: parameter names and order, message ids,
 * output fields and the conversion itself. The output schema is built from the input's fields
 * alone, and the field sources recorded then become the copy rules used in convert. The erase
 * layer therefore contributes only geometry.
 */
#include "geoprocessing/gp_erase_features_function.h"

#include "geoprocessing/gp_converter_input.h"
#include "operations/shape/erase_table_restructurer.h"
#include "platform/geometry/igeometry.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpEraseFeaturesFunction::descriptor{L"EraseFeatures", res::str::erase_features_tool_title,
                                                             res::str::erase_features_tool_description,
                                                             res::str::category_overlay_operations, 30001};

namespace {

const gp_tool_registrar registrar(GpEraseFeaturesFunction::descriptor, create_gp_tool<GpEraseFeaturesFunction>);

}  // namespace

GpEraseFeaturesFunction::GpEraseFeaturesFunction()
{
    // The overlay parameter belongs to the shared base, so it gets this tool's name and label
    // here, before it is added.
    overlay_features_.set_name(L"erase_features");
    overlay_features_.set_display_name(velkor::load_string(res::str::erase_features));
    // The order of these calls sets the order of the tool's arguments: input, erase features,
    // output.
    add_parameter(in_features_);
    add_parameter(overlay_features_);
    add_parameter(out_feature_class_);
}

GpOverlayOperationFunctionBase::MessageIds GpEraseFeaturesFunction::message_ids() const
{
    return {15908,
            15909,
            res::str::erase_features_invalid_source_table,
            res::str::erase_features_invalid_source_fields,
            0,
            0,
            res::str::erase_features_invalid_output_feature_class,
            res::str::erase_features_invalid_output_feature_class_name};
}

IFieldsPtr GpEraseFeaturesFunction::make_output_fields(vp_type&, const Sources& sources, IDatasetName* output,
                                                       FieldSources& field_sources)
{
    // Fills field_sources as well as returning the fields; convert depends on its input part to
    // match output columns with input columns.
    return make_input_copy_fields(sources.input_fields, nullptr, output, field_sources);
}

void GpEraseFeaturesFunction::convert(vp_type& vp, velkor::ProgressTracker& tracker, const Sources&,
                                      IFeatureClass* output, IFields*, const FieldSources& field_sources)
{
    const ConverterInput erase = gputils::converter_input(vp, overlay_features_);
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    // The erase parts are built first and handed to the restructurer, which then works through the
    // input features. Selection is determined separately for each layer, so a selection on one
    // does not imply one on the other.
    EraseTableRestructurer restructurer(
        input, EraseTableRestructurer::build_erase_parts(erase, gputils::has_selection(erase), nullptr),
        gputils::has_selection(input), nullptr);
    // The output table and the rules must both be in place before run, which does the writing.
    restructurer.set_output_table(ITablePtr(com::query<ITable>(output)));
    restructurer.rules = TableRestructurer::copy_rules(field_sources.input);
    restructurer.run(tracker);
}
