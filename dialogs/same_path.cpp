#include "dialogs/same_path.h"

#include <algorithm>
#include <cwctype>

#include "core/dataset_utils.h"

namespace velkor {
namespace {

std::wstring folded(std::wstring text)
{
    std::replace(text.begin(), text.end(), L'\\', L'/');
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

}  // namespace

bool same_dataset_path(const std::wstring& output_path, IUnknown* source)
{
    if (!source || output_path.empty())
        return false;
    const std::wstring wanted = folded(output_path);
    for (bool with_extension : {false, true}) {
        const std::wstring path = utils::get_dataset_path(source, with_extension);
        if (!path.empty() && folded(path) == wanted)
            return true;
    }
    return false;
}

}  // namespace velkor
