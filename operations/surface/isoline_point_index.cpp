/*
 * Keeps the chains at each point in order of insertion, split over two maps. The earliest chain
 * sits in earliest_ and the others in later_, which has an entry only for points that are in
 * earliest_ too and never keeps an empty list. erase() upholds both rules.
 */
#include "operations/surface/isoline_point_index.h"

#include <algorithm>

std::optional<IsolinePointIndex::ChainId> IsolinePointIndex::first(const IsolinePoint& point) const
{
    const ChainId* found = earliest_.find(point);
    if (!found)
        return std::nullopt;
    return *found;
}

std::optional<IsolinePointIndex::ChainId> IsolinePointIndex::first_other_than(const IsolinePoint& point,
                                                                              ChainId excluded) const
{
    const ChainId* found = earliest_.find(point);
    if (!found)
        return std::nullopt;
    if (*found != excluded)
        return *found;
    // Testing for an empty map first saves hashing the point when no vertex is shared.
    const auto more = later_.empty() ? later_.end() : later_.find(point);
    if (more == later_.end())
        return std::nullopt;
    for (ChainId chain : more->second)
        if (chain != excluded)
            return chain;
    return std::nullopt;
}

void IsolinePointIndex::insert(const IsolinePoint& point, ChainId chain)
{
    if (!earliest_.try_emplace(point, chain))
        later_[point].push_back(chain);
}

void IsolinePointIndex::erase(const IsolinePoint& point, ChainId chain)
{
    ChainId* found = earliest_.find(point);
    if (!found)
        return;
    const auto more = later_.empty() ? later_.end() : later_.find(point);
    // The oldest waiting chain takes over when the earliest leaves: with 4 in front and 7, 9
    // waiting, erasing 4 puts 7 in front and leaves 9.
    if (*found == chain) {
        if (more == later_.end()) {
            earliest_.erase(point);
            return;
        }
        *found = more->second.front();
        more->second.erase(more->second.begin());
    } else {
        if (more == later_.end())
            return;
        const auto at = std::find(more->second.begin(), more->second.end(), chain);
        if (at != more->second.end())
            more->second.erase(at);
    }
    // An emptied list has to go, because a later erase() calls front() on any list it finds.
    if (more->second.empty())
        later_.erase(more);
}
