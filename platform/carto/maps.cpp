/*
 * Keeps the ordered list of maps and reports changes to its owner through callbacks. Add and
 * RemoveAt change the vector first, then report the map that joined or left, then the change as a
 * whole; Remove only finds the index for RemoveAt. Next walks the list with a cursor, which
 * RemoveAt adjusts and assign sets back to the start.
 */
#include "platform/carto/maps.h"

#include <algorithm>

#include "platform/carto/map.h"

namespace carto {

IMapPtr Maps::Item(long index)
{
    if (index < 0 || index >= Count())
        _com_issue_errorex(E_INVALIDARG, L"The document has no map " + std::to_wstring(index) + L".");
    return maps_[index];
}

void Maps::Add(IMap* map)
{
    if (!map)
        _com_issue_errorex(E_POINTER, L"No map to add.");
    const IMapPtr target(map);
    if (std::find(maps_.begin(), maps_.end(), target) != maps_.end())
        _com_issue_errorex(E_INVALIDARG, L"The map is in the document already.");
    maps_.push_back(target);
    if (on_join_)
        on_join_(map);
    if (on_changed_)
        on_changed_();
}

void Maps::Remove(IMap* map)
{
    const IMapPtr target(map);
    const auto found = std::find(maps_.begin(), maps_.end(), target);
    if (found == maps_.end())
        _com_issue_errorex(E_INVALIDARG, L"The map is not in the document.");
    RemoveAt(static_cast<long>(found - maps_.begin()));
}

void Maps::RemoveAt(long index)
{
    if (index < 0 || index >= Count())
        _com_issue_errorex(E_INVALIDARG, L"The document has no map " + std::to_wstring(index) + L".");
    if (Count() == 1)
        _com_issue_errorex(E_INVALIDARG, L"A document keeps at least one map.");
    // Holds a reference so that the map outlives its place in the vector until the leave callback
    // has run.
    const IMapPtr leaving = maps_[index];
    maps_.erase(maps_.begin() + index);
    if (on_leave_)
        on_leave_(leaving);
    // With the cursor at 2, removing map 0 shifts it to 1, so Next still returns the map it was
    // about to return.
    if (next_ > static_cast<std::size_t>(index))
        --next_;
    if (on_changed_)
        on_changed_();
}

// The new map is not in the list until it is passed to Add.
IMapPtr Maps::Create()
{
    auto map = com::make<Map>();
    if (!maps_.empty())
        map->put_Name(L"New Data Frame");
    return IMapPtr(map.get());
}

void Maps::assign(std::vector<IMapPtr> maps)
{
    // A map that is in both lists is not told to leave, but it joins again below. The change
    // callback is not called.
    for (const auto& map : maps_) {
        if (on_leave_ && std::find(maps.begin(), maps.end(), map) == maps.end())
            on_leave_(map);
    }
    maps_ = std::move(maps);
    next_ = 0;
    for (const auto& map : maps_) {
        if (on_join_)
            on_join_(map);
    }
}

}  // namespace carto
