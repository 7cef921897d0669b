#pragma once
// The exports of libQuillfen.so, an in-process server of one class, LxToWord
// (report/lx_export.h). Found with dlsym by their names.
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

extern "C" {
// The class factory of LxToWord (iid IUnknown or IClassFactory); the caller
// owns the reference. CLASS_E_CLASSNOTAVAILABLE for another class.
HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object);
// S_OK when no object of the library is alive, else S_FALSE.
HRESULT DllCanUnloadNow();
// Enters the AppID, the class with its ProgIDs, server path, category and
// type library into HKEY_CLASSES_ROOT, or removes them again.
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}
