#pragma once
// Convert Features to Centroids: one point per feature, at the point of the
// shape the user picks among those its geometry type has.
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_one2one_function_base.h"

class GpFeatures2CentroidsFunction : public GpFunction<GpFeatures2CentroidsFunction, GpOne2OneFunctionBase> {
public:
    enum SourcePointType { CENTER_POINT = 0, FROM_POINT = 1, TO_POINT = 2, LABEL_POINT = 3 };
    static const gputils::EnumParamItemDef<SourcePointType> sourcePointParam_Items[];
    static const gp_tool_descriptor descriptor;

    GpFeatures2CentroidsFunction();
    // One point per feature, by a calculated shape: the chosen point of the
    // input's shape.
    void run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input, IFeatureClass* output,
                        const std::vector<int>& field_sources, const std::wstring& id_field_name) override;

private:
    // Offers the points the input's geometry type has.
    void offer_source_points(vp_type& vp);

    gputils::GpConstrainedEnum<SourcePointType> source_point_;
};
