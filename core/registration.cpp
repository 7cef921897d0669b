// The work of the in-process server's exports. Registration writes, per
// class of the object map that the library builds, its two ProgID keys and
// its class id key (with the library's path as InprocServer32 and its
// implemented categories) into HKEY_CLASSES_ROOT, after the library's AppID;
// unregistration removes every class of the map and leaves the shared
// parent keys.
#include "core/registration.h"

#include <filesystem>

#include "platform/com/path_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/win/module.h"
#include "platform/win/registration_result.h"
#include "platform/win/registry_batch.h"
#include "platform/win/registry_error.h"
#include "platform/win/registry_key.h"

namespace velkor {
namespace {

// The two interface ids that class_object accepts. IClassFactory derives from IUnknown, so one
// factory pointer answers both.
const IID iid_unknown = com::guid_literal("{00000000-0000-0000-C000-000000000046}");
const IID iid_class_factory = com::guid_literal("{00000001-0000-0000-C000-000000000046}");

// Asks for the module that holds the address of register_server, a function compiled into this
// library, so the result is the library's file and not that of the program that loaded it.
std::filesystem::path library_path()
{
    return win::module_path(reinterpret_cast<const void*>(&register_server));
}

// "VelkorPro.CalcSize" with a null versioned name gives "VelkorPro.CalcSize.1". Registration and
// unregistration both take the name from here, so the key written is also the key deleted.
std::wstring versioned(const ObjectMapEntry& entry)
{
    return entry.versioned_prog_id ? entry.versioned_prog_id : std::wstring(entry.prog_id) + L".1";
}

// Without a description of its own, "VelkorPro.AddXYCmd" gives "AddXYCmd Class": the text after
// the first dot is kept. A name without a dot is used whole.
std::wstring description(const ObjectMapEntry& entry)
{
    if (entry.description)
        return entry.description;
    std::wstring name = entry.prog_id;
    const auto dot = name.find(L'.');
    return (dot == std::wstring::npos ? name : name.substr(dot + 1)) + L" Class";
}

std::wstring clsid_key(const ObjectMapEntry& entry)
{
    return L"CLSID\\" + com::to_wstring(entry.clsid);
}

// The empty value name means the key's default value. An existing key is reused, with only that
// value replaced.
void write_key(const std::wstring& path, const std::wstring& text)
{
    win::registry_key::create(HKEY_CLASSES_ROOT, path).set_string(L"", text);
}

// Two keys link both ways: the one named by the id holds a title, and the one named by the
// library's file name holds the id. unregister_server rebuilds both names to delete them.
void register_app_id(const std::wstring& library_name)
{
    const std::wstring app_id = com::to_wstring(velkor_app_id);
    write_key(L"AppID\\" + app_id, L"VelkorPro");
    win::registry_key::create(HKEY_CLASSES_ROOT, L"AppID\\" + library_name).set_string(L"AppID", app_id);
}

void register_class(const ObjectMapEntry& entry, const std::wstring& module)
{
    const std::wstring clsid = com::to_wstring(entry.clsid);
    const std::wstring text = description(entry);
    write_key(versioned(entry), text);
    write_key(versioned(entry) + L"\\CLSID", clsid);
    write_key(entry.prog_id, text);
    write_key(std::wstring(entry.prog_id) + L"\\CLSID", clsid);
    write_key(std::wstring(entry.prog_id) + L"\\CurVer", versioned(entry));

    const std::wstring key = clsid_key(entry);
    // Clears what an earlier registration left, such as a category or AppID that the row no longer
    // has. It must run before the writes below, which fill the same key.
    win::registry_key::create(HKEY_CLASSES_ROOT, L"CLSID").delete_subtree(clsid);
    write_key(key, text);
    write_key(key + L"\\ProgID", versioned(entry));
    write_key(key + L"\\VersionIndependentProgID", entry.prog_id);
    auto server = win::registry_key::create(HKEY_CLASSES_ROOT, key + L"\\InprocServer32");
    server.set_string(L"", module);
    server.set_string(L"ThreadingModel", L"Apartment");
    write_key(key + L"\\TypeLib",
              com::to_wstring(entry.uses_catalog_type_library ? catalog_type_library : velkor_type_library));
    // AppID is a value of the class key itself, not a subkey. The key can be opened here because
    // its description was written above.
    if (entry.app_id)
        win::registry_key::open(HKEY_CLASSES_ROOT, key, KEY_READ | KEY_WRITE)
            .set_string(L"AppID", com::to_wstring(velkor_app_id));
    if (entry.programmable)
        win::registry_key::create(HKEY_CLASSES_ROOT, key + L"\\Programmable");
    // The category keys hold no value; their presence marks the class as a member.
    for (const auto& category : entry.categories)
        win::registry_key::create(HKEY_CLASSES_ROOT, key + L"\\Implemented Categories\\" + com::to_wstring(category));
}

// The levels below the library id are version, locale (0 is neutral) and platform. Only the
// library's own id is entered, even if rows name the catalog's.
void register_type_library(const std::filesystem::path& module)
{
    const std::wstring key = L"TypeLib\\" + com::to_wstring(velkor_type_library) + L"\\1.0";
    write_key(key, L"VelkorPro 1.0 Type Library");
    write_key(key + L"\\0\\linux", com::path_text(module));
    write_key(key + L"\\HELPDIR", com::path_text(module.parent_path()));
}

// Opens the parent without creating it, so a missing parent means there is nothing to delete.
void delete_key(const std::wstring& parent, const std::wstring& name)
{
    if (auto key = win::registry_key::open_existing(HKEY_CLASSES_ROOT, parent, KEY_READ | KEY_WRITE))
        key->delete_subtree(name);
}

// Runs for rows whether or not they were registered, so keys may be missing; the results of
// RegDeleteTreeW are not looked at for that reason.
void unregister_class(const ObjectMapEntry& entry)
{
    const std::wstring key = clsid_key(entry);
    for (const auto& category : entry.categories)
        delete_key(key + L"\\Implemented Categories", com::to_wstring(category));
    RegDeleteTreeW(HKEY_CLASSES_ROOT, versioned(entry).c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.prog_id);
    delete_key(L"CLSID", com::to_wstring(entry.clsid));
}

bool in_map(const std::vector<ObjectMapEntry>& map, const CLSID& clsid)
{
    for (const auto& entry : map)
        if (entry.clsid == clsid)
            return true;
    return false;
}

}  // namespace

bool class_built(const CLSID& clsid)
{
    return com::class_registry().find(clsid).has_value();
}

HRESULT register_server(const std::vector<ObjectMapEntry>& map)
{
    // The path is found before anything is written. The commit comes last, so an exception from an
    // earlier step leaves the block without reaching it.
    return win::registration_result([&] {
        const std::filesystem::path module = library_path();
        win::registry_batch batch(HKEY_CLASSES_ROOT);
        register_app_id(com::path_text(module.filename()));
        for (const auto& entry : map) {
            // A class that is not built yet would only make its users fail.
            if (class_built(entry.clsid))
                register_class(entry, com::path_text(module));
        }
        register_type_library(module);
        batch.commit();
    });
}

HRESULT unregister_server(const std::vector<ObjectMapEntry>& map)
{
    return win::registration_result([&] {
        win::registry_batch batch(HKEY_CLASSES_ROOT);
        // Unlike registration, this does not ask class_built, so keys of a class that can no
        // longer be made are removed too.
        for (const auto& entry : map)
            unregister_class(entry);
        delete_key(L"TypeLib", com::to_wstring(velkor_type_library));
        delete_key(L"AppID", com::to_wstring(velkor_app_id));
        delete_key(L"AppID", com::path_text(library_path().filename()));
        batch.commit();
    });
}

HRESULT class_object(const std::vector<ObjectMapEntry>& map, const CLSID& clsid, const IID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The process's class registry may know classes outside the map; only those in the map are
    // handed out here.
    if (!in_map(map, clsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    if (iid != iid_class_factory && iid != iid_unknown)
        return E_NOINTERFACE;
    return win::registration_result([&] {
        // detach passes the factory's reference to the caller, who must release it. The cast fixes
        // which interface the untyped pointer stands for.
        IClassFactoryPtr factory = com::class_registry().class_object(clsid);
        *object = static_cast<IClassFactory*>(factory.detach());
    });
}

}  // namespace velkor
