#pragma once
// The core library as an in-process server: the row of its table of
// classes (the object map, commands/object_map.h), the lock count its live
// objects hold, and the work of the four exports (commands/library_exports.cpp)
// that register the classes in HKEY_CLASSES_ROOT, hand out their class
// factories and tell whether the library may be unloaded.
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

namespace velkor {

// One row of the object map.
struct ObjectMapEntry {
    // "VelkorPro.X": the version-independent ProgID.
    const wchar_t* prog_id;
    // The versioned ProgID; null for prog_id + ".1".
    const wchar_t* versioned_prog_id;
    CLSID clsid;
    // The resource id of its registry script.
    unsigned script_id;
    // Component categories the class implements.
    std::vector<GUID> categories;
    // Writes "AppID" under the class id key.
    bool app_id = false;
    // Adds an empty "Programmable" key.
    bool programmable = false;
    // The class description; null for the name after "VelkorPro." + " Class".
    const wchar_t* description = nullptr;
    // Names the catalog's type library instead of the library's own.
    bool uses_catalog_type_library = false;
};

// The class is built: the process's class registry can make it.
bool class_built(const CLSID& clsid);

// DllRegisterServer, DllUnregisterServer and DllGetClassObject over a map.
// Registration enters only the classes of the map that are built.
HRESULT register_server(const std::vector<ObjectMapEntry>& map);
HRESULT unregister_server(const std::vector<ObjectMapEntry>& map);
HRESULT class_object(const std::vector<ObjectMapEntry>& map, const CLSID& clsid, const IID& iid, void** object);

inline const GUID velkor_app_id = com::guid_literal("{E375861C-4749-4BA8-B110-AF0A63BCB358}");
inline const GUID velkor_type_library = com::guid_literal("{72E65D6A-789E-43D4-B66B-BB45AC6635E9}");
// Named by the catalog classes but never registered by this library.
inline const GUID catalog_type_library = com::guid_literal("{7E73DC36-B0E2-4E84-9894-BD95FDD94E0B}");

// Held by every live object of the library for its lifetime.
class ModuleLock {
public:
    ModuleLock();
    ModuleLock(const ModuleLock&);
    ModuleLock& operator=(const ModuleLock&) { return *this; }
    ~ModuleLock();
};

long module_lock_count();

}  // namespace velkor
