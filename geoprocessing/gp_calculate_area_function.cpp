/*
 * Writes the area of each input polygon into a field of the input. Before validation, offer_units
 * rebuilds the unit choices from the spatial reference in effect. At run time execute settles the
 * reference, then the units, then the field name, and hands all three to an AreaCalculator that
 * works on an InPlaceInput. The order matters: choosing a unit may replace the reference, and the
 * checks that can throw come before the input is prepared for writing.
 */
#include "geoprocessing/gp_calculate_area_function.h"

#include "core/exception.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_new_field_names.h"
#include "geoprocessing/gp_text.h"
#include "operations/in_place_input.h"
#include "operations/table/area_calculator.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpCalculateAreaFunction::descriptor{L"CalculateArea", res::str::calculate_area_tool_title,
                                                             res::str::calculate_area_tool_description,
                                                             res::str::category_table_operations, 30009};

// Codes from 0 up go to choose_units as they are. The two negative ones have no unit object behind
// them and must stay equal to the acres and hectares constants below, which execute compares
// against.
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

constexpr int acres = -1;
constexpr int hectares = -2;
// Negative, so it takes the same branch as acres and hectares in execute, but it equals neither
// and so ends in the plain area field.
constexpr int no_unit_chosen = -1000;

}  // namespace

GpCalculateAreaFunction::GpCalculateAreaFunction()
    : output_units_(L"output_units", velkor::load_string(res::str::output_units), esriGPParameterTypeOptional,
                    measureSquareUnitsParam_Items, 0, true)
{
    in_features_.add_geometry_type(esriGeometryPolygon);
    // Gives the list one choice until offer_units first runs.
    output_units_.offer(0);
    output_units_.set_pre_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpCalculateAreaFunction>>(
        this, &GpCalculateAreaFunction::offer_units));
    // The base class constructs its parameters but registers none, so output_units_ can take its
    // place between them here.
    add_parameter(in_features_);
    add_parameter(out_field_);
    add_parameter(project_data_);
    add_parameter(out_spatial_reference_);
    add_parameter(output_units_);
    add_parameter(out_features_);
}

void GpCalculateAreaFunction::offer_units(vp_type& vp)
{
    // Without the clearing, choices would pile up: going from a projected input (14 units) to a
    // geographic one must leave only code 11.
    output_units_.clear_offered();
    for (int code : offered_measure_units(effective_spatial_reference(vp), MeasureKind::area))
        output_units_.offer(code);
    output_units_.rebuild_domain(vp);
}

void GpCalculateAreaFunction::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    IFeatureClassPtr feature_class = in_features_.has_value(vp) ? in_features_.get_feature_class(vp) : nullptr;
    // Catches both an absent value and one that yields no feature class.
    if (!feature_class)
        throw velkor::exception(
            velkor::format_string_1(res::str::invalid_parameter_value, in_features_.display_name()));
    ISpatialReferencePtr reference = execution_spatial_reference(vp, feature_class);
    const int code = output_units_.has_value(vp) ? output_units_.get_enum(vp) : no_unit_chosen;
    IUnitPtr source_unit;
    IUnitPtr output_unit;
    // Acres, hectares and no choice measure in the reference's own unit, with source and output
    // the same. For code -1 both units are those of the reference, and acres_field_name further
    // down selects the result. Other codes go through choose_units, which may swap a projected
    // reference for its geographic one.
    if (code < 0) {
        source_unit = utils::get_spatial_reference_units(reference);
        output_unit = source_unit;
    } else if (!choose_units(code, reference, source_unit, output_unit)) {
        throw velkor::exception(velkor::format_string_1(res::str::invalid_units, output_units_.display_name()));
    }
    const std::wstring requested = gputils::trim(out_field_.get_name(vp));
    const std::wstring name = gputils::new_field_names(feature_class, {{requested, esriFieldTypeDouble}}).front();
    // Compared without regard to case, so a name that differs only in case gives no warning. The
    // calculator gets the adjusted name in either case.
    if (!gputils::iequals(name, requested))
        tracker.report_warning(
            velkor::format_string_3(res::str::field_name_changed, out_field_.display_name(), requested, name));

    InPlaceInput in_place(gputils::converter_input(vp, in_features_));
    const ConverterInput& input = in_place.input();
    AreaCalculator calculator(input, gputils::has_selection(input));
    calculator.put_spatial_reference(reference);
    calculator.set_source_unit(source_unit);
    calculator.set_output_unit(output_unit);
    std::wstring message = velkor::load_string(res::str::measure_unit) + L" ";
    if (code == acres) {
        calculator.acres_field_name = name;
        message += velkor::load_string(res::str::acre);
    } else if (code == hectares) {
        calculator.hectares_field_name = name;
        message += velkor::load_string(res::str::hectare);
    } else {
        // The output unit is null here when the code has no unit, which choose_units accepts, so
        // the message needs its own wording for that.
        calculator.area_field_name = name;
        message += velkor::load_string(res::str::square) + L" " +
            (output_unit ? output_unit->Name() : velkor::load_string(res::str::unknown_unit));
    }
    tracker.report_text(message);
    // A copied shapefile gets its new field written once, with the values.
    if (in_place.takes_number_fields())
        calculator.write_new_fields = [&in_place](std::vector<gdb::AddedNumberField> fields) {
            // Holds in_place by reference, which works because in_place is declared before the
            // calculator and outlives it.
            in_place.add_number_fields(std::move(fields));
        };
    calculator.run(tracker);
    // Reached only when the run did not throw, so a failed run never marks the input as kept.
    in_place.keep();
}
