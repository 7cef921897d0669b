/*
 * Finds an action's SVG picture by binary search in a constant table and returns a view of it.
 */
#include "platform/framework/host_pictures.h"

#include <algorithm>
#include <iterator>

#include "platform/ui/svg_picture_entry.h"

namespace framework {
namespace {

// The included entries must ascend by id, or the search misses some.
constexpr svg_picture_entry entries[] = {
#include "host_picture_entries.inc"
};

}  // namespace

std::string_view host_picture(int action_id)
{
    const auto found = std::lower_bound(
        std::begin(entries), std::end(entries), action_id,
        [](const svg_picture_entry& entry, int wanted) { return static_cast<int>(entry.id) < wanted; });
    // With ids 10 and 20, a search for 15 stops at 20, hence the equality test.
    if (found == std::end(entries) || static_cast<int>(found->id) != action_id)
        return {};
    return {found->svg, found->length};
}

}  // namespace framework
