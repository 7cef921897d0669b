#include "host/velkorgp_setup.h"

#include <cwchar>
#include <filesystem>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/text_encoding.h"
#include "platform/geoprocessing/registered_classes.h"
#include "platform/win/module.h"
#include "platform/win/registration_lock.h"
#include "platform/win/registry_key.h"

namespace velkorgp {
namespace {

namespace fs = std::filesystem;

const CLSID core_factory = com::guid_literal("{96063DB3-3C11-47DF-8B79-8E3DEAA67065}");

// The path the registry gives for the core library's factory; empty when
// it names no file.
fs::path registered_library()
{
    auto server = win::registry_key::open_existing(HKEY_CLASSES_ROOT,
                                                   L"CLSID\\" + com::to_wstring(core_factory) + L"\\InprocServer32");
    const auto path = server ? server->string_value(L"") : std::nullopt;
    std::error_code error;
    return path && fs::is_regular_file(com::to_path(*path), error) ? com::to_path(*path) : fs::path();
}

bool same_file(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return !a.empty() && fs::equivalent(a, b, error);
}

std::wstring wide(const std::string& text)
{
    return com::wide_from_utf8(text).value_or(L"?");
}

std::wstring hex(HRESULT result)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08X", static_cast<unsigned>(result));
    return text;
}

}  // namespace

std::wstring ensure_tools_registered()
{
    try {
        const fs::path library =
            win::module_folder(reinterpret_cast<const void*>(&ensure_tools_registered)).parent_path() / "lib" /
            "libVelkorPro.so";
        // Runs started together wait here for the first one's registration
        // to be whole, instead of reading it half-written or registering
        // over it.
        const win::registration_lock lock;
        const fs::path registered = registered_library();
        // The library of this build comes first: a registration left by
        // another build would run that build's tools.
        if (same_file(registered, library) || (!registered.empty() && !fs::is_regular_file(library)))
            return {};
        if (!fs::is_regular_file(library))
            return L"The core library " + com::path_text(library) + L" is missing.";
        auto register_server = gp::load_server_library(library).function<HRESULT (*)()>("DllRegisterServer");
        if (const HRESULT result = register_server(); FAILED(result)) {
            // The library's own words name what failed, such as the registry
            // file a full disk refused.
            const auto info = GetErrorInfo();
            const std::wstring reason = info && !info->description.empty() ? info->description : hex(result);
            return L"Registering " + com::path_text(library) + L" failed (" + reason + L").";
        }
        return same_file(registered_library(), library)
            ? std::wstring()
            : L"Registering " + com::path_text(library) + L" wrote no tools.";
    } catch (const std::exception& error) {
        return wide(error.what());
    } catch (const _com_error& error) {
        return error.Description();
    }
}

}  // namespace velkorgp
