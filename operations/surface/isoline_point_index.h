#pragma once
// Which chains start (or end) at a contour vertex. Several chains may share a
// vertex at a saddle; they are kept in the order they were indexed, and a
// lookup answers the earliest.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "operations/surface/isoline_point.h"
#include "operations/surface/isoline_point_map.h"

class IsolinePointIndex {
public:
    using ChainId = std::uint32_t;

    std::optional<ChainId> first(const IsolinePoint& point) const;
    std::optional<ChainId> first_other_than(const IsolinePoint& point, ChainId excluded) const;
    void insert(const IsolinePoint& point, ChainId chain);
    void erase(const IsolinePoint& point, ChainId chain);

private:
    // Nearly every vertex holds one chain; the rare later ones wait in
    // `later_` so that the common case stays one hash lookup.
    IsolinePointMap earliest_;
    std::unordered_map<IsolinePoint, std::vector<ChainId>, IsolinePointHash> later_;
};
