#pragma once
// Extensions: objects the application creates at start-up from the
// extensions component category, starts with itself, and switches on and
// off.
#include <string>

#include "platform/com/guid.h"
#include "platform/com/variant.h"

VK_INTERFACE(IExtension);
VK_INTERFACE(IExtensionConfig);

inline const GUID CATID_Extensions = com::guid_literal("{B56A7C45-83D4-11D2-A2E9-080009B6F22B}");

enum esriExtensionState : int {
    esriESEnabled = 1,
    esriESDisabled = 2,
    esriESUnavailable = 4,
};

class IExtension : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    // The initialisation data holds the application (VT_UNKNOWN).
    virtual void Startup(const VARIANT& initialization_data) = 0;
    virtual void Shutdown() = 0;
};

class IExtensionConfig : public virtual IUnknown {
public:
    virtual std::wstring ProductName() = 0;
    virtual std::wstring Description() = 0;
    virtual esriExtensionState State() = 0;
    virtual void put_State(esriExtensionState state) = 0;
};
