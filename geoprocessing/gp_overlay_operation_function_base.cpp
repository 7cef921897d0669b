#include "geoprocessing/gp_overlay_operation_function_base.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_not_available.h"

GpOverlayOperationFunctionBase::GpOverlayOperationFunctionBase()
    : overlay_features_(L"overlay_features", velkor::load_string(12528), esriGPParameterTypeRequired)
{
    overlay_features_.add_geometry_type(esriGeometryPolygon);
    out_feature_class_.add_same_as_input(overlay_features_);
}

// The overlays run on the converters of the geometry subsystem, which this
// build does not hold yet.
void GpOverlayOperationFunctionBase::execute(vp_type&, velkor::ProgressTracker&)
{
    gputils::throw_not_available(Name());
}
