/*
 * Finds tools by asking the factories registered in a component category. Each query builds its
 * factory list anew through factories() and nothing is kept between calls, so a change in the
 * registry shows at the next one. An exact lookup stops at the first factory that gives the tool,
 * while the search for similar names walks the names of all factories and ranks them by edit
 * distance.
 */
#include "platform/geoprocessing/geoprocessor.h"

#include <algorithm>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/registered_classes.h"

namespace gp {
namespace {

// Counts the insertions, deletions and substitutions that turn a into b, keeping one row of the
// usual table. After pass i, row[j] is the distance between the first i letters of a and the first
// j of b; "bufer" to "buffer" gives 1.
std::size_t edit_distance(const std::wstring& a, const std::wstring& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, because the next column needs it
            // as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<IGPFunctionFactoryPtr> Geoprocessor::factories() const
{
    std::vector<IGPFunctionFactoryPtr> result;
    for (const auto& clsid : registered_classes_in_category(CATID_GPFunctionFactories)) {
        try {
            if (IGPFunctionFactoryPtr factory = create_registered_instance(clsid))
                result.push_back(factory);
        } catch (const _com_error&) {
            // A factory that cannot be made is left out; its tools are not listed.
        }
    }
    return result;
}

std::vector<IGPNamePtr> Geoprocessor::function_names() const
{
    std::vector<IGPNamePtr> names;
    for (const auto& factory : factories()) {
        IEnumGPNamePtr list = factory->GetFunctionNames();
        // A factory that returns no list contributes no names.
        while (IGPNamePtr name = list ? list->Next() : nullptr)
            names.push_back(name);
    }
    return names;
}

IGPFunctionPtr Geoprocessor::function(const std::wstring& name) const
{
    for (const auto& factory : factories()) {
        try {
            if (IGPFunctionPtr tool = factory->GetFunction(name))
                return tool;
        } catch (const _com_error&) {
            // A factory that fails to give the tool: ask the next.
        }
    }
    return nullptr;
}

std::vector<std::wstring> Geoprocessor::similar_names(const std::wstring& name, std::size_t limit) const
{
    const std::wstring wanted = text::lower(name);
    std::vector<std::pair<std::size_t, std::wstring>> near;
    for (const auto& candidate : function_names()) {
        const std::wstring full = candidate->Name();
        const std::wstring lower = text::lower(full);
        std::size_t distance = edit_distance(wanted, lower);
        // A name given without the prefix of its toolbox still finds it.
        if (const auto underscore = lower.find(L'_'); underscore != std::wstring::npos)
            distance = std::min(distance, edit_distance(wanted, lower.substr(underscore + 1)) + 1);
        // Short names may be up to 3 edits away, longer ones a quarter of their length: 20 letters
        // allow 5. For "bufer", "analysis_Buffer" scores 1 after its prefix plus 1 for the missing
        // prefix, so 2, and is kept.
        if (distance <= std::max<std::size_t>(3, wanted.size() / 4))
            near.emplace_back(distance, full);
    }
    // The sort is stable, so names at equal distance keep the order in which the factories list
    // them.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::wstring> result;
    for (std::size_t i = 0; i < near.size() && i < limit; ++i)
        result.push_back(near[i].second);
    return result;
}

}  // namespace gp
