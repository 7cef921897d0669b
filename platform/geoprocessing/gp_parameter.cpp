/*
 * Stores what describes a tool parameter together with its current value, each setter assigning
 * what it is given without checking it against the other fields. The one link between fields is
 * the validated flag, which falls when the value is replaced and is otherwise set from outside.
 * Pointers are shared with the caller, not cloned.
 */
#include "platform/geoprocessing/gp_parameter.h"

namespace gp {
namespace {

class GPParameter final : public com::Object<IGPParameterEdit> {
public:
    std::wstring Name() const override { return name_; }
    std::wstring DisplayName() const override { return display_name_; }
    esriGPParameterDirection Direction() const override { return direction_; }
    esriGPParameterType ParameterType() const override { return type_; }
    std::wstring Category() const override { return category_; }
    IGPDataTypePtr DataType() const override { return data_type_; }
    IGPDomainPtr Domain() const override { return domain_; }
    IGPValuePtr Value() const override { return value_; }
    std::vector<std::wstring> Dependencies() const override { return dependencies_; }
    bool Enabled() const override { return enabled_; }
    IUIDPtr ControlCLSID() const override { return control_; }
    bool HasBeenValidated() const override { return validated_; }

    void put_Name(const std::wstring& name) override { name_ = name; }
    void put_DisplayName(const std::wstring& name) override { display_name_ = name; }
    void put_Direction(esriGPParameterDirection direction) override { direction_ = direction; }
    void put_ParameterType(esriGPParameterType type) override { type_ = type; }
    void put_Category(const std::wstring& category) override { category_ = category; }
    // A new type or domain leaves the value and the validated flag alone.
    void putref_DataType(IGPDataType* type) override { data_type_ = type; }
    void putref_Domain(IGPDomain* domain) override { domain_ = domain; }
    // The flag falls even when the same object is set again. A value edited through the pointer
    // from Value() does not pass here, so such an edit needs put_HasBeenValidated(false) to count
    // as a change.
    void putref_Value(IGPValue* value) override
    {
        value_ = value;
        validated_ = false;
    }
    void put_Dependencies(const std::vector<std::wstring>& keywords) override { dependencies_ = keywords; }
    void put_Enabled(bool enabled) override { enabled_ = enabled; }
    void putref_ControlCLSID(IUID* control) override { control_ = control; }
    // To mark a new value as validated, call this after putref_Value, which would clear the flag
    // again.
    void put_HasBeenValidated(bool validated) override { validated_ = validated; }

private:
    std::wstring name_;
    std::wstring display_name_;
    // A new parameter starts as a required input.
    esriGPParameterDirection direction_ = esriGPParameterDirectionInput;
    esriGPParameterType type_ = esriGPParameterTypeRequired;
    std::wstring category_;
    IGPDataTypePtr data_type_;
    IGPDomainPtr domain_;
    IGPValuePtr value_;
    std::vector<std::wstring> dependencies_;
    bool enabled_ = true;
    IUIDPtr control_;
    bool validated_ = false;
};

}  // namespace

IGPParameterEditPtr new_parameter()
{
    return com::make<GPParameter>();
}

}  // namespace gp
