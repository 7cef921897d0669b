/*
 * Writes the length of lines, or the perimeter of polygons, into a field of the input. The unit
 * choices are rebuilt before validation from the reference in effect. execute fixes the reference,
 * units and field name first, then picks a calculator by the shape type of the feature class. Both
 * calculators get the same setup through one lambda, so they cannot drift apart.
 */
#include "geoprocessing/gp_calculate_length_function.h"

#include "core/exception.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_new_field_names.h"
#include "geoprocessing/gp_text.h"
#include "operations/in_place_input.h"
#include "operations/table/area_calculator.h"
#include "operations/table/length_calculator.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpCalculateLengthFunction::descriptor{
    L"CalculateLength", res::str::calculate_length_tool_title, res::str::calculate_length_tool_description,
    res::str::category_table_operations, 30008};

// The values are esriUnits themselves, which lets offer_units cast the plain codes of
// offered_measure_units straight to them.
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

// Constructing this object at load time registers the tool. It stands below the descriptor because
// objects of one source file are initialised in the order of their definitions.
const gp_tool_registrar registrar(GpCalculateLengthFunction::descriptor, create_gp_tool<GpCalculateLengthFunction>);

}  // namespace

GpCalculateLengthFunction::GpCalculateLengthFunction()
    : output_units_(L"output_units", velkor::load_string(res::str::output_units), esriGPParameterTypeOptional,
                    measureUnitsParam_Items, esriUnknownUnits, true)
{
    // These two types match the two branches at the end of execute; a further type would land in
    // the length branch.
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
    // Starts from an empty list, so units of a previous reference do not linger. A projected input
    // gives 12 choices here, as acres and hectares are added for areas only.
    output_units_.clear_offered();
    for (int code : offered_measure_units(effective_spatial_reference(vp), MeasureKind::length))
        output_units_.offer(static_cast<esriUnits>(code));
    // The domain is rebuilt last, when the offered units are complete.
    output_units_.rebuild_domain(vp);
}

void GpCalculateLengthFunction::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    IFeatureClassPtr feature_class = in_features_.has_value(vp) ? in_features_.get_feature_class(vp) : nullptr;
    if (!feature_class)
        throw velkor::exception(
            velkor::format_string_1(res::str::calculate_length_invalid_parameter_value, in_features_.display_name()));
    // Not const, because choose_units may replace it. The lambda below passes on whatever it holds
    // by then.
    ISpatialReferencePtr reference = execution_spatial_reference(vp, feature_class);
    IUnitPtr source_unit;
    IUnitPtr output_unit;
    // With no choice, source and output unit are the same, so values stay in the unit of the
    // reference. Choosing the unknown unit is different: choose_units succeeds and both units stay
    // null.
    if (!output_units_.has_value(vp)) {
        source_unit = utils::get_spatial_reference_units(reference);
        output_unit = source_unit;
    } else if (!choose_units(output_units_.get_enum(vp), reference, source_unit, output_unit)) {
        throw velkor::exception(
            velkor::format_string_1(res::str::calculate_length_invalid_units, output_units_.display_name()));
    }
    // Trimmed before use, so blanks around the name neither reach the field nor cause the warning
    // below.
    const std::wstring requested = gputils::trim(out_field_.get_name(vp));
    const std::wstring name = gputils::new_field_names(feature_class, {{requested, esriFieldTypeDouble}}).front();
    if (!gputils::iequals(name, requested))
        tracker.report_warning(velkor::format_string_3(res::str::calculate_length_invalid_field_name_was,
                                                       out_field_.display_name(), requested, name));
    // Covers a null unit, which comes from the unknown unit or from a reference that yields none.
    tracker.report_text(
        velkor::load_string(res::str::calculate_length_measure_unit) + L" " +
        (output_unit ? output_unit->Name() : velkor::load_string(res::str::calculate_length_unknown_unit)));

    // Created after the checks that throw, so a bad parameter ends the tool before the input is
    // prepared.
    InPlaceInput in_place(gputils::converter_input(vp, in_features_));
    const ConverterInput& input = in_place.input();
    // Takes the common base of both calculators. The caller sets the field name beforehand, since
    // the lambda starts the run at once.
    auto measure = [&](UnitInplaceCalculator& calculator) {
        calculator.put_spatial_reference(reference);
        calculator.set_source_unit(source_unit);
        calculator.set_output_unit(output_unit);
        calculator.run(tracker);
    };
    if (feature_class->ShapeType() == esriGeometryPolygon) {
        AreaCalculator calculator(input, gputils::has_selection(input));
        // The area calculator also yields perimeters; only that field name is set, and no area
        // field is asked for.
        calculator.perimeter_field_name = name;
        measure(calculator);
    } else {
        LengthCalculator calculator(input, gputils::has_selection(input));
        calculator.length_field_name = name;
        measure(calculator);
    }
    // Not reached if measuring throws, so the changes are kept only after a full run.
    in_place.keep();
}
