#pragma once
// Update Polygon Layer: the input features minus the update polygons, then the update polygons.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_overlay_operation_function_base.h"

class GpUpdatePolygonFeaturesFunction
    : public GpFunction<GpUpdatePolygonFeaturesFunction, GpOverlayOperationFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpUpdatePolygonFeaturesFunction();

protected:
    MessageIds message_ids() const override;
    IFieldsPtr make_output_fields(vp_type& vp, const Sources& sources, IDatasetName* output,
                                  FieldSources& field_sources) override;
    // The input minus the update polygons, then the update polygons with
    // the fields they share with the input.
    void convert(vp_type& vp, velkor::ProgressTracker& tracker, const Sources& sources, IFeatureClass* output,
                 IFields* fixed, const FieldSources& field_sources) override;
};
