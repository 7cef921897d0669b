/*
 * Appends the input's features to an existing feature class through a converter, as a
 * geoprocessing tool. Validation rejects a destination that is the input itself or has a higher
 * geometry type, and the update step passes the destination on as the derived output. Execution
 * does not rely on validation: it fetches both feature classes again, checks them and the
 * destination's table and fields, and only then starts to append. The append runs under an undo
 * object that is told to keep the rows at the very end.
 */
#include "geoprocessing/gp_transfer_convert_features_function.h"

#include "core/exception.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_derived_output.h"
#include "operations/table/transfer_converter.h"
#include "platform/geodatabase/safety/append_undo.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpTransferConvertFeaturesFunction::descriptor{
    L"TransferConvertFeatures", res::str::transfer_convert_features_tool_title,
    res::str::transfer_convert_features_tool_description, res::str::category_feature_conversions, 30005};

namespace {

// Registers the tool when the program's static objects are constructed; the descriptor it reads is
// defined above it and so is initialised earlier.
const gp_tool_registrar registrar(GpTransferConvertFeaturesFunction::descriptor,
                                  create_gp_tool<GpTransferConvertFeaturesFunction>);

}  // namespace

GpTransferConvertFeaturesFunction::GpTransferConvertFeaturesFunction()
    : in_features_(L"in_features", velkor::load_string(res::str::input_features), esriGPParameterTypeRequired),
      destination_(L"destination_feature_class", velkor::load_string(res::str::destination_feature_class),
                   esriGPParameterTypeRequired),
      id_field_(L"id_field", velkor::load_string(res::str::id_field), esriGPParameterTypeOptional,
                esriGPParameterDirectionInput),
      out_features_(L"out_features", velkor::load_string(res::str::output_features), esriGPParameterTypeDerived,
                    esriGPParameterDirectionOutput)
{
    destination_.set_check_being_edited(true);
    // The destination refers to the input parameter here, and validate_values later uses that link
    // in check_not_same_as_input.
    destination_.add_same_as_input(in_features_);
    // The id field is looked up in the destination, not in the input, which is why it depends on
    // the destination parameter's name.
    id_field_.add_dependency(L"destination_feature_class");
    for (auto type : {esriFieldTypeInteger, esriFieldTypeSingle, esriFieldTypeDouble, esriFieldTypeString})
        id_field_.add_field_type(type);
    id_field_.set_must_exist(true);
    id_field_.set_may_be_created(true);
    out_features_.set_data_type(gp::new_feature_layer_type());
    out_features_.set_default_value(gp::new_feature_layer());
    add_parameter(in_features_);
    add_parameter(destination_);
    add_parameter(id_field_);
    add_parameter(out_features_);
}

void GpTransferConvertFeaturesFunction::validate_values(vp_type& vp)
{
    // An earlier error on either parameter ends the check here, so the later comparisons do not
    // replace its message.
    if (!in_features_.is_message_ok(vp) || !destination_.is_message_ok(vp))
        return;
    // There may be no message object to write to, in which case the comparison is skipped.
    if (IGPMessagePtr message = destination_.message(vp))
        destination_.check_not_same_as_input(vp, message);
    // The destination is tested again because the comparison above works on its message.
    if (!destination_.is_message_ok(vp) || !in_features_.has_value(vp) || !destination_.has_value(vp))
        return;
    IFeatureClassPtr input = in_features_.get_feature_class(vp);
    IFeatureClassPtr destination = destination_.get_feature_class(vp);
    // The comparison relies on the numeric order of the geometry types: point 1, multipoint 2,
    // polyline 3, polygon 4. Polygons into a polyline class pass, as 3 is not above 4; polylines
    // into a polygon class are refused, as 4 is above 3.
    if (input && destination && destination->ShapeType() > input->ShapeType())
        destination_.set_error(vp, L"Output has more complex geometry type than '" + in_features_.display_name() + L"'",
                               1);
}

void GpTransferConvertFeaturesFunction::update_values(vp_type& vp)
{
    // The tool creates no dataset of its own, so the derived output is the destination that was
    // appended to.
    gputils::pass_input_as_output(vp, destination_, out_features_);
}

void GpTransferConvertFeaturesFunction::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    // A value may be present and still not lead to a feature class, so both are tested before the
    // input is used.
    if (!in_features_.has_value(vp) || !in_features_.get_feature_class(vp))
        throw velkor::exception(velkor::format_string_1(res::str::invalid_input_value, in_features_.display_name()));
    IFeatureClassPtr destination = destination_.has_value(vp) ? destination_.get_feature_class(vp) : nullptr;
    if (!destination)
        throw velkor::exception(
            velkor::format_string_1(res::str::invalid_destination_value, destination_.display_name()));
    ITablePtr table = com::query<ITable>(destination.get());
    if (!table)
        throw velkor::exception(velkor::load_string(res::str::invalid_output_table));
    // Fetched before the append starts, so a table without a field set fails while the destination
    // is still untouched.
    IFieldsPtr fields = table->Fields();
    if (!fields)
        throw velkor::exception(velkor::load_string(res::str::transfer_convert_features_invalid_output_fields));
    const std::wstring id_name = id_field_.has_value(vp) ? id_field_.get_field_name(vp) : std::wstring();
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    TransferConverter converter(input, gputils::has_selection(input));
    converter.set_output_table(table);
    // FindField also returns -1 for an unknown name, so a field that is not in the destination has
    // the same effect as no id field.
    converter.id_field_index = id_name.empty() ? -1 : static_cast<std::int32_t>(fields->FindField(id_name));
    // Must exist before the converter adds its first row. If run throws, keep is not reached and
    // the undo object is destroyed without it.
    gdb::AppendUndo undo(table);
    converter.run(tracker);
    undo.keep();
}
