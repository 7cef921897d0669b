/*
 * Implements the shared behaviour of the tools that write a point's coordinates into fields of the
 * input features. A derived constructor adjusts the field parameters and then calls
 * register_parameters, whose Z choice later steers field types, validation, angle conversion and
 * the coordinate system. Validation checks the parameter values, update_values describes the
 * output with its added fields, and execute settles the field names and hands the work to
 * XYCalculator. The output is the input itself, so a run changes the source data.
 */
#include "geoprocessing/gp_add_xy_function_base.h"

#include "core/exception.h"
#include "core/point_location.h"
#include "core/resource_text.h"
#include "geoprocessing/gp_host_version.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_derived_output.h"
#include "geoprocessing/gp_new_field_names.h"
#include "geoprocessing/gp_text.h"
#include "operations/in_place_input.h"
#include "operations/table/xy_calculator.h"
#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "res/string_ids.h"

// The entry with a null name closes the table, so new items belong before it.
const gputils::EnumParamItemDef<GpAddXYFunctionBase::SourcePointType>
    GpAddXYFunctionBase::sourcePointTypesParam_Items[] = {
        {L"CENTER_POINT", CENTER_POINT}, {L"FROM_POINT", FROM_POINT}, {L"TO_POINT", TO_POINT},
        {L"LABEL_POINT", LABEL_POINT},   {nullptr, CENTER_POINT},
};

GpAddXYFunctionBase::GpAddXYFunctionBase()
    : in_features_(L"in_features", velkor::load_string(res::str::input_features), esriGPParameterTypeRequired),
      source_point_(L"source_point", velkor::load_string(res::str::source_point_type), esriGPParameterTypeOptional,
                    sourcePointTypesParam_Items, CENTER_POINT),
      x_field_(L"x_field", velkor::load_string(res::str::x_field), esriGPParameterTypeOptional,
               esriGPParameterDirectionInput),
      y_field_(L"y_field", velkor::load_string(res::str::y_field), esriGPParameterTypeOptional,
               esriGPParameterDirectionInput),
      z_field_(L"z_field", velkor::load_string(res::str::z_field), esriGPParameterTypeOptional,
               esriGPParameterDirectionInput),
      project_data_(L"project_data", velkor::load_string(res::str::project_data), esriGPParameterTypeOptional,
                    L"PROJECT_DATA", L"DO_NOT_PROJECT_DATA"),
      out_spatial_reference_(L"out_spatial_reference", velkor::load_string(res::str::output_spatial_reference),
                             esriGPParameterTypeOptional),
      out_features_(L"out_features", velkor::load_string(res::str::output_features), esriGPParameterTypeDerived,
                    esriGPParameterDirectionOutput)
{
    // The run writes into this input, so its edit state matters as much as its content.
    in_features_.set_check_being_edited(true);
    source_point_.offer(CENTER_POINT);
    // The action keeps a pointer to this object and calls back into it, so it is valid only as
    // long as the object stays where it is.
    source_point_.set_pre_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpAddXYFunctionBase>>(
        this, &GpAddXYFunctionBase::offer_source_points));
    for (auto* field : {&x_field_, &y_field_, &z_field_}) {
        // The field choices follow from the input, and a name that does not exist yet is accepted
        // as a field to be created.
        field->add_dependency(L"in_features");
        field->set_may_be_created(true);
        field->set_warn_if_exists(true);
    }
    project_data_.set_category(velkor::load_string(res::str::string_ids_output_projection));
    out_spatial_reference_.add_dependency(L"in_features");
    out_spatial_reference_.set_category(velkor::load_string(res::str::string_ids_output_projection));
    out_features_.set_data_type(gp::new_feature_layer_type());
    out_features_.set_default_value(gp::new_feature_layer());
}

// The order of these calls is the order of the tool's arguments. It must run before anything asks
// has_z_field, which looks at the index given here.
void GpAddXYFunctionBase::register_parameters(bool with_z_field)
{
    add_parameter(in_features_);
    add_parameter(source_point_);
    add_parameter(x_field_);
    add_parameter(y_field_);
    if (with_z_field)
        add_parameter(z_field_);
    add_parameter(project_data_);
    add_parameter(out_spatial_reference_);
    add_parameter(out_features_);
}

// Rebuilds the choices from scratch on each call, so that those of a previous input do not linger.
// The center is offered for every input, even a missing or invalid one; polylines add their two
// ends and polygons the label point.
void GpAddXYFunctionBase::offer_source_points(vp_type& vp)
{
    source_point_.clear_offered();
    source_point_.offer(CENTER_POINT);
    if (in_features_.is_message_ok(vp))
        if (IFeatureClassPtr input = in_features_.has_value(vp) ? in_features_.get_feature_class(vp) : nullptr) {
            if (input->ShapeType() == esriGeometryPolyline) {
                source_point_.offer(FROM_POINT);
                source_point_.offer(TO_POINT);
            } else if (input->ShapeType() == esriGeometryPolygon) {
                source_point_.offer(LABEL_POINT);
            }
        }
    // The domain is built from the offered items, so this has to follow the last offer.
    source_point_.rebuild_domain(vp);
}

