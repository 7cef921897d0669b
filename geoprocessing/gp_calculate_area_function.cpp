#include "geoprocessing/gp_calculate_area_function.h"

#include "geoprocessing/gp_string_ids.h"
#include "platform/geometry/spatial_reference.h"

const gp_tool_descriptor GpCalculateAreaFunction::descriptor{L"CalculateArea", 12117, 12118,
                                                             gputils::ids::category_table_operations, 30009};

const gputils::EnumParamItemDef<int> GpCalculateAreaFunction::measureSquareUnitsParam_Items[] = {
    {L"Acres", -1},
    {L"Hectares", -2},
    {L"squareUnknownUnits", 0},
    {L"squareInches", 1},
    {L"squarePoints", 2},
    {L"squareFeet", 3},
    {L"squareYards", 4},
    {L"squareMiles", 5},
    {L"squareNauticalMiles", 6},
    {L"squareMillimeters", 7},
    {L"squareCentimeters", 8},
    {L"squareMeters", 9},
    {L"squareKilometers", 10},
    {L"squareDecimalDegrees", 11},
    {L"squareDecimeters", 12},
    {nullptr, 0},
};

namespace {
const gp_tool_registrar registrar(GpCalculateAreaFunction::descriptor, create_gp_tool<GpCalculateAreaFunction>);
}

GpCalculateAreaFunction::GpCalculateAreaFunction()
    : output_units_(L"output_units", velkor::load_string(12517), esriGPParameterTypeOptional,
                    measureSquareUnitsParam_Items, 0, true)
{
    in_features_.add_geometry_type(esriGeometryPolygon);
    output_units_.offer(0);
    output_units_.set_pre_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpCalculateAreaFunction>>(
        this, &GpCalculateAreaFunction::offer_units));
    add_parameter(in_features_);
    add_parameter(out_field_);
    add_parameter(project_data_);
    add_parameter(out_spatial_reference_);
    add_parameter(output_units_);
    add_parameter(out_features_);
}

void GpCalculateAreaFunction::offer_units(vp_type& vp)
{
    output_units_.clear_offered();
    for (int code : offered_measure_units(effective_spatial_reference(vp), MeasureKind::area))
        output_units_.offer(code);
    output_units_.rebuild_domain(vp);
}
