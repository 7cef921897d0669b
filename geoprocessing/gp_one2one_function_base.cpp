/*
 * Builds an output feature class's field set from an input table and runs the conversion into it.
 * While values are updated, the fields are only published as the output's schema; on execution the
 * same builder's fields are corrected, the class is created from them, and the subclass's
 * run_conversion fills it. A position-based mapping ties output fields to input fields all the way
 * through, so field order must survive each step. The output is kept only as the last step.
 */
#include "geoprocessing/gp_one2one_function_base.h"

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_output.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "geoprocessing/gp_new_output.h"
#include "geoprocessing/gp_output_fields.h"
#include "geoprocessing/gp_output_name.h"
#include "geoprocessing/gp_progress_tracker.h"
#include "geoprocessing/gp_text.h"
#include "platform/geodatabase/table.h"
#include "res/string_ids.h"

namespace {

esriGeometryType shape_type_of(ITable* table)
{
    IFeatureClassPtr feature_class = com::query<IFeatureClass>(table);
    // A table that is not a feature class has no shape type and gives esriGeometryNull.
    return feature_class ? feature_class->ShapeType() : esriGeometryNull;
}

}  // namespace

namespace {

// Names the output's workspace keeps for its own fields.
bool taken_by_workspace(IDatasetName* output, const std::wstring& name)
{
    // SHAPE is taken in every workspace, the measure names only where is_access_workspace holds;
    // elsewhere an input's Shape_Area is copied as an ordinary field.
    return gputils::iequals(name, L"SHAPE") ||
        (utils::is_access_workspace(output) && gputils::is_measure_field_name(name));
}

}  // namespace

esriGeometryType GpOne2OneFunctionBase::output_shape_type(esriGeometryType)
{
    // The input's type is ignored here; a tool whose output is not points overrides this.
    return esriGeometryPoint;
}

std::wstring GpOne2OneFunctionBase::id_field_name(vp_type&)
{
    return {};
}

// Each AddField is paired with one push_back, so that a position in the result is also a position
// in `field_mapping`. Input fields OID, Shape, NAME with an ID field asked for give the mapping
// -1, -1, 2, -1 and `id_index` 3.
IFieldsPtr GpOne2OneFunctionBase::make_output_fields(IFields* input_fields, esriGeometryType input_shape_type,
                                                     const std::wstring& id_name, IDatasetName* output,
                                                     std::vector<int>& field_mapping, int& id_index)
{
    field_mapping.clear();
    id_index = -1;
    if (!input_fields)
        return nullptr;
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::create_oid_field(output));
    field_mapping.push_back(-1);
    // Without a shape copy nothing is pushed either, and the positions after it move up by one
    // together.
    if (IFieldPtr shape = utils::geometry_field_copy({}, input_fields, output_shape_type(input_shape_type))) {
        fields->AddField(shape);
        field_mapping.push_back(-1);
    }
    for (long i = 0; i < input_fields->FieldCount(); ++i) {
        IFieldPtr field = input_fields->Field(i);
        // The object id and shape were added above in the output's own form; copying the input's
        // would double them.
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry ||
            taken_by_workspace(output, field->Name()))
            continue;
        fields->AddField(utils::convert_field(field));
        field_mapping.push_back(static_cast<int>(i));
    }
    if (!id_name.empty()) {
        IFieldEditPtr id_field = gdb::new_field();
        // An ID field asked for as "Shape" becomes "ID_Shape". Execute compares the final name
        // with the requested one, so this change is reported too.
        id_field->put_Name(taken_by_workspace(output, id_name) ? L"ID_" + id_name : id_name);
        id_field->put_Type(esriFieldTypeInteger);
        fields->AddField(id_field);
        // Taken before the push, the mapping's size is the position of the ID field just added.
        id_index = static_cast<int>(field_mapping.size());
        field_mapping.push_back(-1);
    }
    return fields;
}

