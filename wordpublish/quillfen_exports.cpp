/*
 * Offers the LxToWord class to a host through C entry points. DllGetClassObject hands out the
 * factory held in the process's class registry, and DllCanUnloadNow answers from the count of live
 * objects. DllRegisterServer and DllUnregisterServer enter and delete the same set of keys, so a
 * key added to one needs its counterpart in the other. Each does its work within a registry batch
 * that is committed as the last step.
 */
#include "wordpublish/quillfen_exports.h"

#include <filesystem>

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/win/module.h"
#include "platform/win/registry_api.h"
#include "platform/win/registration_result.h"
#include "platform/win/registry_batch.h"
#include "platform/win/registry_key.h"
#include "report/lx_export.h"
#include "wordpublish/lx_to_word.h"

// extern "C" keeps the names unmangled for dlsym, and default visibility exports them even when
// the library is built with hidden symbols.
#define QUILLFEN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const IID iid_unknown = com::guid_literal("{00000000-0000-0000-C000-000000000046}");
const IID iid_class_factory = com::guid_literal("{00000001-0000-0000-C000-000000000046}");

// The empty value name addresses the key's default value.
void write_key(const std::wstring& path, const std::wstring& text)
{
    win::registry_key::create(HKEY_CLASSES_ROOT, path).set_string(L"", text);
}

std::wstring class_key()
{
    return L"CLSID\\" + com::to_wstring(quillfen::CLSID_LxToWord);
}

// Removes only the named subkey and what is below it; the parent stays. Without the parent there
// is nothing to do.
void delete_key(const std::wstring& parent, const std::wstring& name)
{
    if (auto key = win::registry_key::open_existing(HKEY_CLASSES_ROOT, parent, KEY_READ | KEY_WRITE))
        key->delete_subtree(name);
}

}  // namespace

QUILLFEN_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // From here on, a refused request leaves the caller's pointer null.
    if (clsid != quillfen::CLSID_LxToWord)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (iid != iid_class_factory && iid != iid_unknown)
        return E_NOINTERFACE;
    return win::registration_result([&] {
        // detach gives up the smart pointer's reference without releasing it, so that reference
        // becomes the caller's.
        IClassFactoryPtr factory = com::class_registry().class_object(clsid);
        *object = static_cast<IClassFactory*>(factory.detach());
    });
}

QUILLFEN_EXPORT HRESULT DllCanUnloadNow()
{
    return quillfen::live_object_count() == 0 ? S_OK : S_FALSE;
}

QUILLFEN_EXPORT HRESULT DllRegisterServer()
{
    return win::registration_result([] {
        // The address of a function in this library identifies the module whose path is
        // registered.
        const std::filesystem::path module = win::module_path(reinterpret_cast<const void*>(&DllRegisterServer));
        const std::wstring module_text = com::path_text(module);
        const std::wstring app_id = com::to_wstring(quillfen::quillfen_app_id);
        const std::wstring clsid = com::to_wstring(quillfen::CLSID_LxToWord);
        const std::wstring description = L"LxToWord Class";
        // Opened before the first write; an exception in any step below skips the commit.
        win::registry_batch batch(HKEY_CLASSES_ROOT);
        write_key(L"AppID\\" + app_id, L"Quillfen");
        // The second AppID key is named after the library's file and leads back to the identifier.
        win::registry_key::create(HKEY_CLASSES_ROOT, L"AppID\\" + com::path_text(module.filename()))
            .set_string(L"AppID", app_id);

        write_key(quillfen::versioned_prog_id, description);
        write_key(std::wstring(quillfen::versioned_prog_id) + L"\\CLSID", clsid);
        write_key(quillfen::prog_id, description);
        write_key(std::wstring(quillfen::prog_id) + L"\\CLSID", clsid);
        // CurVer leads from the version-independent name to the versioned one; both names also
        // carry the CLSID themselves.
        write_key(std::wstring(quillfen::prog_id) + L"\\CurVer", quillfen::versioned_prog_id);

        const std::wstring key = class_key();
        write_key(key, description);
        // This opens the key instead of creating it, so the write_key call before it has to come
        // first.
        win::registry_key::open(HKEY_CLASSES_ROOT, key, KEY_READ | KEY_WRITE).set_string(L"AppID", app_id);
        write_key(key + L"\\ProgID", quillfen::versioned_prog_id);
        write_key(key + L"\\VersionIndependentProgID", quillfen::prog_id);
        auto server = win::registry_key::create(HKEY_CLASSES_ROOT, key + L"\\InprocServer32");
        server.set_string(L"", module_text);
        server.set_string(L"ThreadingModel", L"Apartment");
        write_key(key + L"\\TypeLib", com::to_wstring(quillfen::LIBID_QuillfenLib));
        // The category key holds no value: its presence alone is the entry.
        win::registry_key::create(HKEY_CLASSES_ROOT,
                                  key + L"\\Implemented Categories\\" + com::to_wstring(quillfen::CATID_LxExport));

        const std::wstring library = L"TypeLib\\" + com::to_wstring(quillfen::LIBID_QuillfenLib) + L"\\1.0";
        write_key(library, L"QuillfenLib");
        write_key(library + L"\\0\\linux", module_text);
        batch.commit();
    });
}

QUILLFEN_EXPORT HRESULT DllUnregisterServer()
{
    return win::registration_result([] {
        const std::filesystem::path module = win::module_path(reinterpret_cast<const void*>(&DllRegisterServer));
        win::registry_batch batch(HKEY_CLASSES_ROOT);
        delete_key(L"CLSID", com::to_wstring(quillfen::CLSID_LxToWord));
        // The results are not looked at, so a ProgID key that is already gone does not stop the
        // steps after it. The CLSID and CurVer subkeys go with their parents.
        RegDeleteTreeW(HKEY_CLASSES_ROOT, quillfen::versioned_prog_id);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, quillfen::prog_id);
        // Removes the type library's whole identifier key, and with it the 1.0 branch written at
        // registration.
        delete_key(L"TypeLib", com::to_wstring(quillfen::LIBID_QuillfenLib));
        delete_key(L"AppID", com::to_wstring(quillfen::quillfen_app_id));
        delete_key(L"AppID", com::path_text(module.filename()));
        batch.commit();
    });
}
