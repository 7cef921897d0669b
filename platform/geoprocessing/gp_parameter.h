#pragma once
// A tool's parameter as the geoprocessor shows and fills it.
#include <string>
#include <vector>

#include "platform/com/uid.h"
#include "platform/geoprocessing/gp_value.h"

enum esriGPParameterDirection {
    esriGPParameterDirectionInput = 0,
    esriGPParameterDirectionOutput = 1,
};

enum esriGPParameterType {
    esriGPParameterTypeRequired = 0,
    esriGPParameterTypeOptional = 1,
    esriGPParameterTypeDerived = 2,
};

VK_INTERFACE(IGPParameter);
VK_INTERFACE(IGPParameterEdit);

class IGPParameter : public virtual IUnknown {
public:
    // The keyword ("in_features").
    virtual std::wstring Name() const = 0;
    // The caption ("Input Features").
    virtual std::wstring DisplayName() const = 0;
    virtual esriGPParameterDirection Direction() const = 0;
    virtual esriGPParameterType ParameterType() const = 0;
    virtual std::wstring Category() const = 0;
    virtual IGPDataTypePtr DataType() const = 0;
    virtual IGPDomainPtr Domain() const = 0;
    virtual IGPValuePtr Value() const = 0;
    // Keywords of the parameters this one depends on.
    virtual std::vector<std::wstring> Dependencies() const = 0;
    virtual bool Enabled() const = 0;
    // The control the dialog shows the parameter with; null for the
    // data type's own.
    virtual IUIDPtr ControlCLSID() const = 0;
    // True when the value has not changed since the last validation.
    virtual bool HasBeenValidated() const = 0;
};

class IGPParameterEdit : public virtual IGPParameter {
public:
    virtual void put_Name(const std::wstring& name) = 0;
    virtual void put_DisplayName(const std::wstring& name) = 0;
    virtual void put_Direction(esriGPParameterDirection direction) = 0;
    virtual void put_ParameterType(esriGPParameterType type) = 0;
    virtual void put_Category(const std::wstring& category) = 0;
    virtual void putref_DataType(IGPDataType* type) = 0;
    virtual void putref_Domain(IGPDomain* domain) = 0;
    // Replaces the value and clears the validated flag.
    virtual void putref_Value(IGPValue* value) = 0;
    virtual void put_Dependencies(const std::vector<std::wstring>& keywords) = 0;
    virtual void put_Enabled(bool enabled) = 0;
    virtual void putref_ControlCLSID(IUID* control) = 0;
    virtual void put_HasBeenValidated(bool validated) = 0;
};

namespace gp {

// Enabled, without data type, domain or value.
IGPParameterEditPtr new_parameter();

}  // namespace gp
