/*
 * Combines input features into output features through Aggregator, by a group field if one is
 * chosen. update_values and execute build their fields with the same make_output_fields, so the
 * announced schema follows the same rules as the created one. execute then matches the created
 * fields to the requested ones, because the map given to Aggregator must follow the created order.
 * The output is marked as kept only after the whole run has succeeded.
 */
#include "geoprocessing/gp_many2one_function_base.h"

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_output.h"
#include "core/resource_text.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_new_output.h"
#include "geoprocessing/gp_output_fields.h"
#include "geoprocessing/gp_output_name.h"
#include "geoprocessing/gp_progress_tracker.h"
#include "operations/table/aggregator.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

// These codes are the first half of a FieldMap pair and go to Aggregator as the function; the
// second half is the input field index, or -1. Taking the first value suits the group field, since
// rows of one group share it.
constexpr int aggregate_none = 0;
constexpr int aggregate_first = 1;

// Null when the table is not a geographic dataset.
ISpatialReferencePtr spatial_reference_of(ITable* table)
{
    IGeoDatasetPtr dataset = com::query<IGeoDataset>(table);
    return dataset ? dataset->SpatialReference() : nullptr;
}

}  // namespace

// Prepares the three optional parameters but adds none of them to the list. geometry_mode and
// buffer_distance therefore test index() first, as a negative index marks a parameter that is not
// in use.
GpMany2OneFunctionBase::GpMany2OneFunctionBase()
    : group_by_field_(L"group_by_field", velkor::load_string(res::str::group_by_field), esriGPParameterTypeOptional,
                      esriGPParameterDirectionInput),
      detailed_hull_(L"detailed_hull", velkor::load_string(res::str::detailed_hull), esriGPParameterTypeOptional,
                     L"DETAILED_HULL", L"CONVEX_HULL"),
      buffer_size_(L"buffer_size", velkor::load_string(res::str::many2one_buffer_size), esriGPParameterTypeOptional)
{
    group_by_field_.add_dependency(L"in_features");
    // Object ids are allowed here as well; make_output_fields turns such a field into a plain
    // integer.
    for (auto type : {esriFieldTypeSmallInteger, esriFieldTypeInteger, esriFieldTypeSingle, esriFieldTypeDouble,
                      esriFieldTypeString, esriFieldTypeDate, esriFieldTypeOID})
        group_by_field_.add_field_type(type);
    buffer_size_.add_dependency(L"in_features");
}

esriGeometryType GpMany2OneFunctionBase::output_geometry_type()
{
    return esriGeometryPolygon;
}

// Gives 1 when the hull parameter is not in use, otherwise 3 for a detailed hull and 2 for a
// convex one.
int GpMany2OneFunctionBase::geometry_mode(vp_type& vp)
{
    if (detailed_hull_.index() < 0)
        return 1;
    return detailed_hull_.get_bool(vp) ? 3 : 2;
}

double GpMany2OneFunctionBase::buffer_distance(vp_type& vp, ISpatialReference* spatial_reference)
{
    // A tool without this parameter gets a distance of 0.0. The spatial reference may be null, as
    // spatial_reference_of shows.
    return buffer_size_.index() < 0 ? 0.0 : buffer_size_.get_distance(vp, spatial_reference);
}

bool GpMany2OneFunctionBase::ordered(vp_type&)
{
    return false;
}

long GpMany2OneFunctionBase::order_field_index(vp_type&, IFields*)
{
    // execute asks for this index only when ordered() returns true; -1 stands for no order field.
    return -1;
}

// Returns -1 when no field is chosen, its name is empty or the input lacks it. The output then
// gets no group field, and aggregate passes no grouping to Aggregator.
long GpMany2OneFunctionBase::group_field_index(vp_type& vp, IFields* input_fields)
{
    if (!group_by_field_.has_value(vp))
        return -1;
    const std::wstring name = group_by_field_.get_field_name(vp);
    return name.empty() ? -1 : input_fields->FindField(name);
}

// Adds one map entry with each field, so entry i belongs to field i. With a shape and a group
// field at input index 4 the map is {0, -1}, {0, -1}, {1, 4}; without a shape the group entry
// moves up to position 1.
IFieldsPtr GpMany2OneFunctionBase::make_output_fields(IFields* input_fields, long group_index, IDatasetName* output,
                                                      FieldMap& map)
{
    map.clear();
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::create_oid_field(output));
    map.emplace_back(aggregate_none, -1);
    // The shape field is copied from the input but takes the output's geometry type, which may
    // differ from the input's.
    if (IFieldPtr shape = utils::geometry_field_copy({}, input_fields, output_geometry_type())) {
        fields->AddField(shape);
        map.emplace_back(aggregate_none, -1);
    }
    if (group_index >= 0) {
        IFieldPtr group = input_fields->Field(group_index);
        IFieldEditPtr copy;
        // The output already has an object id field, so grouped object ids are stored in an
        // integer field named "ID".
        if (group->Type() == esriFieldTypeOID) {
            copy = gdb::new_field();
            copy->put_Name(L"ID");
            copy->put_Type(esriFieldTypeInteger);
        } else {
            copy = utils::convert_field(group);
            // A measure field name would clash with the fields such an output keeps for itself, so
            // it gets a prefix.
            if (gputils::takes_measure_fields(output) && gputils::is_measure_field_name(group->Name()))
                copy->put_Name(L"SRC_" + group->Name());
        }
        fields->AddField(copy);
        map.emplace_back(aggregate_first, static_cast<int>(group_index));
    }
    return fields;
}

