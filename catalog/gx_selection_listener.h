#pragma once
// Remembers where the user was in the catalog: each new location of the
// catalog's selection becomes the catalog application's current location
// and its full name the remembered location, which is stored when the
// listener ends and read when a new one starts.
#include <cstdint>
#include <string>

#include "catalog/gx_map_application.h"

namespace velkor {

class CGxSelectionEventsListener final : public com::Object<IUnknown> {
public:
    // Reads the remembered location.
    CGxSelectionEventsListener();
    // Saves the remembered location.
    ~CGxSelectionEventsListener() override;

    // Restores the remembered location as the application's current one and
    // follows the catalog's selection from now on.
    void Attach(CGxMapApplication& application, IGxCatalog* catalog);
    void Disconnect();
    const std::wstring& location() const { return location_; }

private:
    IGxCatalogPtr catalog_;
    CGxMapApplication* application_ = nullptr;
    std::uint32_t cookie_ = 0;
    std::wstring location_;
};

inline const CLSID CLSID_GxSelectionEventsListener = com::guid_literal("{33DA31AC-5E62-4D27-8832-DB6E303CB2C9}");

}  // namespace velkor
