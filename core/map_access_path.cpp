#include "core/map_access_path.h"

#include <algorithm>
#include <utility>

#include "platform/com/path_text.h"
#include "core/dataset_utils.h"
#include "core/text_conversions.h"
#include "platform/com/com_error.h"

namespace utils::detail {

namespace fs = std::filesystem;

fs::path canonical_data_path(const std::wstring& path)
{
    if (path.empty())
        return {};
    std::wstring text = path;
    std::replace(text.begin(), text.end(), L'\\', L'/');
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(com::to_path(text), error);
    if (error)
        canonical = fs::absolute(com::to_path(text), error).lexically_normal();
    return error ? fs::path() : canonical;
}

bool data_source_at::operator()(IUnknown* layer_or_table) const
{
    if (wanted_.empty())
        return false;
    std::wstring path;
    try {
        path = get_dataset_path(layer_or_table, false);
    } catch (const _com_error&) {
        // A path that cannot be built matches nothing.
        return false;
    }
    return canonical_data_path(path) == wanted_;
}

}  // namespace utils::detail

namespace utils {

namespace {

namespace fs = std::filesystem;

// The same file or folder: one name of it (a link), or the same name when
// neither exists yet.
bool same_place(const fs::path& first, const fs::path& second)
{
    std::error_code error;
    return first == second || (fs::equivalent(first, second, error) && !error);
}

// The GeoPackage or file geodatabase holding the path, and the names inside
// it; an empty container for a path of the file system alone.
std::pair<fs::path, std::wstring> database_and_names(const fs::path& path)
{
    for (fs::path container = path.parent_path(); !container.empty() && container != container.root_path();
         container = container.parent_path()) {
        const std::wstring extension = container.extension().wstring();
        if (equal_ignoring_case(extension, L".gpkg") || equal_ignoring_case(extension, L".gdb"))
            return {container, path.lexically_relative(container).wstring()};
    }
    return {};
}

}  // namespace

bool same_data_path(const std::wstring& first, const std::wstring& second)
{
    if (first.empty() || second.empty())
        return false;
    const fs::path a = detail::canonical_data_path(first), b = detail::canonical_data_path(second);
    if (a.empty() || b.empty())
        return false;
    // Names of tables inside a database ignore letter case there; names of
    // files on Linux do not (Counties.shp beside counties.shp is another file).
    const auto [a_database, a_names] = database_and_names(a);
    const auto [b_database, b_names] = database_and_names(b);
    if (!a_database.empty() && !b_database.empty())
        return same_place(a_database, b_database) && equal_ignoring_case(a_names, b_names);
    return same_place(a, b);
}

}  // namespace utils