void GpOne2OneFunctionBase::update_values(vp_type& vp)
{
    IDataElementPtr element = out_feature_class_.get_output_element(vp);
    IDatasetNamePtr name = gputils::output_dataset_name(vp, element);
    // Parameters may still be incomplete while the user fills them in, so missing ones end the
    // update silently; execute throws for the same gaps.
    if (!name || !in_features_.has_value(vp))
        return;
    ITablePtr input = in_features_.get_table(vp);
    if (!input)
        return;
    std::vector<int> mapping;
    int id_index = -1;
    IFieldsPtr fields =
        make_output_fields(input->Fields(), shape_type_of(input), id_field_name(vp), name, mapping, id_index);
    if (fields)
        gputils::publish_output_schema(vp, out_feature_class_, name, fields);
}

void GpOne2OneFunctionBase::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    if (!in_features_.has_value(vp))
        throw velkor::exception(
            velkor::format_string_1(res::str::one2one_invalid_parameter_value, in_features_.display_name()));
    ITablePtr input = in_features_.get_table(vp);
    if (!input)
        throw velkor::exception(velkor::load_string(res::str::one2one_invalid_source_table));
    IDataElementPtr element = out_feature_class_.get_output_element(vp);
    if (!element)
        throw velkor::exception(velkor::load_string(res::str::one2one_invalid_output_feature_class));
    IDatasetNamePtr name = gputils::output_dataset_name(vp, element);
    if (!name)
        throw velkor::exception(velkor::load_string(res::str::one2one_invalid_output_feature_class_name));

    const std::wstring requested_id_name = id_field_name(vp);
    std::vector<int> mapping;
    int id_index = -1;
    IFieldsPtr fields =
        make_output_fields(input->Fields(), shape_type_of(input), requested_id_name, name, mapping, id_index);
    if (!fields)
        throw velkor::exception(velkor::load_string(res::str::one2one_invalid_source_table));

    // Repeats the test by which make_output_fields skips attribute fields, so the two must stay
    // alike for the warning to name what was really dropped.
    std::vector<std::wstring> left_out;
    for (long i = 0; i < input->Fields()->FieldCount(); ++i) {
        IFieldPtr field = input->Fields()->Field(i);
        if (field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry &&
            taken_by_workspace(name, field->Name()))
            left_out.push_back(field->Name());
    }
    gputils::warn_fields_left_out(tracker, left_out);
    // From here on an exception passes through this object's destructor, which removes what was
    // written unless keep() has run.
    gputils::GpNewOutput output(name, gputils::GpNewOutput::Transaction::WholeRun);
    std::wstring reason;
    // A renamed ID field has a warning of its own below.
    gputils::check_output_field_names(name, fields, tracker, id_index);
    // Hands back `fields` as corrected, with names possibly changed. `mapping` and `id_index` are
    // still applied to it by position.
    IFeatureClassPtr created = output.create_feature_class(fields, reason);
    if (!created)
        gputils::fail(tracker,
                      velkor::format_string_1(res::str::one2one_error_in_creating_output, element->CatalogPath()),
                      reason);

    std::wstring id_name;
    // The name is read only now, since the field checker may have altered it; run_conversion needs
    // the one the class really has.
    if (id_index >= 0 && id_index < fields->FieldCount()) {
        id_name = fields->Field(id_index)->Name();
        if (!gputils::iequals(id_name, requested_id_name))
            tracker.report_warning(velkor::format_string_1(res::str::field_renamed, id_name));
    }
    std::vector<int> sources;
    // Two steps: created field to requested field, then requested field to input field. With the
    // mapping -1, -1, 2, -1 and a measure field the workspace appended, the sources are -1, -1, 2,
    // -1, -1.
    for (long position : gputils::match_created_fields(created->Fields(), fields))
        sources.push_back(position >= 0 ? mapping[static_cast<std::size_t>(position)] : -1);
    run_conversion(vp, tracker, input, created, sources, id_name);
    gputils::warn_texts_cut(tracker, created);
    // Must stay last: it gives the output its final state, and a failure in the conversion has to
    // come before it.
    output.keep();
}
