#pragma once
// Tools and the factories that make them, as the geoprocessor sees them.
#include <string>

#include "platform/com/track_cancel.h"
#include "platform/com/uid.h"
#include "platform/com/variant.h"
#include "platform/geoprocessing/array.h"
#include "platform/geoprocessing/gp_environment.h"
#include "platform/geoprocessing/gp_message.h"

VK_INTERFACE(IGPFunction);
VK_INTERFACE(IGPFunctionFactory);
VK_INTERFACE(IGPName);
VK_INTERFACE(IGPFunctionName);
VK_INTERFACE(IEnumGPName);

// Component category of function factories.
inline const GUID CATID_GPFunctionFactories = com::guid_literal("{FD939A4A-955D-4094-B440-77083E410F41}");

class IGPFunction : public virtual IUnknown {
public:
    // The tool's exact name ("VelkorPro_Identity").
    virtual std::wstring Name() = 0;
    virtual std::wstring DisplayName() = 0;
    // The parameters (IGPParameter), each a new object with its default
    // value; the geoprocessor fills them and hands them back as `values`.
    virtual IArrayPtr ParameterInfo() = 0;
    virtual IUIDPtr DialogCLSID() = 0;
    virtual IGPFunctionNamePtr FullName() = 0;
    virtual std::wstring HelpFile() = 0;
    virtual long HelpContext() = 0;
    virtual std::wstring MetadataFile() = 0;
    virtual VARIANT GetRenderer(IUnknown* parameter) = 0;

    // The geoprocessor's boundary: these answer with HRESULTs and never
    // throw. Validate gives one message per parameter.
    virtual HRESULT Validate(IArray* values, bool update_values, IGPEnvironmentManager* environment,
                             IGPMessagesPtr& messages) = 0;
    // Runs the tool; failures end as messages. Succeeds only when the tool
    // ran to its end.
    virtual HRESULT Execute(IArray* values, ITrackCancel* track_cancel, IGPEnvironmentManager* environment,
                            IGPMessages* messages) = 0;
};

class IGPName : public virtual IUnknown {
public:
    virtual IGPFunctionFactoryPtr Factory() const = 0;
    virtual void putref_Factory(IGPFunctionFactory* factory) = 0;
    virtual std::wstring Name() const = 0;
    virtual void put_Name(const std::wstring& name) = 0;
    virtual std::wstring DisplayName() const = 0;
    virtual void put_DisplayName(const std::wstring& name) = 0;
    virtual std::wstring Category() const = 0;
    virtual void put_Category(const std::wstring& category) = 0;
    virtual std::wstring Description() const = 0;
    virtual void put_Description(const std::wstring& description) = 0;
};
VK_SMARTPTR(IGPName);

class IGPFunctionName : public virtual IGPName {
public:
    virtual long MinimumProduct() const = 0;
    virtual void put_MinimumProduct(long product) = 0;
    virtual long HelpContext() const = 0;
    virtual void put_HelpContext(long context) = 0;
    virtual std::wstring HelpFile() const = 0;
    virtual void put_HelpFile(const std::wstring& file) = 0;
};

class IEnumGPName : public virtual IUnknown {
public:
    // The next name, null at the end.
    virtual IGPNamePtr Next() = 0;
    virtual void Reset() = 0;
};

class IGPFunctionFactory : public virtual IUnknown {
public:
    virtual IUIDPtr CLSID() = 0;
    virtual std::wstring Name() = 0;
    virtual std::wstring Alias() = 0;
    // The tool of that exact name (letter case counts); _com_error E_FAIL
    // for a name the factory does not know.
    virtual IGPFunctionPtr GetFunction(const std::wstring& name) = 0;
    virtual IGPNamePtr GetFunctionName(const std::wstring& name) = 0;
    virtual IEnumGPNamePtr GetFunctionNames() = 0;
    // Environments of its own; null for none.
    virtual IUnknownPtr GetFunctionEnvironments() = 0;
};

namespace gp {

IGPFunctionNamePtr new_function_name();
// An enumeration over the names of the array (IGPName elements), in order.
IEnumGPNamePtr new_enum_gp_name(IArray* names);

}  // namespace gp