// Checks what depends on several parameters at once: the output system against the projection
// switch and the input, then the fields against each other.
void GpAddXYFunctionBase::validate_values(vp_type& vp)
{
    const bool input_ok = in_features_.is_message_ok(vp);
    ISpatialReferencePtr input_reference;
    if (input_ok && in_features_.has_value(vp))
        if (IGeoDatasetPtr input = in_features_.get_feature_class(vp))
            input_reference = input->SpatialReference();

    const bool projecting = project_data_.is_message_ok(vp) && project_data_.get_bool(vp);
    out_spatial_reference_.set_enabled(vp, projecting);
    ISpatialReferencePtr chosen;
    // A system left over from an earlier choice would otherwise stay behind the disabled
    // parameter, along with its message.
    if (!projecting) {
        out_spatial_reference_.clear_value(vp);
        out_spatial_reference_.clear_message(vp);
    } else if (!out_spatial_reference_.has_value(vp)) {
        out_spatial_reference_.set_error(
            vp, velkor::format_string_1(res::str::value_required_while_set, project_data_.display_name()), 1);
    } else if (out_spatial_reference_.is_message_ok(vp)) {
        chosen = out_spatial_reference_.get_spatial_reference(vp);
    }
    // Stays null when nothing was chosen and the input has no readable reference.
    ISpatialReferencePtr effective = chosen ? chosen : input_reference;

    // Angles need a system that is geographic or leads to one, so a null or unknown system is
    // refused here for the tool without Z. The message is tested again because the missing-value
    // error may just have been set, and it should stand.
    if (!has_z_field() && input_ok && out_spatial_reference_.is_message_ok(vp) &&
        !IProjectedCoordinateSystemPtr(effective) && !IGeographicCoordinateSystemPtr(effective))
        out_spatial_reference_.set_error(vp, velkor::load_string(res::str::projected_or_geographic_required), 1);

    // One filled field is enough: with only the X field set, validation ends here. A bad input
    // also ends it, so the user sees that error first.
    if (!input_ok || x_field_.has_value(vp) || y_field_.has_value(vp))
        return;
    if (has_z_field() && z_field_.has_value(vp))
        return;
    // Without a Z field the third part of the message is empty and the text names two fields.
    const std::wstring third =
        has_z_field() ? velkor::format_string_1(res::str::or_third_field, z_field_.display_name()) : std::wstring();
    const std::wstring text =
        velkor::format_string_3(res::str::at_least_one_field, x_field_.display_name(), y_field_.display_name(), third);
    // The error goes on each candidate field, since filling any one of them cures it.
    x_field_.set_error(vp, text, 1);
    y_field_.set_error(vp, text, 1);
    if (has_z_field())
        z_field_.set_error(vp, text, 1);
}

// Describes the output before a run, so that later steps can see the fields that the tool will
// add. The types must match those requested in execute.
void GpAddXYFunctionBase::update_values(vp_type& vp)
{
    std::vector<gputils::NewField> fields;
    const esriFieldType xy_type = has_z_field() ? esriFieldTypeDouble : esriFieldTypeString;
    for (auto* parameter : {&x_field_, &y_field_})
        if (parameter->has_value(vp))
            fields.push_back({gputils::trim(parameter->get_name(vp)), xy_type});
    if (has_z_field() && z_field_.has_value(vp))
        fields.push_back({gputils::trim(z_field_.get_name(vp)), esriFieldTypeDouble});
    // A name of blanks counts as a value but is empty once trimmed, and must not be described as a
    // field.
    std::erase_if(fields, [](const gputils::NewField& field) { return field.name.empty(); });
    if (fields.empty())
        return;
    gputils::describe_in_place_output(vp, in_features_, out_features_, fields);
}

