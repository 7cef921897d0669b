/*
 * Runs the shared course of the overlay tools, with the field layout and the conversion left to
 * virtual methods. While parameters are edited, update_values works out the output's fields and
 * publishes them as a schema, and gives up quietly when something is missing. execute opens the
 * same sources but throws the tool's own message at the first failed check, then creates the
 * feature class, converts into it and keeps it. Both passes call make_output_fields, so the
 * described and the created schema come from the same code. FieldSources carries the link from
 * output fields back to source fields.
 */
#include "geoprocessing/gp_overlay_operation_function_base.h"

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_output.h"
#include "core/resource_text.h"
#include "geoprocessing/gp_new_output.h"
#include "geoprocessing/gp_output_fields.h"
#include "geoprocessing/gp_output_name.h"
#include "geoprocessing/gp_progress_tracker.h"
#include "geoprocessing/gp_text.h"
#include "res/string_ids.h"

// The index lists grow in step with the fields: an add call follows each AddField, so entry n
// describes output field n. For input fields OBJECTID, Shape, NAME and an overlay whose NAME is
// field 3, the input list becomes -1, 1, 2 and the overlay list ends in 3.
IFieldsPtr make_input_copy_fields(IFields* input_fields, IFields* overlay_fields, IDatasetName* output,
                                  GpOverlayOperationFunctionBase::FieldSources& field_sources)
{
    // This resets source_id_position too, so a caller that sets it must do so after this call.
    field_sources = {};
    auto add = [&](int input_index, int overlay_index) {
        field_sources.input.push_back(input_index);
        field_sources.overlay.push_back(overlay_index);
    };
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::create_oid_field(output));
    add(-1, -1);
    long shape_index = -1;
    if (IFieldPtr shape = utils::geometry_field_copy({}, input_fields, std::nullopt, &shape_index)) {
        fields->AddField(shape);
        add(static_cast<int>(shape_index),
            static_cast<int>(utils::find_field_by_type(overlay_fields, esriFieldTypeGeometry)));
    }
    const bool measures = gputils::takes_measure_fields(output);
    for (long i = 0; i < input_fields->FieldCount(); ++i) {
        IFieldPtr field = input_fields->Field(i);
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry)
            continue;
        // Geometry fields were skipped by type above; this test catches ordinary attributes that
        // merely bear the name, in upper or lower case. They go to left_out so that execute can
        // warn about them.
        if (gputils::iequals(field->Name(), L"SHAPE") || (measures && gputils::is_measure_field_name(field->Name()))) {
            field_sources.left_out.push_back(field->Name());
            continue;
        }
        fields->AddField(utils::convert_field(field));
        add(static_cast<int>(i), overlay_fields ? static_cast<int>(overlay_fields->FindField(field->Name())) : -1);
    }
    return fields;
}

GpOverlayOperationFunctionBase::GpOverlayOperationFunctionBase()
    : overlay_features_(L"overlay_features", velkor::load_string(res::str::overlay_features),
                        esriGPParameterTypeRequired)
{
    overlay_features_.add_geometry_type(esriGeometryPolygon);
    out_feature_class_.add_same_as_input(overlay_features_);
}

void GpOverlayOperationFunctionBase::update_values(vp_type& vp)
{
    IDatasetNamePtr name = gputils::output_dataset_name(vp, out_feature_class_.get_output_element(vp));
    if (!name || !in_features_.has_value(vp))
        return;
    Sources sources;
    sources.input = in_features_.get_table(vp);
    sources.input_fields = sources.input ? sources.input->Fields() : nullptr;
    if (!sources.input_fields)
        return;
    // The overlay may still be unset while the user fills in the tool, so make_output_fields has
    // to cope with null overlay members here.
    if (overlay_features_.has_value(vp)) {
        sources.overlay = overlay_features_.get_table(vp);
        sources.overlay_fields = sources.overlay ? sources.overlay->Fields() : nullptr;
    }
    FieldSources field_sources;
    if (IFieldsPtr fields = make_output_fields(vp, sources, name, field_sources))
        gputils::publish_output_schema(vp, out_feature_class_, name, fields);
}

void GpOverlayOperationFunctionBase::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    const MessageIds ids = message_ids();
    // The checks below rely on this throwing: the code after each one uses the pointer without
    // testing it again.
    auto fail_with = [](unsigned id) { throw velkor::exception(velkor::load_string(id)); };
    if (!in_features_.has_value(vp))
        throw velkor::exception(velkor::format_string_1(ids.invalid_value, in_features_.display_name()));
    if (!in_features_.get_feature_class(vp))
        fail_with(ids.invalid_feature_class);
    Sources sources;
    sources.input = in_features_.get_table(vp);
    if (!sources.input)
        fail_with(ids.invalid_table);
    sources.input_fields = sources.input->Fields();
    if (!sources.input_fields)
        fail_with(ids.invalid_fields);
    // When a tool answers false, both overlay members stay null through make_output_fields and
    // convert.
    if (reads_overlay_table()) {
        sources.overlay = overlay_features_.has_value(vp) ? overlay_features_.get_table(vp) : nullptr;
        if (!sources.overlay)
            fail_with(ids.invalid_overlay_table);
        sources.overlay_fields = sources.overlay->Fields();
        if (!sources.overlay_fields)
            fail_with(ids.invalid_overlay_fields);
    }
    IDataElementPtr element = out_feature_class_.get_output_element(vp);
    if (!element)
        fail_with(ids.invalid_output_value);
    IDatasetNamePtr name = gputils::output_dataset_name(vp, element);
    if (!name)
        fail_with(ids.invalid_output_name);

    FieldSources requested;
    IFieldsPtr fields = make_output_fields(vp, sources, name, requested);
    gputils::GpNewOutput output(name);
    std::wstring reason;
    gputils::warn_fields_left_out(tracker, requested.left_out);
    gputils::check_output_field_names(name, fields, tracker);
    IFeatureClassPtr created = output.create_feature_class(fields, reason);
    if (!created)
        gputils::fail(tracker,
                      velkor::format_string_1(res::str::one2one_error_in_creating_output, element->CatalogPath()),
                      reason);
    FieldSources matched;
    matched.source_id_position = requested.source_id_position;
    // The created class may hold its fields in another order or number than requested, so the
    // source indexes are rearranged to follow it. If the requested input list is -1, 1, 2, 4 and
    // the created fields match positions 0, 1, 3, the matched list is -1, 1, 4. A created field
    // without a match has position -1 and gets no source; the sign is tested before the position
    // is used as an index.
    for (long position : gputils::match_created_fields(created->Fields(), fields)) {
        const auto at = static_cast<std::size_t>(position);
        matched.input.push_back(position >= 0 ? requested.input[at] : -1);
        matched.overlay.push_back(position >= 0 ? requested.overlay[at] : -1);
    }
    convert(vp, tracker, sources, created, fields, matched);
    gputils::warn_texts_cut(tracker, created);
    // This must stay last: an exception from the conversion skips it, and the output is not marked
    // to be kept.
    output.keep();
}
