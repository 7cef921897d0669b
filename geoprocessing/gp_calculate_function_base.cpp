/*
 * Holds the parameters and the rules shared by the area and length tools. validate_values ties the
 * output reference to the projection switch, and update_values describes the derived output from
 * the field name. The tools ask effective_spatial_reference while parameters are being edited and
 * execution_spatial_reference when they run. offered_measure_units and choose_units must agree on
 * which units suit which system, or the list would offer a unit that execution rejects.
 */
#include "geoprocessing/gp_calculate_function_base.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_derived_output.h"
#include "geoprocessing/gp_text.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "res/string_ids.h"

GpCalculateFunctionBase::GpCalculateFunctionBase()
    : in_features_(L"in_features", velkor::load_string(res::str::input_features), esriGPParameterTypeRequired),
      out_field_(L"out_field", velkor::load_string(res::str::output_field), esriGPParameterTypeRequired,
                 esriGPParameterDirectionInput),
      project_data_(L"project_data", velkor::load_string(res::str::project_data), esriGPParameterTypeOptional,
                    L"PROJECT_DATA", L"DO_NOT_PROJECT_DATA"),
      out_spatial_reference_(L"out_spatial_reference", velkor::load_string(res::str::output_spatial_reference),
                             esriGPParameterTypeOptional),
      out_features_(L"out_features", velkor::load_string(res::str::output_features), esriGPParameterTypeDerived,
                    esriGPParameterDirectionOutput)
{
    // Dependencies are given by parameter name, so this text must match the name given to
    // in_features_ above.
    out_field_.add_dependency(L"in_features");
    out_field_.add_field_type(esriFieldTypeSingle);
    out_field_.add_field_type(esriFieldTypeDouble);
    out_field_.set_may_be_created(true);
    out_field_.set_warn_if_exists(true);
    project_data_.set_category(velkor::load_string(res::str::string_ids_output_projection));
    out_spatial_reference_.add_dependency(L"in_features");
    out_spatial_reference_.set_category(velkor::load_string(res::str::string_ids_output_projection));
    out_features_.set_data_type(gp::new_feature_layer_type());
    out_features_.set_default_value(gp::new_feature_layer());
}

ISpatialReferencePtr GpCalculateFunctionBase::effective_spatial_reference(vp_type& vp)
{
    // While projecting with no reference picked yet, the input's own reference is used, so the
    // unit list still has something to go by.
    if (project_data_.is_message_ok(vp) && project_data_.get_bool(vp) && out_spatial_reference_.is_message_ok(vp) &&
        out_spatial_reference_.has_value(vp))
        return out_spatial_reference_.get_spatial_reference(vp);
    if (!in_features_.is_message_ok(vp) || !in_features_.has_value(vp))
        return nullptr;
    IGeoDatasetPtr input = in_features_.get_feature_class(vp);
    // A null result makes offered_measure_units offer just the unknown unit.
    return input ? input->SpatialReference() : nullptr;
}

void GpCalculateFunctionBase::validate_values(vp_type& vp)
{
    // An error on the switch counts as not projecting.
    const bool projecting = project_data_.is_message_ok(vp) && project_data_.get_bool(vp);
    out_spatial_reference_.set_enabled(vp, projecting);
    if (!projecting) {
        // Drops a reference picked earlier when the switch goes off, along with any message on it,
        // so a disabled parameter cannot hold up the tool.
        out_spatial_reference_.clear_value(vp);
        out_spatial_reference_.clear_message(vp);
    } else if (!out_spatial_reference_.has_value(vp)) {
        // The parameter is declared optional, so the need for a value while projecting has to be
        // enforced here.
        out_spatial_reference_.set_error(
            vp, velkor::format_string_1(res::str::project_data_needs_reference, project_data_.display_name()), 1);
    }
}

void GpCalculateFunctionBase::update_values(vp_type& vp)
{
    // A name of blanks alone trims to nothing and leaves the output as it was.
    const std::wstring name = out_field_.has_value(vp) ? gputils::trim(out_field_.get_name(vp)) : std::wstring();
    if (!name.empty())
        gputils::describe_in_place_output(vp, in_features_, out_features_, {{name, esriFieldTypeDouble}});
}

ISpatialReferencePtr GpCalculateFunctionBase::execution_spatial_reference(vp_type& vp, IFeatureClass* feature_class)
{
    // A chosen value that yields no reference falls through to that of the dataset.
    if (project_data_.get_bool(vp) && out_spatial_reference_.has_value(vp))
        if (ISpatialReferencePtr chosen = out_spatial_reference_.get_spatial_reference(vp))
            return chosen;
    IGeoDatasetPtr dataset = com::query<IGeoDataset>(feature_class);
    return dataset ? dataset->SpatialReference() : nullptr;
}

bool choose_units(int code, ISpatialReferencePtr& reference, IUnitPtr& source_unit, IUnitPtr& output_unit)
{
    output_unit = utils::create_unit(code);
    // Leaves the reference and source_unit untouched, so callers that pass null units get null
    // units back.
    if (!output_unit)
        return true;
    if (com::query<ILinearUnit>(output_unit.get())) {
        if (!com::query<IProjectedCoordinateSystem>(reference.get()))
            return false;
    } else if (com::query<IAngularUnit>(output_unit.get())) {
        // Code 11 on a projected system replaces the reference with its geographic system. The
        // caller must then measure with the replaced one, since source_unit below is read from it.
        if (IProjectedCoordinateSystemPtr projected = com::query<IProjectedCoordinateSystem>(reference.get()))
            reference = projected->GeographicCoordinateSystem();
        if (!com::query<IGeographicCoordinateSystem>(reference.get()))
            return false;
    } else {
        return false;
    }
    // Must come after the replacement above, or angular output would be paired with the linear
    // unit of the projection.
    source_unit = utils::get_spatial_reference_units(reference);
    return true;
}

std::vector<int> offered_measure_units(ISpatialReference* spatial_reference, MeasureKind kind)
{
    if (!spatial_reference || IUnknownCoordinateSystemPtr(spatial_reference))
        return {0};
    if (IProjectedCoordinateSystemPtr(spatial_reference)) {
        std::vector<int> units;
        if (kind == MeasureKind::area)
            units = {-1, -2};
        // Code 12 stands before 11 so that decimal degrees end the list.
        for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11})
            units.push_back(code);
        return units;
    }
    // Linear units are left out because choose_units refuses them without a projection.
    return {11};
}
