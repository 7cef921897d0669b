#include "platform/framework/host_version.h"

#include <stdexcept>

#include "platform/win/registry_key.h"

namespace framework {

namespace {

const wchar_t* const host_key = L"Software\\VelkorMap\\Desktop\\8.0";
const wchar_t* const host_release = L"10.0";

}  // namespace

void register_host_version()
{
    try {
        auto key = win::registry_key::create(HKEY_LOCAL_MACHINE, host_key);
        if (!key.string_value(L"RealVersion"))
            key.set_string(L"RealVersion", host_release);
    } catch (const std::runtime_error&) {
        // The key is for other programs; without the rights to write it nothing here changes.
    }
}

}  // namespace framework
