/*
 * Decides which files in a folder make up one dataset, by comparing names without opening any
 * file. One name test, the base name ignoring case followed by a listed extension, drives the
 * folder scan. The lookup of a single member and the list of exactly named files both start from
 * that scan's result and narrow it by case. Nothing is cached, so each scan shows the folder as it
 * is at that moment.
 */
#include "platform/geodatabase/shapefile/shapefile_members.h"

#include <array>
#include <system_error>

#include "platform/com/path_text.h"
#include "platform/geodatabase/ascii_case.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Each entry is compared with everything after the base name, so "roads.shp.xml" needs its own
// entry. The size must match the list: a larger one would leave null pointers for the loop to pass
// on.
constexpr std::array<const wchar_t*, 18> member_extensions{L".SHP", L".SHX", L".DBF", L".PRJ", L".CPG",     L".QIX",
                                                           L".SBN", L".SBX", L".ATX", L".FBN", L".FBX",     L".AIN",
                                                           L".AIH", L".IXS", L".MXS", L".QPJ", L".SHP.XML", L".DBT"};

bool ends_with_ignoring_case(const std::wstring& text, std::wstring_view suffix)
{
    return text.size() >= suffix.size() && iequals(std::wstring_view(text).substr(text.size() - suffix.size()), suffix);
}

}  // namespace

std::wstring shapefile_base_name(const std::wstring& name)
{
    for (const wchar_t* extension : {L".SHP", L".DBF"}) {
        const std::wstring_view suffix(extension);
        // The strict comparison keeps a name that is nothing but ".shp" from becoming empty.
        if (name.size() > suffix.size() && ends_with_ignoring_case(name, suffix))
            return name.substr(0, name.size() - suffix.size());
    }
    return name;
}

bool is_shapefile_member(const std::wstring& file_name, const std::wstring& base_name)
{
    // The length test also guarantees that something is left to match as an extension.
    if (base_name.empty() || file_name.size() <= base_name.size() ||
        !iequals(std::wstring_view(file_name).substr(0, base_name.size()), base_name))
        return false;
    const std::wstring_view rest = std::wstring_view(file_name).substr(base_name.size());
    for (const wchar_t* extension : member_extensions)
        if (iequals(rest, extension))
            return true;
    return false;
}

std::vector<fs::path> shapefile_member_files(const fs::path& folder, const std::wstring& base_name)
{
    std::vector<fs::path> members;
    if (base_name.empty())
        return members;
    std::error_code error;
    // The error code overloads keep a missing or unreadable folder from throwing; the scan ends
    // with what it has found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (is_shapefile_member(com::path_text(it->path().filename()), base_name))
            members.push_back(it->path());
    return members;
}

std::optional<fs::path> shapefile_member(const fs::path& folder, const std::wstring& base_name,
                                         std::wstring_view extension)
{
    return shapefile_member(shapefile_member_files(folder, base_name), base_name, extension);
}

std::optional<fs::path> shapefile_member(const std::vector<fs::path>& members, const std::wstring& base_name,
                                         std::wstring_view extension)
{
    std::optional<fs::path> found;
    for (const fs::path& file : members) {
        const std::wstring name = com::path_text(file.filename());
        // Equal lengths make the substr valid and skip "roads.shp.xml" (13) when ".shp" is wanted
        // (5 + 4 = 9). The base name is not compared ignoring case here, so `members` must come
        // from a scan for the same one.
        if (name.size() != base_name.size() + extension.size() ||
            !iequals(std::wstring_view(name).substr(base_name.size()), extension))
            continue;
        if (name.starts_with(base_name))
            return file;
        // Kept only as a fallback, since an exact match may still follow; among several, the last
        // one wins.
        found = file;
    }
    return found;
}

std::vector<fs::path> shapefile_own_files(const fs::path& folder, const std::wstring& base_name)
{
    std::vector<fs::path> own = shapefile_member_files(folder, base_name);
    // A prefix test is enough, because the scan already matched the rest to an extension.
    std::erase_if(own, [&](const fs::path& file) { return !com::path_text(file.filename()).starts_with(base_name); });
    return own;
}

}  // namespace gdb
