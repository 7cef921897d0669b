#include "geoprocessing/gp_calculate_length_function.h"

#include "geoprocessing/gp_string_ids.h"
#include "platform/geometry/spatial_reference.h"

const gp_tool_descriptor GpCalculateLengthFunction::descriptor{L"CalculateLength", 12115, 12116,
                                                               gputils::ids::category_table_operations, 30008};

const gputils::EnumParamItemDef<esriUnits> GpCalculateLengthFunction::measureUnitsParam_Items[] = {
    {L"UnknownUnits", esriUnknownUnits},
    {L"Inches", esriInches},
    {L"Points", esriPoints},
    {L"Feet", esriFeet},
    {L"Yards", esriYards},
    {L"Miles", esriMiles},
    {L"NauticalMiles", esriNauticalMiles},
    {L"Millimeters", esriMillimeters},
    {L"Centimeters", esriCentimeters},
    {L"Meters", esriMeters},
    {L"Kilometers", esriKilometers},
    {L"DecimalDegrees", esriDecimalDegrees},
    {L"Decimeters", esriDecimeters},
    {nullptr, esriUnknownUnits},
};

namespace {
const gp_tool_registrar registrar(GpCalculateLengthFunction::descriptor, create_gp_tool<GpCalculateLengthFunction>);
}

GpCalculateLengthFunction::GpCalculateLengthFunction()
    : output_units_(L"output_units", velkor::load_string(12517), esriGPParameterTypeOptional, measureUnitsParam_Items,
                    esriUnknownUnits, true)
{
    in_features_.add_geometry_type(esriGeometryPolyline);
    in_features_.add_geometry_type(esriGeometryPolygon);
    output_units_.offer(esriUnknownUnits);
    output_units_.set_pre_validation_action(
        std::make_unique<gputils::GpParameterMemFunAction<GpCalculateLengthFunction>>(
            this, &GpCalculateLengthFunction::offer_units));
    add_parameter(in_features_);
    add_parameter(out_field_);
    add_parameter(project_data_);
    add_parameter(out_spatial_reference_);
    add_parameter(output_units_);
    add_parameter(out_features_);
}

void GpCalculateLengthFunction::offer_units(vp_type& vp)
{
    output_units_.clear_offered();
    for (int code : offered_measure_units(effective_spatial_reference(vp), MeasureKind::length))
        output_units_.offer(static_cast<esriUnits>(code));
    output_units_.rebuild_domain(vp);
}
