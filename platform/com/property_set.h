#pragma once
// Named VARIANT values, in the order their names were first set. Names are
// compared exactly. A property set saves itself into a stream.
#include <utility>
#include <vector>

#include "platform/com/persist_stream.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

class IPropertySet : public virtual IUnknown {
public:
    // Sets the value of a name, replacing an earlier one.
    virtual void SetProperty(const BSTR& name, const VARIANT& value) = 0;
    // The value of a name; a name never set raises _com_error
    // TYPE_E_ELEMENTNOTFOUND (a missing value is never made up).
    virtual VARIANT GetProperty(const BSTR& name) = 0;
    // All names with their values, in the order of first setting.
    virtual std::vector<std::pair<BSTR, VARIANT>> GetAllProperties() = 0;
};
VK_SMARTPTR(IPropertySet);

namespace com {

inline const CLSID CLSID_PropertySet = guid_literal("{588E5A11-D09B-11D1-AA7C-00C04FA33A15}");

class PropertySet final : public Object<IPropertySet, IPersistStream> {
public:
    void SetProperty(const BSTR& name, const VARIANT& value) override;
    VARIANT GetProperty(const BSTR& name) override;
    std::vector<std::pair<BSTR, VARIANT>> GetAllProperties() override;

    CLSID GetClassID() override { return CLSID_PropertySet; }
    HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    void Load(IStream* stream) override;
    void Save(IStream* stream, bool clear_dirty) override;
    std::uint64_t GetSizeMax() override;

private:
    std::vector<std::pair<BSTR, VARIANT>> properties_;
    bool dirty_ = false;
};

}  // namespace com
