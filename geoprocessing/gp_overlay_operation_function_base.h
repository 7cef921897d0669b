#pragma once
// The overlay tools: the input's features against the polygons of a second
// layer, into a new feature class. The family reads the datasets, creates
// and guards the output and describes it; each tool builds its fields and
// runs its conversion.
#include <vector>

#include "geoprocessing/gp_convert_features_function_base.h"
#include "platform/geodatabase/name.h"

class GpOverlayOperationFunctionBase : public GpConvertFeaturesFunctionBase {
public:
    // The datasets of one pass; the overlay's may be missing while
    // describing the output.
    struct Sources {
        ITablePtr input;
        IFieldsPtr input_fields;
        ITablePtr overlay;
        IFieldsPtr overlay_fields;
    };
    // Per output field: the input field and the overlay field it copies (-1
    // for none), and the position of the field that receives the input's
    // object ids (-1 for none).
    struct FieldSources {
        std::vector<int> input;
        std::vector<int> overlay;
        long source_id_position = -1;
        // Input fields whose names the output keeps for its own.
        std::vector<std::wstring> left_out;
    };
    // The string ids of one tool's failures, in the order they can happen.
    struct MessageIds {
        unsigned invalid_value;
        unsigned invalid_feature_class;
        unsigned invalid_table;
        unsigned invalid_fields;
        unsigned invalid_overlay_table;
        unsigned invalid_overlay_fields;
        unsigned invalid_output_value;
        unsigned invalid_output_name;
    };

    void update_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

protected:
    GpOverlayOperationFunctionBase();

    virtual MessageIds message_ids() const = 0;
    // Erase Features reads the erase polygons in its conversion only.
    virtual bool reads_overlay_table() const { return true; }
    virtual IFieldsPtr make_output_fields(vp_type& vp, const Sources& sources, IDatasetName* output,
                                          FieldSources& field_sources) = 0;
    // `fields` are the created class's fields matched to the requested
    // ones, `field_sources` per created field; `fixed` the requested fields
    // as the field checker named them.
    virtual void convert(vp_type& vp, velkor::ProgressTracker& tracker, const Sources& sources, IFeatureClass* output,
                         IFields* fixed, const FieldSources& field_sources) = 0;

    gputils::GpInputFeatureClass overlay_features_;
};

// The output fields of the tools that copy the input's schema: an object
// id, the input's shape and every input attribute the workspace can take.
// `input_sources` gets the input field of each, `overlay_sources` the field
// of the same name in `overlay_fields` (may be null).
IFieldsPtr make_input_copy_fields(IFields* input_fields, IFields* overlay_fields, IDatasetName* output,
                                  GpOverlayOperationFunctionBase::FieldSources& field_sources);
