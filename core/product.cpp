#include "core/product.h"

#include <dlfcn.h>

#include <QString>

#include <filesystem>
#include <mutex>

#include "core/resource_text.h"

namespace velkor {
namespace {

constexpr unsigned company_name_id = 10002;

// The path of the shared library this code was linked into, as the loader saw
// it, made absolute; "" when the loader cannot tell.
std::string core_library_file()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&core_library_file), &info) || !info.dli_fname)
        return {};
    std::error_code error;
    const auto absolute = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::string() : absolute.string();
}

}  // namespace

std::wstring product_name()
{
    return L"Velkor Pro";
}

std::wstring company_name()
{
    return load_string(company_name_id);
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
            cached = QString::fromStdString(file.substr(0, slash)).toStdWString();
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

}  // namespace velkor
