#include "core/map_access_path.h"

#include <algorithm>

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

bool same_data_path(const std::wstring& first, const std::wstring& second)
{
    if (first.empty() || second.empty())
        return false;
    return equal_ignoring_case(first, second) ||
        detail::canonical_data_path(first) == detail::canonical_data_path(second);
}

}  // namespace utils
