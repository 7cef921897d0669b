#pragma once
// Calculate Area: the area of polygons, also in acres or hectares.
#include "geoprocessing/gp_calculate_function_base.h"
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"

class GpCalculateAreaFunction : public GpFunction<GpCalculateAreaFunction, GpCalculateFunctionBase> {
public:
    static const gputils::EnumParamItemDef<int> measureSquareUnitsParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpCalculateAreaFunction();
    // The area in the chosen unit (acres and hectares of a projected
    // system), in the data's own units without a choice.
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

private:
    void offer_units(vp_type& vp);

    gputils::GpConstrainedEnum<int> output_units_;
};
