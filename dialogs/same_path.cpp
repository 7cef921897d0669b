/*
 * Compares the output path with the source's dataset path, taken first without and then with its
 * extension, and answers true on either match.
 */
#include "dialogs/same_path.h"

#include "core/dataset_utils.h"
#include "core/map_access_path.h"

namespace velkor {

bool same_dataset_path(const std::wstring& output_path, IUnknown* source)
{
    if (!source || output_path.empty())
        return false;
    for (bool with_extension : {false, true}) {
        if (utils::same_data_path(utils::get_dataset_path(source, with_extension), output_path))
            return true;
    }
    return false;
}

}  // namespace velkor
