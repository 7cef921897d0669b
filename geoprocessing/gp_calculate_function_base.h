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
#include "platform/geometry/units.h"

class GpCalculateFunctionBase : public GpFunctionBase {
public:
    void validate_values(vp_type& vp) override;
    void update_values(vp_type& vp) override;

protected:
    GpCalculateFunctionBase();
    // The chosen output reference while projecting, else the input's; a
    // parameter counts only while it has no error.
    ISpatialReferencePtr effective_spatial_reference(vp_type& vp);
    // The same at execution, when every check has passed.
    ISpatialReferencePtr execution_spatial_reference(vp_type& vp, IFeatureClass* feature_class);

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

// The units of a measure in the esriUnits `code`: the output unit, and the
// source unit of the coordinates measured. A linear unit needs a projected
// system; an angular one measures in the geographic system of a projection
// (`reference` is replaced by it). False when the code's unit does not suit
// the system; true, with no units, for a code without a unit.
bool choose_units(int code, ISpatialReferencePtr& reference, IUnitPtr& source_unit, IUnitPtr& output_unit);
