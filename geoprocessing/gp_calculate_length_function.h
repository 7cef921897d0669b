#pragma once
// Calculate Length: the length of polylines or the perimeter of polygons.
#include "geoprocessing/gp_calculate_function_base.h"
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"
#include "platform/geometry/units.h"

class GpCalculateLengthFunction : public GpFunction<GpCalculateLengthFunction, GpCalculateFunctionBase> {
public:
    static const gputils::EnumParamItemDef<esriUnits> measureUnitsParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpCalculateLengthFunction();
    // Lengths of polylines, perimeters of polygons, in the chosen unit.
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

private:
    void offer_units(vp_type& vp);

    gputils::GpConstrainedEnum<esriUnits> output_units_;
};
