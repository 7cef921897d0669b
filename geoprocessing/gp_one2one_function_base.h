#pragma once
// Tools that write output features derived from input features: the shared
// execution (checks, output fields, creation, conversion, clean-up) and the
// output's schema published while the geoprocessor updates values.
#include <string>
#include <vector>

#include "geoprocessing/gp_convert_features_function_base.h"
#include "platform/geodatabase/name.h"
#include "platform/geometry/geometry_type.h"

class GpOne2OneFunctionBase : public GpConvertFeaturesFunctionBase {
public:
    void update_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

    virtual esriGeometryType output_shape_type(esriGeometryType input_shape_type);
    // Empty: the output gets no ID field.
    virtual std::wstring id_field_name(vp_type& vp);
    // The OID for the output's workspace, the input's shape field with the
    // output shape type, the input's attribute fields, then the ID field.
    // `field_mapping` gets per output field the input field it copies (-1
    // for none), `id_index` the ID field's position (-1 without one). Null
    // without input fields.
    virtual IFieldsPtr make_output_fields(IFields* input_fields, esriGeometryType input_shape_type,
                                          const std::wstring& id_field_name, IDatasetName* output,
                                          std::vector<int>& field_mapping, int& id_index);
    // Writes the output features. `field_sources` has one input field index
    // (or -1) per field of the created class.
    virtual void run_conversion(vp_type& vp, velkor::ProgressTracker& tracker, ITable* input, IFeatureClass* output,
                                const std::vector<int>& field_sources, const std::wstring& id_field_name) = 0;
};
