/*
 * Turns polygon boundaries into a new polyline feature class. The execute method validates the
 * input, output and id field name, builds the output fields together with a parallel map of their
 * source positions, creates the class and passes both to convert, which sets up and runs the
 * converter. The mode from conversion_mode steers both halves: it decides which fields exist and
 * how the converter treats shared boundaries. The map has to stay parallel to the field list
 * through each step until field_map_ is filled from it, since convert reads that member.
 */
#include "geoprocessing/gp_polygons2polylines_function.h"

#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_output.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_new_output.h"
#include "geoprocessing/gp_output_fields.h"
#include "geoprocessing/gp_output_name.h"
#include "geoprocessing/gp_progress_tracker.h"
#include "geoprocessing/gp_text.h"
#include "operations/shape/polygons2polylines_converter.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpPolygons2PolylinesFunction::descriptor{
    L"Polygons2Polylines", res::str::polygons2polylines_tool_title, res::str::polygons2polylines_tool_description,
    res::str::category_feature_conversions, 30015};

// The last entry has a null label, and the constructor passes the array without a count. New
// methods belong before that entry.
const gputils::EnumParamItemDef<GpPolygons2PolylinesFunction::GpSplitPolylinesMethods>
    GpPolygons2PolylinesFunction::splitPolylinesMethodParam_Items[] = {
        {L"Create one adjacent polyline, transferring left and right FIDs", ONE_ADJACENT},
        {L"Create two adjacent polylines, dublicating attributes", TWO_ADJACENT},
        {nullptr, ONE_ADJACENT},
};

namespace {

// Has to stay below the descriptor: statics of one translation unit are initialised in the order
// of their definitions, and the registrar is built from the descriptor.
const gp_tool_registrar registrar(GpPolygons2PolylinesFunction::descriptor,
                                  create_gp_tool<GpPolygons2PolylinesFunction>);

IFieldEditPtr long_field(const std::wstring& name)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(esriFieldTypeInteger);
    field->put_Editable(true);
    return field;
}

// LEFT_FID and RIGHT_FID: -1 where no polygon lies on that side.
IFieldEditPtr side_field(const std::wstring& name)
{
    IFieldEditPtr field = long_field(name);
    field->put_DefaultValue(VARIANT(std::int32_t{-1}));
    return field;
}

// An attribute named as the output's shape field would stand in its way: it
// is left out, with a warning, as the other conversions do.
void drop_fields_named_shape(IFieldsEditPtr& fields, std::vector<int>& requested_map,
                             velkor::ProgressTracker& tracker)
{
    // Fields and map are rebuilt side by side so that their positions still agree. With the fields
    // FID, Shape, SHAPE (text), NAME and the map -1, -1, 2, 3, the result is FID, Shape, NAME and
    // -1, -1, 3. The type test spares the real geometry field, which may bear that very name.
    IFieldsEditPtr kept = gdb::new_fields();
    std::vector<int> kept_map;
    std::vector<std::wstring> left_out;
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        if (field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry &&
            gputils::iequals(field->Name(), L"SHAPE")) {
            left_out.push_back(field->Name());
            continue;
        }
        kept->AddField(field);
        const auto at = static_cast<std::size_t>(i);
        // A field beyond the end of the map gets -1, so the new map has one entry per kept field
        // whatever the length of the old one.
        kept_map.push_back(at < requested_map.size() ? requested_map[at] : -1);
    }
    // With nothing left out, the caller's list and map stay as they were, and no warning is given.
    if (left_out.empty())
        return;
    fields = kept;
    requested_map = std::move(kept_map);
    gputils::warn_fields_left_out(tracker, left_out);
}

}  // namespace

GpPolygons2PolylinesFunction::GpPolygons2PolylinesFunction()
    : id_field_name_(L"id_field_name", velkor::load_string(res::str::id_field_name), esriGPParameterTypeOptional),
      split_polyline_(L"split_polyline", velkor::load_string(res::str::split_adjacent_polylines),
                      esriGPParameterTypeOptional),
      split_method_(L"split_method", velkor::load_string(res::str::split_method), esriGPParameterTypeOptional,
                    splitPolylinesMethodParam_Items, ONE_ADJACENT)
{
    in_features_.add_geometry_type(esriGeometryPolygon);
    // The order of these calls is the order of the parameters in the tool, so moving one shifts
    // the positions of those after it.
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(id_field_name_);
    add_parameter(split_polyline_);
    add_parameter(split_method_);
}

void GpPolygons2PolylinesFunction::validate_values(vp_type& vp)
{
    // The message is tested first, so the flag is not read from a value that already failed its
    // check.
    split_method_.set_enabled(vp, split_polyline_.is_message_ok(vp) && split_polyline_.get_bool(vp));
}

