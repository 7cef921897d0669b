#pragma once
// Joins the directed contour segments of one contour value into chains.
// Segments arrive in any order; a segment that continues a chain extends
// it, one that bridges two chains joins them, and a chain whose ends meet
// becomes a ring.
#include <cstdint>
#include <vector>

#include "operations/surface/isoline_point.h"
#include "operations/surface/isoline_point_index.h"

class IsolineChainer {
public:
    using Chain = std::vector<IsolinePoint>;

    // Adds the segment from a to b.
    void add_segment(const IsolinePoint& a, const IsolinePoint& b);

    // The rings (each ending with its first point again) in the order they
    // closed, then the open chains in the order they were started.
    std::vector<Chain> chains() const;

private:
    using ChainId = IsolinePointIndex::ChainId;

    // A chain grows at both ends: `head` holds the points before the first
    // segment in reverse order, `tail` the rest, so both ends extend in
    // constant time.
    struct OpenChain {
        std::vector<IsolinePoint> head;
        std::vector<IsolinePoint> tail;
        std::uint64_t started = 0;
        bool open = false;

        const IsolinePoint& first() const { return head.empty() ? tail.front() : head.back(); }
        const IsolinePoint& last() const { return tail.empty() ? head.front() : tail.back(); }
        std::size_t size() const { return head.size() + tail.size(); }
        Chain points() const;
    };

    ChainId start_chain(const IsolinePoint& a, const IsolinePoint& b);
    void join(ChainId ending_at_a, ChainId starting_at_b);
    void close_if_ring(ChainId chain);
    void release(ChainId chain);

    std::vector<OpenChain> slots_;
    std::vector<ChainId> free_slots_;
    std::uint64_t started_ = 0;
    IsolinePointIndex starts_;
    IsolinePointIndex ends_;
    std::vector<Chain> rings_;
};
