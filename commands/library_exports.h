#pragma once
// The four exports of libVelkorPro.so as an in-process server: register its
// classes in HKEY_CLASSES_ROOT and remove them, hand out their class
// factories, tell whether the library may be unloaded.
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

extern "C" {
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
HRESULT DllCanUnloadNow();
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
}
