// The installed desktop's version, as the host keeps it in the registry.
#include <charconv>
#include <exception>

#include "core/dataset_utils.h"
#include "core/registry.h"
#include "platform/win/registry_api.h"

namespace utils {
namespace {

// Cuts the text before the first "." (all of it when there is none) and
// reads it as a whole decimal number.
bool next_number(std::wstring& text, int& value)
{
    const auto dot = text.find(L'.');
    const std::wstring part = text.substr(0, dot);
    text.erase(0, dot == std::wstring::npos ? text.size() : dot + 1);
    if (part.empty())
        return false;
    std::string digits;
    for (wchar_t c : part) {
        if (c < L'0' || c > L'9')
            return false;
        digits += static_cast<char>(c);
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

void get_host_version(int& major, int& minor)
{
    major = -1;
    minor = -1;
    std::wstring text;
    try {
        velkor::RegistryRead key(HKEY_LOCAL_MACHINE, L"Software\\VelkorMap\\Desktop\\8.0");
        text = key.read_string(L"RealVersion");
    } catch (const std::exception&) {
        return;
    }
    int value = -1;
    if (!next_number(text, value))
        return;
    major = value;
    if (next_number(text, value))
        minor = value;
}

}  // namespace utils