void GpAddXYFunctionBase::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    IFeatureClassPtr feature_class = input_feature_class(vp);
    const esriFieldType xy_type = has_z_field() ? esriFieldTypeDouble : esriFieldTypeString;
    // The index is tested first because an unregistered Z parameter has no place in the value
    // list; it yields an empty name, just as an unfilled one does.
    auto name_of = [&vp](gputils::GpOutFieldName& parameter) {
        return parameter.index() >= 0 && parameter.has_value(vp) ? gputils::trim(parameter.get_name(vp))
                                                                 : std::wstring();
    };
    // Empty names keep their slots here, unlike in update_values: positions 0, 1 and 2 have to
    // line up with names and parameters below.
    const std::vector<gputils::NewField> requested{
        {name_of(x_field_), xy_type}, {name_of(y_field_), xy_type}, {name_of(z_field_), esriFieldTypeDouble}};
    // A run that would write nothing fails rather than report success.
    if (requested[0].name.empty() && requested[1].name.empty() && requested[2].name.empty())
        throw velkor::exception(velkor::load_string(res::str::no_fields_to_calculate));
    const std::vector<std::wstring> names = gputils::new_field_names(feature_class, requested);
    const gputils::GpOutFieldName* parameters[] = {&x_field_, &y_field_, &z_field_};
    // A name that differs only in case gives no warning; any other change does, as the user would
    // look for the field under the requested name.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!gputils::iequals(names[i], requested[i].name))
            tracker.report_warning(velkor::format_string_3(res::str::add_xy_invalid_field_name_was,
                                                           parameters[i]->display_name(), requested[i].name, names[i]));

    InPlaceInput in_place(gputils::converter_input(vp, in_features_));
    const ConverterInput& input = in_place.input();
    // The second argument tells the calculator whether the input carries a selection.
    XYCalculator calculator(input, gputils::has_selection(input));
    calculator.x_field_name = names[0];
    calculator.y_field_name = names[1];
    calculator.z_field_name = names[2];
    // Only the text variant converts to angles; with a Z field the coordinates stay numbers.
    calculator.convert_angular_units = !has_z_field();
    // Degrees, minutes and seconds, as the coordinates dialog writes them.
    calculator.angular_format = XYCalculator::DMS;
    calculator.point_location = point_location_code(source_point_.get_enum(vp));
    calculator.put_spatial_reference(coordinate_system(vp, feature_class));
    calculator.run(tracker);
    // Reached only when the run did not throw, so a failed run never gets to keep its result.
    in_place.keep();
    // Features that could not be calculated do not fail the tool; their number is reported once,
    // after the run.
    if (calculator.invalid_count > 0)
        tracker.report_warning(
            velkor::format_string_1(res::str::invalid_features, std::to_wstring(calculator.invalid_count)));
}

// Nothing opened from the value is an invalid value; a dataset that is
// no feature class (a table) is an invalid source.
IFeatureClassPtr GpAddXYFunctionBase::input_feature_class(vp_type& vp)
{
    // The feature class is tried first; the table is opened only to tell which of the two errors
    // applies.
    if (in_features_.has_value(vp)) {
        if (IFeatureClassPtr feature_class = in_features_.get_feature_class(vp))
            return feature_class;
        ITablePtr table;
        try {
            table = in_features_.get_table(vp);
        } catch (const _com_error&) {
            // Nothing opens: the value itself is wrong.
        }
        if (table)
            throw velkor::exception(velkor::load_string(res::str::add_xy_invalid_source_feature_class));
    }
    throw velkor::exception(
        velkor::format_string_1(res::str::add_xy_invalid_parameter_value, in_features_.display_name()));
}

// While projecting the chosen system, else none (the data's own); angles
// need a geographic system, so Add Lat/Long takes the geographic system of
// a projection, or the data's own.
ISpatialReferencePtr GpAddXYFunctionBase::coordinate_system(vp_type& vp, IFeatureClass* feature_class)
{
    // The output system is read only while projecting; otherwise this stays null.
    ISpatialReferencePtr chosen =
        project_data_.get_bool(vp) ? out_spatial_reference_.get_spatial_reference(vp) : nullptr;
    if (has_z_field())
        return chosen;
    // Returns a geographic system unchanged, the underlying geographic system of a projected one,
    // and null for anything else, including a null reference.
    auto geographic = [](ISpatialReference* reference) -> ISpatialReferencePtr {
        if (com::query<IGeographicCoordinateSystem>(reference))
            return ISpatialReferencePtr(reference);
        if (IProjectedCoordinateSystemPtr projected = com::query<IProjectedCoordinateSystem>(reference))
            return ISpatialReferencePtr(projected->GeographicCoordinateSystem());
        return nullptr;
    };
    // The user's choice goes before the data's own system: a projected choice ends here with its
    // geographic base.
    if (ISpatialReferencePtr angles = geographic(chosen))
        return angles;
    IGeoDatasetPtr dataset = com::query<IGeoDataset>(feature_class);
    ISpatialReferencePtr own = dataset ? dataset->SpatialReference() : nullptr;
    if (ISpatialReferencePtr angles = geographic(own))
        return angles;
    // Neither system leads to a geographic one, so the choice is passed on as it is, possibly
    // null.
    return chosen;
}

std::int32_t GpAddXYFunctionBase::point_location_code(SourcePointType point)
{
    // The center leaves the switch for the final return, which also catches a value outside the
    // enumeration.
    switch (point) {
    case FROM_POINT: return velkor::location_from_point;
    case TO_POINT: return velkor::location_to_point;
    case LABEL_POINT: return velkor::location_label_point;
    case CENTER_POINT: break;
    }
    return velkor::location_center_point;
}
