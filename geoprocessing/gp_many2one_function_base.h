#pragma once
// The grouping tools: one output feature per group of equal values of an
// optional field, as a hull or as one polygon or polyline. The output has an
// object id, the shape and a copy of the group field.
#include <utility>
#include <vector>

#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_convert_features_function_base.h"
#include "geoprocessing/gp_field.h"
#include "geoprocessing/gp_measure_unit.h"
#include "operations/converter_input.h"
#include "platform/geodatabase/name.h"

class GpMany2OneFunctionBase : public GpConvertFeaturesFunctionBase {
public:
    // Per output field: an aggregate function code (0 none, 1 first value)
    // and the input field it reads (-1 for none).
    using FieldMap = std::vector<std::pair<int, int>>;

    // Describes the output's fields before it exists.
    void update_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

    virtual esriGeometryType output_geometry_type();
    // 1 one shape per group, 2 convex hull, 3 detailed hull.
    int geometry_mode(vp_type& vp);
    // The buffer size in the units of the spatial reference; 0.0 without one.
    double buffer_distance(vp_type& vp, ISpatialReference* spatial_reference);

protected:
    GpMany2OneFunctionBase();

    // Whether the vertices follow an order field, and that field's index in
    // the input (-1 for none).
    virtual bool ordered(vp_type& vp);
    virtual long order_field_index(vp_type& vp, IFields* input_fields);

    gputils::GpField group_by_field_;
    gputils::GpBoolean detailed_hull_;
    gputils::GpMeasureUnit buffer_size_;

private:
    long group_field_index(vp_type& vp, IFields* input_fields);
    IFieldsPtr make_output_fields(IFields* input_fields, long group_index, IDatasetName* output, FieldMap& map);
    void aggregate(velkor::ProgressTracker& tracker, const ConverterInput& input, IFeatureClass* output,
                   long group_index, bool ordered, long order_index, int mode, double distance, const FieldMap& map);
};
