/*
 * Keeps each object at most once by a linear search before every append, and adjusts the read
 * position when an element is removed.
 */
#include "platform/carto/set.h"

#include <algorithm>

#include "platform/com/com_error.h"

namespace carto {

void Set::Add(IUnknown* item)
{
    if (!item)
        _com_issue_errorex(E_POINTER, L"No object to add to the set.");
    if (!Find(item))
        items_.emplace_back(item);
}

void Set::Remove(IUnknown* item)
{
    const IUnknownPtr target(item);
    const auto found = std::find(items_.begin(), items_.end(), target);
    if (found == items_.end())
        return;
    // Erasing shifts later elements down one: with next_ at 2, removing index 0 makes it 1, so
    // Next returns the same object as before.
    if (next_ > static_cast<std::size_t>(found - items_.begin()))
        --next_;
    items_.erase(found);
}

bool Set::Find(IUnknown* item)
{
    const IUnknownPtr target(item);
    return std::find(items_.begin(), items_.end(), target) != items_.end();
}

}  // namespace carto
