/*
 * Tells layers apart in two passes: names that occur more than once first gain their group, then
 * those that still coincide gain the path of their data. The result keeps the order of the layers.
 */
#include "core/layer_labels.h"

#include <map>

#include "core/dataset_utils.h"

namespace velkor {
namespace {

std::map<std::wstring, int> uses_of(const std::vector<std::wstring>& names)
{
    std::map<std::wstring, int> uses;
    for (const std::wstring& name : names)
        ++uses[name];
    return uses;
}

}  // namespace

std::vector<std::wstring> told_apart_names(const std::vector<ILayerPtr>& layers,
                                           const std::vector<std::wstring>& groups)
{
    std::vector<std::wstring> names;
    for (const ILayerPtr& layer : layers)
        names.push_back(layer->Name());
    std::map<std::wstring, int> uses = uses_of(names);
    // The counts date from before any renaming, so both of two "Roads" gain their group, not just
    // the first.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (uses[names[i]] > 1 && i < groups.size() && !groups[i].empty())
            names[i] += L" (" + groups[i] + L")";
    uses = uses_of(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (uses[names[i]] < 2)
            continue;
        const std::wstring source = utils::get_dataset_path(layers[i].get(), true);
        if (!source.empty())
            names[i] += L" (" + source + L")";
    }
    return names;
}

}  // namespace velkor
