/*
 * Judges the installed desktop release from two registry texts. probe() reads them,
 * is_recent_host_version() applies the rule one dotted token at a time, and is_recent_host()
 * remembers the answer. Failures, exceptions included, come out as false.
 */
#include "geoprocessing/gp_host_version.h"

#include <optional>
#include <string>

#include "platform/com/number_text.h"
#include "platform/com/text_encoding.h"
#include "platform/win/registry_key.h"

namespace gputils {
namespace {

std::optional<long long> whole_number(const std::wstring& text)
{
    // A single other character, a space included, rejects the whole text, so "9a" gives no number
    // instead of 9.
    if (text.empty() || text.find_first_not_of(L"+-0123456789") != std::wstring::npos)
        return std::nullopt;
    return com::parse_integer(com::utf8_from_wide(text));
}

// The text before the first '.', removed from `text` with the '.'.
std::wstring next_token(std::wstring& text)
{
    const auto dot = text.find(L'.');
    std::wstring token = text.substr(0, dot);
    text = dot == std::wstring::npos ? std::wstring() : text.substr(dot + 1);
    return token;
}

bool probe()
{
    try {
        auto key = win::registry_key::open_existing(HKEY_LOCAL_MACHINE, L"Software\\VelkorMap\\Desktop\\8.0");
        auto version = key ? key->string_value(L"RealVersion") : std::nullopt;
        // A missing key also leaves version empty, so key is known to be set once this test is
        // passed.
        if (!version || version->size() > 1024)
            return false;
        return is_recent_host_version(*version, key->string_value(L"SPBuild"));
    } catch (...) {
        return false;
    }
}

}  // namespace

bool is_recent_host_version(const std::wstring& real_version, const std::optional<std::wstring>& sp_build)
{
    try {
        std::wstring rest = real_version;
        const auto major = whole_number(next_token(rest));
        if (!major || *major < 9)
            return false;
        if (*major > 9)
            return true;
        const auto minor = whole_number(next_token(rest));
        // "9" alone leaves an empty token and fails here, as does "9.0".
        if (!minor || *minor <= 0)
            return false;
        if (*minor >= 2)
            return true;
        if (!sp_build)
            return false;
        std::wstring parts = *sp_build;
        for (int i = 0; i < 3; ++i)
            next_token(parts);
        const auto number = whole_number(next_token(parts));
        return number && *number > 749;
    } catch (...) {
        return false;
    }
}

bool is_recent_host()
{
    static const bool recent = probe();
    return recent;
}

}  // namespace gputils
