#pragma once
// Parameters that name a dataset, file or folder: an input must exist (and
// may have to be free of an edit session); an output must have a valid
// name, may replace an existing dataset only when allowed, and must differ
// from the tool's inputs.
#include <vector>

#include "geoprocessing/gp_parameter_def.h"

namespace gputils {

class GpDatasetBase : public GpParameterDef {
public:
    using GpParameterDef::GpParameterDef;

    void set_warn_if_exists(bool value) { warn_if_exists_ = value; }
    void set_allow_existing(bool value) { allow_existing_ = value; }
    void set_check_being_edited(bool value) { check_being_edited_ = value; }
    void add_same_as_input(GpParameterDef& input) { same_as_input_.push_back(&input); }

    // The dataset check.
    void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message) override;
    virtual bool is_being_edited(GpFunctionValidationParameters& vp);

    // Compares canonical paths with the listed inputs that have a value
    // and no error.
    void check_not_same_as_input(GpFunctionValidationParameters& vp, IGPMessage* message);

    // The table or feature class decoded from the value; null when empty.
    ITablePtr get_table_view(GpFunctionValidationParameters& vp);
    IFeatureClassPtr get_feature_layer(GpFunctionValidationParameters& vp);

protected:
    void check_dataset(GpFunctionValidationParameters& vp, IGPMessage* message);

private:
    bool warn_if_exists_ = true;
    bool allow_existing_ = false;
    std::vector<GpParameterDef*> same_as_input_;
    bool check_being_edited_ = false;
};

// Whether the workspace of a dataset is in an edit session.
bool is_dataset_being_edited(IUnknown* dataset);
// The error for an input that was not found: "does not exist", or why it
// does not open when its files are there.
std::wstring missing_input_message(IGPValue* value, const std::wstring& text);

}  // namespace gputils