int GpPolygons2PolylinesFunction::conversion_mode(vp_type& vp)
{
    if (split_polyline_.index() < 0 || !split_polyline_.get_bool(vp))
        return 0;
    // The enum starts at 0, but mode 0 already means no splitting, so the methods are shifted by
    // one: ONE_ADJACENT (0) becomes 1 and TWO_ADJACENT (1) becomes 2.
    switch (split_method_.get_enum(vp)) {
    case ONE_ADJACENT: return 1;
    case TWO_ADJACENT: return 2;
    }
    return 0;
}

void GpPolygons2PolylinesFunction::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    const int mode = conversion_mode(vp);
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

    // Every check comes before the output is touched.
    IFieldsPtr input_fields = input->Fields();
    const std::wstring id_name = gputils::trim(id_field_name_.get_string(vp));
    // Mode 1 names its source polygons in LEFT_FID and RIGHT_FID, so an id field name given there
    // adds no field and is not checked against the input. In the other modes a blank name, after
    // trimming, means no id field.
    const bool id_field = !id_name.empty() && mode != 1;
    if (id_field && input_fields->FindField(id_name) >= 0)
        throw velkor::exception(velkor::format_string_1(res::str::field_already_exists, id_name));

    std::vector<int> requested_map;
    IFieldsEditPtr fields;
    // A shared line can lie between two polygons, so this mode copies no attributes. Its four
    // fields are the object id, the shape and the two side ids, and the map becomes -1, -1, -1,
    // -1.
    if (mode == 1) {
        fields = gdb::new_fields();
        IFieldEditPtr oid = gdb::new_field();
        oid->put_Name(L"FID");
        oid->put_Type(esriFieldTypeOID);
        fields->AddField(oid);
        fields->AddField(utils::geometry_field_copy({}, input_fields, output_geometry_type()));
        fields->AddField(side_field(L"LEFT_FID"));
        fields->AddField(side_field(L"RIGHT_FID"));
        requested_map.assign(static_cast<std::size_t>(fields->FieldCount()), -1);
    } else {
        fields = utils::create_output_fields(input_fields, utils::storage_kind_other, output_geometry_type(),
                                             &requested_map);
        drop_fields_named_shape(fields, requested_map, tracker);
        if (id_field) {
            fields->AddField(long_field(id_name));
            // The id field has no input field behind it. Its entry keeps the map as long as the
            // field list, which the lookup by position below relies on.
            requested_map.push_back(-1);
        }
    }
    // The object id and the shape are written by the converter itself.
    for (esriFieldType type : {esriFieldTypeOID, esriFieldTypeGeometry})
        if (const long index = utils::find_field_by_type(fields, type); index >= 0)
            requested_map[static_cast<std::size_t>(index)] = -1;

    gputils::GpNewOutput output(name);
    std::wstring reason;
    IFieldsPtr fixed = fields;
    // The list in fixed is the one the class is created from and later matched against. The map is
    // indexed by positions in this list, so its fields have to keep the order they had in the
    // requested list.
    gputils::check_output_field_names(name, fixed, tracker);
    IFeatureClassPtr created = output.create_feature_class(fixed, reason);
    if (!created)
        gputils::fail(tracker,
                      velkor::format_string_1(res::str::one2one_error_in_creating_output, element->CatalogPath()),
                      reason);
    // The map is a member, so entries of an earlier run would otherwise stay in front of the new
    // ones. A created field matched to position 4 takes requested_map[4]; one without a match gets
    // -1 and copies nothing.
    field_map_.clear();
    for (long position : gputils::match_created_fields(created->Fields(), fixed))
        field_map_.push_back(position >= 0 ? requested_map[static_cast<std::size_t>(position)] : -1);
    convert(vp, tracker, created, mode, id_name);
    gputils::warn_texts_cut(tracker, created);
    // Reached only when the conversion and the warnings have finished without throwing, so a
    // failed run never gets to mark its output as kept.
    output.keep();
}

void GpPolygons2PolylinesFunction::convert(vp_type& vp, velkor::ProgressTracker& tracker, IFeatureClass* output,
                                           int mode, const std::wstring& id_field_name)
{
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    Polygons2PolylinesConverter converter(input, gputils::has_selection(input), nullptr);
    converter.source_id_field_name = id_field_name;
    converter.set_output_table(ITablePtr(com::query<ITable>(output)));
    converter.field_map.assign(field_map_.begin(), field_map_.end());
    // Flag and mode come from the same parameter and have to agree: with splitting off they are
    // false and 0, with ONE_ADJACENT true and 1.
    converter.split_adjacent = split_polyline_.get_bool(vp);
    converter.adjacency_method = mode;
    converter.run(tracker);
}
