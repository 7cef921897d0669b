#include "dialogs/same_path.h"

#include "core/dataset_utils.h"
#include "core/map_access_path.h"
#include "core/text_conversions.h"

namespace velkor {

bool same_dataset_path(const std::wstring& output_path, IUnknown* source)
{
    if (!source || output_path.empty())
        return false;
    const auto wanted = utils::detail::canonical_data_path(output_path);
    for (bool with_extension : {false, true}) {
        const std::wstring path = utils::get_dataset_path(source, with_extension);
        if (!path.empty() &&
            (utils::equal_ignoring_case(path, output_path) || utils::detail::canonical_data_path(path) == wanted))
            return true;
    }
    return false;
}

}  // namespace velkor
