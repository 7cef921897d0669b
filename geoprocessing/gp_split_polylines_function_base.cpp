/*
 * Runs the splitting converter for a derived tool, which supplies the method, its values and the
 * splitter through virtual calls. All values are handed over whatever the method, and the
 * converter starts once they are set.
 */
#include "geoprocessing/gp_split_polylines_function_base.h"

#include "geoprocessing/gp_converter_input.h"
#include "operations/shape/polyline_split_converter.h"
#include "platform/carto/itable_layer.h"

GpSplitPolylinesFunctionBase::GpSplitPolylinesFunctionBase()
{
    in_features_.add_geometry_type(esriGeometryPolyline);
}

esriGeometryType GpSplitPolylinesFunctionBase::output_shape_type(esriGeometryType)
{
    return esriGeometryPolyline;
}

// The tolerance is read as the tools do, but no split method of the
// converter uses one.
void GpSplitPolylinesFunctionBase::run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable*,
                                                  IFeatureClass* output, const std::vector<int>& field_sources,
                                                  const std::wstring& id_field_name)
{
    // The input is built from the parameter and not from the unnamed table argument, and it is
    // then asked for a selection.
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    PolylineSplitConverter converter(input, gputils::has_selection(input), nullptr);
    converter.source_id_field_name = id_field_name;
    converter.set_output_table(ITablePtr(com::query<ITable>(output)));
    converter.field_map.assign(field_sources.begin(), field_sources.end());
    converter.method = static_cast<PolylineSplitConverter::SplitMethod>(split_method(vp));
    converter.segment_length = split_interval(vp);
    converter.segment_count = static_cast<std::int32_t>(split_segment_count(vp));
    split_tolerance(vp);
    // A splitter that offers an attribute table is used as a layer; otherwise its feature class is
    // wrapped as a plain table. When no split layer is given and both calls return null,
    // splitter_layer keeps its initial state.
    if (IUnknownPtr splitter = split_layer(vp); com::query<IAttributeTable>(splitter.get()))
        converter.splitter_layer = ConverterInput::from_layer(splitter);
    else if (IFeatureClassPtr feature_class = split_layer_feature_class(vp))
        converter.splitter_layer = ConverterInput(ITablePtr(com::query<ITable>(feature_class.get())));
    converter.use_selected_splitter_features = split_use_selection(vp);
    converter.run(tracker);
}
