#include "operations/surface/isoline_point_index.h"

#include <algorithm>

std::optional<IsolinePointIndex::ChainId> IsolinePointIndex::first(const IsolinePoint& point) const
{
    const auto found = earliest_.find(point);
    if (found == earliest_.end())
        return std::nullopt;
    return found->second;
}

std::optional<IsolinePointIndex::ChainId> IsolinePointIndex::first_other_than(const IsolinePoint& point,
                                                                              ChainId excluded) const
{
    const auto found = earliest_.find(point);
    if (found == earliest_.end())
        return std::nullopt;
    if (found->second != excluded)
        return found->second;
    const auto more = later_.find(point);
    if (more == later_.end())
        return std::nullopt;
    for (ChainId chain : more->second)
        if (chain != excluded)
            return chain;
    return std::nullopt;
}

void IsolinePointIndex::insert(const IsolinePoint& point, ChainId chain)
{
    const auto [slot, inserted] = earliest_.try_emplace(point, chain);
    if (!inserted)
        later_[point].push_back(chain);
}

void IsolinePointIndex::erase(const IsolinePoint& point, ChainId chain)
{
    const auto found = earliest_.find(point);
    if (found == earliest_.end())
        return;
    const auto more = later_.find(point);
    if (found->second == chain) {
        if (more == later_.end()) {
            earliest_.erase(found);
            return;
        }
        found->second = more->second.front();
        more->second.erase(more->second.begin());
    } else {
        if (more == later_.end())
            return;
        const auto at = std::find(more->second.begin(), more->second.end(), chain);
        if (at != more->second.end())
            more->second.erase(at);
    }
    if (more->second.empty())
        later_.erase(more);
}
