/*
 * Replaces the parts of the input that lie under the update polygons with those polygons, as an
 * overlay tool. The base class supplies the parameters and calls the overrides here for message
 * ids, output fields and the conversion. The field sources filled in by make_output_fields come
 * back in convert, where they become the copy rules of two passes. Both passes write to the same
 * output table, first the erased input and then the update polygons.
 */
#include "geoprocessing/gp_update_polygon_features_function.h"

#include "geoprocessing/gp_converter_input.h"
#include "operations/shape/erase_table_restructurer.h"
#include "operations/shape/update_polygon_layer.h"
#include "platform/geometry/igeometry.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpUpdatePolygonFeaturesFunction::descriptor{
    L"UpdatePolygonFeatures", res::str::update_polygon_features_tool_title,
    res::str::update_polygon_features_tool_description, res::str::category_overlay_operations, 30012};

namespace {

const gp_tool_registrar registrar(GpUpdatePolygonFeaturesFunction::descriptor,
                                  create_gp_tool<GpUpdatePolygonFeaturesFunction>);

}  // namespace

GpUpdatePolygonFeaturesFunction::GpUpdatePolygonFeaturesFunction()
{
    // The overlay parameter comes from the base class, so its name and label are replaced here,
    // before the parameter is added.
    overlay_features_.set_name(L"update_features");
    overlay_features_.set_display_name(velkor::load_string(res::str::update_features));
    // The call order fixes the parameter positions: input, update features, output.
    add_parameter(in_features_);
    add_parameter(overlay_features_);
    add_parameter(out_feature_class_);
}

GpOverlayOperationFunctionBase::MessageIds GpUpdatePolygonFeaturesFunction::message_ids() const
{
    // The ids are matched by position, so an entry that is moved or left out shifts the message of
    // every later case.
    return {res::str::update_polygon_features_invalid_parameter_value,
            res::str::update_polygon_features_invalid_source_featureclass,
            res::str::update_polygon_features_invalid_source_table,
            res::str::update_polygon_features_invalid_source_fields,
            15950,
            15951,
            res::str::update_polygon_features_invalid_output_feature_class,
            15953};
}

IFieldsPtr GpUpdatePolygonFeaturesFunction::make_output_fields(vp_type&, const Sources& sources, IDatasetName* output,
                                                               FieldSources& field_sources)
{
    // Fills field_sources as well as returning the fields; convert needs both of its halves, input
    // and overlay.
    return make_input_copy_fields(sources.input_fields, sources.overlay_fields, output, field_sources);
}

void GpUpdatePolygonFeaturesFunction::convert(vp_type& vp, velkor::ProgressTracker& tracker, const Sources&,
                                              IFeatureClass* output, IFields*, const FieldSources& field_sources)
{
    // Each input wrapper is used for its selection as well as its data, so update and input can be
    // limited independently.
    const ConverterInput update = gputils::converter_input(vp, overlay_features_);
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    const ITablePtr table = com::query<ITable>(output);
    // The erase parts and the append pass below take the same update input and the same selection
    // flag. They have to agree: if one used all polygons and the other only the selected ones,
    // areas would be erased and not refilled, or covered twice.
    EraseTableRestructurer erase_pass(
        input, EraseTableRestructurer::build_erase_parts(update, gputils::has_selection(update), nullptr),
        gputils::has_selection(input), nullptr);
    erase_pass.set_output_table(table);
    // Input rows take their values by the input half of the field sources; the append pass uses
    // the overlay half, since the same output field can sit at another index in each source.
    erase_pass.rules = TableRestructurer::copy_rules(field_sources.input);
    TableRestructurer append_pass(update, gputils::has_selection(update), nullptr);
    append_pass.set_output_table(table);
    append_pass.rules = TableRestructurer::copy_rules(field_sources.overlay);
    // The passes are handed over in the order erase, append, with one tracker for both.
    utils::run_update_polygon_layer(erase_pass, append_pass, tracker);
}
