/*
 * Converts multipoints, lines and polygons to points by copying attributes and computing the
 * output shape with an expression. During validation, offer_source_points fits the choice of point
 * to the input's geometry type. At execution, run_conversion turns the field sources into one rule
 * per entry, replaces the shape field's rule with the chosen point function, and lets
 * TableRestructurer write the rows.
 */
#include "geoprocessing/gp_features2centroids_function.h"

#include "core/exception.h"
#include "core/field_utils.h"
#include "geoprocessing/gp_converter_input.h"
#include "operations/expression/parse_expression.h"
#include "operations/table_restructurer.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpFeatures2CentroidsFunction::descriptor{
    L"Features2Centroids", res::str::features2centroids_tool_title, res::str::features2centroids_tool_description,
    res::str::category_feature_conversions, 30019};

// The entry with null text ends the table; the loops in GpEnum stop there, so new choices must go
// before it.
const gputils::EnumParamItemDef<GpFeatures2CentroidsFunction::SourcePointType>
    GpFeatures2CentroidsFunction::sourcePointParam_Items[] = {
        {L"CENTER_POINT", CENTER_POINT}, {L"FROM_POINT", FROM_POINT}, {L"TO_POINT", TO_POINT},
        {L"LABEL_POINT", LABEL_POINT},   {nullptr, CENTER_POINT},
};

namespace {

const gp_tool_registrar registrar(GpFeatures2CentroidsFunction::descriptor,
                                  create_gp_tool<GpFeatures2CentroidsFunction>);

}  // namespace

GpFeatures2CentroidsFunction::GpFeatures2CentroidsFunction()
    : source_point_(L"source_point", velkor::load_string(res::str::source_point_type), esriGPParameterTypeOptional,
                    sourcePointParam_Items, CENTER_POINT)
{
    in_features_.add_geometry_type(esriGeometryMultipoint);
    in_features_.add_geometry_type(esriGeometryPolyline);
    in_features_.add_geometry_type(esriGeometryPolygon);
    // The offered list starts empty in a constrained choice, so the default is added here for any
    // domain built before the first validation.
    source_point_.offer(CENTER_POINT);
    source_point_.set_pre_validation_action(
        std::make_unique<gputils::GpParameterMemFunAction<GpFeatures2CentroidsFunction>>(
            this, &GpFeatures2CentroidsFunction::offer_source_points));
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(source_point_);
}

void GpFeatures2CentroidsFunction::run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input,
                                                  IFeatureClass* output, const std::vector<int>& field_sources,
                                                  const std::wstring&)
{
    // Rules are indexed by output field position: the entry at position i holds the input column
    // that feeds output field i.
    std::vector<TableRestructurer::FieldRule> rules;
    for (int source : field_sources)
        rules.emplace_back(source);
    if (!input)
        throw velkor::exception(velkor::load_string(res::str::invalid_source_table));
    IFieldsPtr input_fields = input->Fields();
    if (!input_fields)
        throw velkor::exception(velkor::load_string(res::str::invalid_source_fields));
    IFieldsPtr output_fields = output ? output->Fields() : nullptr;
    if (!output_fields)
        throw velkor::exception(velkor::load_string(res::str::invalid_output_fields));
    const long shape = utils::find_field_by_type(output_fields, esriFieldTypeGeometry);
    // The shape position is used as an index into rules below, so a missing geometry field or a
    // source list too short to reach it must stop the run here.
    if (shape < 0 || shape >= static_cast<long>(rules.size()))
        throw velkor::exception(velkor::load_string(res::str::invalid_output_shape_field));

    // Stays in force for CENTER_POINT, which is also what get_enum returns for an empty value or
    // an unknown keyword.
    const wchar_t* function = L"Centroid";
    switch (source_point_.get_enum(vp)) {
    case FROM_POINT: function = L"FromPoint"; break;
    case TO_POINT: function = L"ToPoint"; break;
    case LABEL_POINT: function = L"LabelPoint"; break;
    case CENTER_POINT: break;
    }
    IFeatureClassPtr input_class = com::query<IFeatureClass>(input);
    const std::wstring shape_name = input_class
        ? input_class->ShapeFieldName()
        : input_fields->Field(utils::find_field_by_type(input_fields, esriFieldTypeGeometry))->Name();
    TableRestructurer::FieldRule& shape_rule = rules[static_cast<std::size_t>(shape)];
    // With -1 the rule names no input column, and the shape comes from the expression instead of a
    // copy.
    shape_rule.source_index = -1;
    // For a shape field named Shape and the choice FROM_POINT, the text parsed is
    // FromPoint([Shape]). The brackets mark a field name, which is resolved against the input's
    // fields.
    shape_rule.value_source.reset(parse_expression(std::wstring(function) + L"([" + shape_name + L"])", input_fields));

    const ConverterInput source = gputils::converter_input(vp, in_features_);
    TableRestructurer restructurer(source, gputils::has_selection(source), nullptr);
    restructurer.set_output_table(ITablePtr(com::query<ITable>(output)));
    // Moving empties the local rules, and shape_rule refers into them, so every change to a rule
    // has to come before this.
    restructurer.rules = std::move(rules);
    restructurer.refuse_non_finite_shapes = true;
    restructurer.count_rows_without_shape = true;
    restructurer.run(tracker);
}

void GpFeatures2CentroidsFunction::offer_source_points(vp_type& vp)
{
    // This runs before each validation, so the list is rebuilt from nothing; otherwise choices
    // would pile up. Changing the input from lines to polygons turns CENTER_POINT, FROM_POINT,
    // TO_POINT into CENTER_POINT, LABEL_POINT.
    source_point_.clear_offered();
    source_point_.offer(CENTER_POINT);
    // Without a value or a feature class that opens, and for multipoints, CENTER_POINT remains the
    // only choice.
    if (in_features_.has_value(vp))
        if (IFeatureClassPtr input = in_features_.get_feature_class(vp)) {
            if (input->ShapeType() == esriGeometryPolyline) {
                source_point_.offer(FROM_POINT);
                source_point_.offer(TO_POINT);
            } else if (input->ShapeType() == esriGeometryPolygon) {
                source_point_.offer(LABEL_POINT);
            }
        }
    // The offers above change only this object's list; the parameter shows them once its domain is
    // replaced, so this runs on every path.
    source_point_.rebuild_domain(vp);
}
