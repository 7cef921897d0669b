/*
 * Finds component classes in the registry and makes objects of them. A category is resolved to
 * class ids by scanning the CLSID key, and a class id is resolved to an object through the
 * process's own class registry or, failing that, through the server library named in the registry.
 * Libraries loaded on the way stay loaded, since the objects run their code.
 */
#include "platform/geoprocessing/registered_classes.h"

#include <filesystem>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/win/file_operations.h"
#include "platform/win/module.h"
#include "platform/win/registry_key.h"

namespace gp {

win::shared_library& load_server_library(const std::filesystem::path& path)
{
    // Kept: the class registry, destroyed at exit, still holds the
    // library's creators.
    return win::kept_library(path, {});
}

std::vector<CLSID> registered_classes_in_category(const CATID& category)
{
    std::vector<CLSID> classes;
    auto root = win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"CLSID");
    if (!root)
        return classes;
    // The same tail is tried under every class key, giving "CLSID\{class}\Implemented
    // Categories\{category}"; the existence of that key alone marks membership.
    const std::wstring implemented = L"\\Implemented Categories\\" + com::to_wstring(category);
    for (const auto& name : root->subkey_names()) {
        // Subkeys whose names are not class ids are passed over.
        const auto clsid = com::parse_guid(name);
        if (clsid && win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"CLSID\\" + name + implemented))
            classes.push_back(*clsid);
    }
    return classes;
}

IUnknownPtr create_registered_instance(const CLSID& clsid)
{
    if (com::class_registry().find(clsid))
        return com::create_instance(clsid);
    const std::wstring key = L"CLSID\\" + com::to_wstring(clsid) + L"\\InprocServer32";
    auto server = win::registry_key::open_existing(HKEY_CLASSES_ROOT, key);
    // The empty name reads the key's default value, where the library path is kept. A missing key
    // and a missing value both end in the error below.
    const auto path = server ? server->string_value(L"") : std::nullopt;
    if (!path || path->empty())
        _com_issue_errorex(REGDB_E_CLASSNOTREG, L"Class not registered: " + com::to_wstring(clsid) + L".");
    // Loading a FIFO or device would wait for ever.
    if (win::is_special_file(com::to_path(*path)))
        _com_issue_errorex(REGDB_E_CLASSNOTREG,
                           L"Cannot load the library of class " + com::to_wstring(clsid) + L": " + *path +
                               L" is not a regular file.");
    DllGetClassObjectFunction get_class_object = nullptr;
    // Loading failures are turned into _com_error, so callers see the same error code as for a
    // class that is not registered.
    try {
        auto& library = load_server_library(com::to_path(*path));
        get_class_object = reinterpret_cast<DllGetClassObjectFunction>(library.find_symbol("DllGetClassObject"));
    } catch (const std::exception& error) {
        const std::string reason = error.what();
        _com_issue_errorex(REGDB_E_CLASSNOTREG,
                           L"Cannot load the library of class " + com::to_wstring(clsid) + L": " +
                               com::wide_from_utf8(reason).value_or(L"?"));
    }
    if (!get_class_object)
        _com_issue_errorex(REGDB_E_CLASSNOTREG, L"The library " + *path + L" serves no classes.");
    void* object = nullptr;
    // The factory arrives with one reference that belongs to the caller. attach takes it over
    // without adding another; a plain assignment would leave one too many, and the factory would
    // never be released.
    com::check(get_class_object(clsid, IID_IClassFactory, &object));
    IClassFactoryPtr factory = IClassFactoryPtr::attach(static_cast<IClassFactory*>(object));
    // Catches a library that reports success but leaves the pointer null.
    if (!factory)
        _com_issue_errorex(CLASS_E_CLASSNOTAVAILABLE, L"The library " + *path + L" gave no class factory.");
    return factory->CreateInstance(nullptr);
}

}  // namespace gp
