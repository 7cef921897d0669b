#pragma once
// Identity: each input feature split by the identity polygons, with the
// input's and the identity layer's fields the user picks.
#include "geoprocessing/gp_fields.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_overlay_operation_function_base.h"
#include "geoprocessing/gp_string.h"

class GpIdentityFunction : public GpFunction<GpIdentityFunction, GpOverlayOperationFunctionBase> {
public:
    static const gp_tool_descriptor descriptor;

    GpIdentityFunction();

protected:
    MessageIds message_ids() const override;
    // An object id, the input's shape, the chosen input fields, the source
    // id field, the chosen identity fields and the identity id field; names
    // the workspace keeps for itself get "IN_" or "OV_" before them.
    IFieldsPtr make_output_fields(vp_type& vp, const Sources& sources, IDatasetName* output,
                                  FieldSources& field_sources) override;
    void convert(vp_type& vp, velkor::ProgressTracker& tracker, const Sources& sources, IFeatureClass* output,
                 IFields* fixed, const FieldSources& field_sources) override;

private:
    // Each field list is emptied when its table changed since the last pass.
    void clear_source_fields(vp_type& vp);
    void clear_identity_fields(vp_type& vp);

    gputils::GpFields source_fields_;
    gputils::GpString source_id_field_;
    gputils::GpFields identity_fields_;
    gputils::GpString identity_id_field_;
};
