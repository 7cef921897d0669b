#pragma once
// Calculate Area and Calculate Length: a measure of every input feature in
// a unit the user picks, written into a field of the input itself.
#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_coordinate_system.h"
#include "geoprocessing/gp_custom_parameter_def.h"
#include "geoprocessing/gp_function_base.h"
#include "geoprocessing/gp_input_feature_class.h"
#include "geoprocessing/gp_out_field_name.h"
#include "platform/geometry/fwd.h"

class GpCalculateFunctionBase : public GpFunctionBase {
public:
    void validate_values(vp_type& vp) override;
    void update_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

protected:
    GpCalculateFunctionBase();
    // The chosen output reference while projecting, else the input's; a
    // parameter counts only while it has no error.
    ISpatialReferencePtr effective_spatial_reference(vp_type& vp);

    gputils::GpInputFeatureClass in_features_;
    gputils::GpOutFieldName out_field_;
    gputils::GpBoolean project_data_;
    gputils::GpCoordinateSystem out_spatial_reference_;
    gputils::GpCustomParameterDef out_features_;
};

// The units offered for a spatial reference, in the order shown: the
// unknown unit without a defined system, the linear ones (with acres and
// hectares for areas) for a projection, decimal degrees otherwise.
enum class MeasureKind { area, length };
std::vector<int> offered_measure_units(ISpatialReference* spatial_reference, MeasureKind kind);
