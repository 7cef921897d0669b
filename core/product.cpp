#include "core/product.h"

#include <cwchar>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "core/registry.h"
#include "core/resource_text.h"
#include "platform/com/path_text.h"
#include "platform/win/module.h"
#include "platform/win/registry_api.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The leading decimal digits as _wtol reads them (blanks and a sign first).
long leading_number(const std::wstring& piece)
{
    return std::wcstol(piece.c_str(), nullptr, 10);
}

// The path of the shared library this code was linked into, as the loader saw
// it, made absolute; "" when the loader cannot tell.
std::string core_library_file()
{
    try {
        return win::module_path(reinterpret_cast<const void*>(&core_library_file)).string();
    } catch (const std::runtime_error&) {
        return {};  // no folder to give
    }
}

}  // namespace

std::wstring product_name()
{
    return L"Velkor Pro";
}

std::wstring company_name()
{
    return load_string(res::str::company_name);
}

int build_number()
{
    return 410;
}

std::wstring module_directory()
{
    static std::mutex mutex;
    static std::wstring cached;
    const std::lock_guard lock(mutex);
    if (cached.empty()) {
        const std::string file = core_library_file();
        if (const auto slash = file.find_last_of('/'); slash != std::string::npos)
            cached = com::path_text(std::filesystem::path(file.substr(0, slash)));
    }
    return cached;
}

std::wstring registry_root()
{
    return L"Software\\" + company_name() + L"\\" + product_name() + L"\\" + std::to_wstring(version_major) + L".0";
}

std::wstring general_key()
{
    return registry_root() + L"\\General";
}

std::uint64_t parse_version(const std::wstring& text)
{
    std::uint64_t version = 0;
    int shift = 48;
    std::size_t start = 0;
    while (start <= text.size() && shift >= 0) {
        std::size_t end = text.find(L'.', start);
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start) {
            const auto part = static_cast<std::uint64_t>(leading_number(text.substr(start, end - start))) & 0xFFFF;
            version |= part << shift;
            shift -= 16;
        }
        start = end + 1;
    }
    return version;
}

std::wstring version_to_string(std::uint64_t version, int parts)
{
    std::wstring text;
    for (int i = 0; i < parts && i < 4; ++i) {
        if (i > 0)
            text += L'.';
        text += std::to_wstring((version >> (48 - 16 * i)) & 0xFFFF);
    }
    return text;
}

namespace {

// An address kept as a setting under general_key(): the stored text when
// the value is there (empty when the user cleared it), else the placeholder.
std::wstring address_setting(const wchar_t* name, const wchar_t* placeholder)
{
    try {
        return RegistryRead(HKEY_CURRENT_USER, general_key()).read_string(name);
    } catch (const std::runtime_error&) {
        return placeholder;
    }
}

}  // namespace

std::wstring product_web_site()
{
    return address_setting(product_web_site_setting, L"https://www.velkorpro.example/");
}

std::wstring maker_web_site()
{
    return address_setting(maker_web_site_setting, L"https://www.velkorsoft.example/");
}

std::wstring feedback_page()
{
    return address_setting(feedback_page_setting, L"https://www.velkorpro.example/feedback/");
}

}  // namespace velkor
