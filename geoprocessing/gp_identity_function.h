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

private:
    // Each field list is emptied when its table changed since the last pass.
    void clear_source_fields(vp_type& vp);
    void clear_identity_fields(vp_type& vp);

    gputils::GpFields source_fields_;
    gputils::GpString source_id_field_;
    gputils::GpFields identity_fields_;
    gputils::GpString identity_id_field_;
};