// Leaves quietly when the output name, the input or its fields are missing, since parameters may
// still be incomplete at this stage. execute reports the same gaps as errors. The map is not
// needed here and is dropped.
void GpMany2OneFunctionBase::update_values(vp_type& vp)
{
    IDatasetNamePtr name = gputils::output_dataset_name(vp, out_feature_class_.get_output_element(vp));
    if (!name || !in_features_.has_value(vp))
        return;
    ITablePtr input = in_features_.get_table(vp);
    IFieldsPtr input_fields = input ? input->Fields() : nullptr;
    if (!input_fields)
        return;
    FieldMap map;
    IFieldsPtr fields = make_output_fields(input_fields, group_field_index(vp, input_fields), name, map);
    gputils::publish_output_schema(vp, out_feature_class_, name, fields);
}

void GpMany2OneFunctionBase::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    if (!in_features_.has_value(vp))
        throw velkor::exception(
            velkor::format_string_1(res::str::many2one_invalid_parameter_value, in_features_.display_name()));
    ITablePtr input = in_features_.get_table(vp);
    if (!input)
        throw velkor::exception(velkor::load_string(res::str::many2one_invalid_source_table));
    IFieldsPtr input_fields = input->Fields();
    if (!input_fields)
        throw velkor::exception(velkor::load_string(res::str::many2one_invalid_source_fields));
    const long group_index = group_field_index(vp, input_fields);
    const bool in_order = ordered(vp);
    const long order_index = in_order ? order_field_index(vp, input_fields) : -1;
    IDataElementPtr element = out_feature_class_.get_output_element(vp);
    if (!element)
        throw velkor::exception(velkor::load_string(res::str::invalid_output_value));
    IDatasetNamePtr name = gputils::output_dataset_name(vp, element);
    if (!name)
        throw velkor::exception(velkor::load_string(res::str::many2one_invalid_output_feature_class));

    FieldMap requested;
    IFieldsPtr fields = make_output_fields(input_fields, group_index, name, requested);
    gputils::GpNewOutput output(name, gputils::GpNewOutput::Transaction::WholeRun);
    std::wstring reason;
    // Field names are checked before anything is created.
    gputils::check_output_field_names(name, fields, tracker);
    IFeatureClassPtr created = output.create_feature_class(fields, reason);
    // created is used below without another test, so fail() has to leave by an exception.
    if (!created)
        gputils::fail(tracker, velkor::format_string_1(res::str::output_not_created, element->CatalogPath()), reason);
    FieldMap map;
    // The created class may hold fields that were not requested or hold them in another order.
    // Each position points into the requested list, or is negative for an extra field. Positions
    // 0, 1, 2, -1 take over the first three pairs and give the extra field {0, -1}, so nothing is
    // aggregated into it.
    for (long position : gputils::match_created_fields(created->Fields(), fields))
        map.push_back(position >= 0 ? requested[static_cast<std::size_t>(position)]
                                    : std::pair<int, int>(aggregate_none, -1));
    const ISpatialReferencePtr spatial_reference = spatial_reference_of(input);
    aggregate(tracker, gputils::converter_input(vp, in_features_), created, group_index, in_order, order_index,
              geometry_mode(vp), buffer_distance(vp, spatial_reference), map);
    gputils::warn_texts_cut(tracker, created);
    // Reached only when no step above has thrown, so it has to stay last.
    output.keep();
}

void GpMany2OneFunctionBase::aggregate(velkor::ProgressTracker& tracker, const ConverterInput& input,
                                       IFeatureClass* output, long group_index, bool ordered, long order_index,
                                       int mode, double distance, const FieldMap& map)
{
    // Stays empty when no group field is chosen.
    std::vector<std::int32_t> groups;
    if (group_index >= 0)
        groups.push_back(static_cast<std::int32_t>(group_index));
    // The order field is passed on only for an ordered run; otherwise -1 replaces whatever index
    // was given.
    Aggregator aggregator(input, std::move(groups), gputils::has_selection(input), ordered, nullptr,
                          ordered ? static_cast<std::int32_t>(order_index) : -1);
    aggregator.set_output_table(ITablePtr(com::query<ITable>(output)));
    aggregator.geometry_mode = mode;
    aggregator.buffer_distance = distance;
    aggregator.ordered = ordered;
    // The pairs go in by output field order, and like the other settings they have to be in place
    // before run().
    for (const auto& [function, field] : map)
        aggregator.aggregates.push_back({function, field});
    aggregator.run(tracker);
}
