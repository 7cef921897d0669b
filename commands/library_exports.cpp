/*
 * Passes the four server entry points on to the registration code; registration, removal and class
 * lookup share one object map, and unloading is allowed only at a lock count of zero.
 */
#include "commands/library_exports.h"

#include "commands/object_map.h"
#include "core/registration.h"

extern "C" HRESULT DllRegisterServer()
{
    return velkor::register_server(velkor::object_map());
}

extern "C" HRESULT DllUnregisterServer()
{
    return velkor::unregister_server(velkor::object_map());
}

extern "C" HRESULT DllCanUnloadNow()
{
    return velkor::module_lock_count() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    return velkor::class_object(velkor::object_map(), clsid, iid, object);
}
