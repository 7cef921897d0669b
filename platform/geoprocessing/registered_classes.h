#pragma once
// Classes registered in the registry store (HKEY_CLASSES_ROOT), as an
// installer writes them: the components of a category, and new objects of
// a class made by the in-process server library that registered it.
#include <filesystem>
#include <vector>

#include "platform/com/class_registry.h"
#include "platform/com/hresult.h"
#include "platform/win/module.h"

inline const IID IID_IUnknown = com::guid_literal("{00000000-0000-0000-C000-000000000046}");

// The export every in-process server library offers: the class factory of
// one of its classes, as an IClassFactory* with one reference for the
// caller (IID_IClassFactory or IID_IUnknown).
using DllGetClassObjectFunction = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);

namespace gp {

// Classes whose "Implemented Categories" list the category, in the order
// of their class id keys.
std::vector<CLSID> registered_classes_in_category(const CATID& category);

// A new object of a registered class: from this process's class registry
// when its library is loaded already, else from the library its
// "InprocServer32" names, which is then loaded for good. _com_error
// REGDB_E_CLASSNOTREG when the class is nowhere.
IUnknownPtr create_registered_instance(const CLSID& clsid);

// Loads an in-process server library, or finds it loaded, for the rest of
// the process's life: objects and class entries it made may outlive any
// owner. Throws std::runtime_error when it cannot be loaded.
win::shared_library& load_server_library(const std::filesystem::path& path);

}  // namespace gp
