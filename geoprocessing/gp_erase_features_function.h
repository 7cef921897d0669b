#pragma once
// Erase Features: the input features minus the area of the erase polygons.
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_overlay_operation_function_base.h"

class GpEraseFeaturesFunction : public GpFunction<GpEraseFeaturesFunction, GpOverlayOperationFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpEraseFeaturesFunction();

protected:
    MessageIds message_ids() const override;
    bool reads_overlay_table() const override { return false; }
    IFieldsPtr make_output_fields(vp_type& vp, const Sources& sources, IDatasetName* output,
                                  FieldSources& field_sources) override;
    // The input's features minus the union of the erase polygons.
    void convert(vp_type& vp, velkor::ProgressTracker& tracker, const Sources& sources, IFeatureClass* output,
                 IFields* fixed, const FieldSources& field_sources) override;
};
