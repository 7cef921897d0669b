#pragma once
// One parameter of a tool: its keyword, caption, kind and constraints. It
// builds the parameter object the geoprocessor shows, checks the value it
// is given into the parameter's message, and gives the tool the value.
#include <memory>
#include <string>
#include <vector>

#include "geoprocessing/gp_parameter_action.h"
#include "geoprocessing/gp_validation_parameters.h"
#include "platform/geodatabase/table.h"
#include "platform/geoprocessing/gp_parameter.h"

namespace gputils {

class GpParameterList;

class GpParameterDef {
public:
    GpParameterDef(std::wstring name, std::wstring display_name, esriGPParameterType type,
                   esriGPParameterDirection direction);
    virtual ~GpParameterDef();
    GpParameterDef(const GpParameterDef&) = delete;
    GpParameterDef& operator=(const GpParameterDef&) = delete;

    // The parameter object with data type, domain, dependencies and default.
    virtual IGPParameterPtr make_parameter();
    // The kind's check of a value that is not empty.
    virtual void validate_value(GpFunctionValidationParameters& vp, IGPMessage* message);
    virtual IGPDataTypePtr member_data_type();
    virtual IGPDataTypePtr create_data_type() = 0;
    virtual IUIDPtr control_clsid();
    virtual IGPDomainPtr create_domain();
    virtual IGPValuePtr create_default_value();
    virtual bool skip_type_check();

    // Checks this parameter and writes its message.
    void validate(GpFunctionValidationParameters& vp);

    // The unpacked value at this index. An empty required value throws
    // velkor::exception "%1: Value is required"; an empty optional one is
    // returned as it is, a missing one as the default value.
    IGPValuePtr get_value(GpFunctionValidationParameters& vp);
    void set_value(GpFunctionValidationParameters& vp, IGPValue* value);
    bool has_value(GpFunctionValidationParameters& vp);
    void clear_value(GpFunctionValidationParameters& vp);
    IGPParameterPtr get_parameter(GpFunctionValidationParameters& vp);
    void set_enabled(GpFunctionValidationParameters& vp, bool enabled);
    // True when this parameter has a message and it is no error.
    bool is_message_ok(GpFunctionValidationParameters& vp);
    // The message of this parameter; null when there is none.
    IGPMessagePtr message(GpFunctionValidationParameters& vp);
    void set_error(GpFunctionValidationParameters& vp, const std::wstring& text, HRESULT code);
    void set_warning(GpFunctionValidationParameters& vp, const std::wstring& text);
    void clear_message(GpFunctionValidationParameters& vp);
    // "display name: text", error type with the code.
    void set_error(IGPMessage* message, const std::wstring& text, HRESULT code);
    // Only over a message below a warning.
    void set_warning(IGPMessage* message, const std::wstring& text);

    // The table or feature class the value names; null for an empty value.
    ITablePtr get_table(GpFunctionValidationParameters& vp);
    IFeatureClassPtr get_feature_class(GpFunctionValidationParameters& vp);

    const std::wstring& name() const { return name_; }
    void set_name(std::wstring name) { name_ = std::move(name); }
    const std::wstring& display_name() const { return display_name_; }
    void set_display_name(std::wstring name) { display_name_ = std::move(name); }
    esriGPParameterType parameter_type() const { return type_; }
    esriGPParameterDirection direction() const { return direction_; }
    const std::wstring& category() const { return category_; }
    void set_category(std::wstring category) { category_ = std::move(category); }
    const std::vector<std::wstring>& dependencies() const { return dependencies_; }
    void add_dependency(std::wstring keyword) { dependencies_.push_back(std::move(keyword)); }
    void set_pre_validation_action(std::unique_ptr<GpParameterValidateActionBase> action);
    void set_post_validation_action(std::unique_ptr<GpParameterValidateActionBase> action);

    const GpParameterList* owner() const { return owner_; }
    // -1 until registered.
    int index() const { return index_; }
    void registered(const GpParameterList* owner, int index);

private:
    void write_failure(IGPMessage* message);

    std::wstring name_;
    std::wstring display_name_;
    esriGPParameterType type_;
    esriGPParameterDirection direction_;
    std::wstring category_;
    std::vector<std::wstring> dependencies_;
    const GpParameterList* owner_ = nullptr;
    int index_ = -1;
    std::unique_ptr<GpParameterValidateActionBase> pre_validation_;
    std::unique_ptr<GpParameterValidateActionBase> post_validation_;
};

// Direction from the parameter type: output for derived, input otherwise.
class GpSimpleDirectionParameter : public GpParameterDef {
public:
    GpSimpleDirectionParameter(std::wstring name, std::wstring display_name, esriGPParameterType type)
        : GpParameterDef(std::move(name), std::move(display_name), type,
                         type == esriGPParameterTypeDerived ? esriGPParameterDirectionOutput
                                                            : esriGPParameterDirectionInput)
    {
    }
};

}  // namespace gputils
