/*
 * Links directed segments into chains as they arrive, using two indexes: starts_ finds the chains
 * that begin at a point, ends_ those that finish there. add_segment() joins, extends or starts a
 * chain, and finished rings move to rings_ at once. Each open chain must stay indexed under its
 * current first and last point, so every change of an end is paired with an erase and an insert.
 * Slots of finished or merged chains are reused.
 */
#include "operations/surface/isoline_chainer.h"

#include <algorithm>
#include <utility>

IsolineChainer::Chain IsolineChainer::OpenChain::points() const
{
    Chain result;
    result.reserve(size());
    result.insert(result.end(), head.rbegin(), head.rend());
    result.insert(result.end(), tail.begin(), tail.end());
    return result;
}

void IsolineChainer::add_segment(const IsolinePoint& a, const IsolinePoint& b)
{
    if (const auto starting_at_b = starts_.first(b)) {
        // The chain starting at b may itself end at a; it is left out here because it cannot be
        // joined to itself. It falls through to the extension below: b, c, a plus the segment a to
        // b becomes a, b, c, a, which then closes.
        if (const auto ending_at_a = ends_.first_other_than(a, *starting_at_b)) {
            join(*ending_at_a, *starting_at_b);
            close_if_ring(*ending_at_a);
            return;
        }
        OpenChain& chain = slots_[*starting_at_b];
        starts_.erase(b, *starting_at_b);
        // head is stored in reverse, so appending to it puts a in front of the chain.
        chain.head.push_back(a);
        starts_.insert(a, *starting_at_b);
        close_if_ring(*starting_at_b);
        return;
    }
    if (const auto ending_at_a = ends_.first(a)) {
        OpenChain& chain = slots_[*ending_at_a];
        ends_.erase(a, *ending_at_a);
        chain.tail.push_back(b);
        ends_.insert(b, *ending_at_a);
        close_if_ring(*ending_at_a);
        return;
    }
    start_chain(a, b);
}

IsolineChainer::ChainId IsolineChainer::start_chain(const IsolinePoint& a, const IsolinePoint& b)
{
    ChainId id;
    if (free_slots_.empty()) {
        id = ChainId(slots_.size());
        slots_.emplace_back();
    } else {
        id = free_slots_.back();
        free_slots_.pop_back();
    }
    // Taken only after the slot exists, as emplace_back() may move the whole array.
    OpenChain& chain = slots_[id];
    chain.tail = {a, b};
    chain.started = started_++;
    chain.open = true;
    starts_.insert(a, id);
    ends_.insert(b, id);
    return id;
}

// The joined chain keeps the identity (and so the place in the output order)
// of the chain ending at a. The shorter side's points move, so long chains
// are never copied over and over.
void IsolineChainer::join(ChainId ending_at_a, ChainId starting_at_b)
{
    OpenChain& front = slots_[ending_at_a];
    OpenChain& back = slots_[starting_at_b];
    // The old ends are unindexed before any points move, since first() and last() read them from
    // the chains. The new segment needs no points of its own: a already ends the front chain and b
    // starts the back one.
    ends_.erase(front.last(), ending_at_a);
    starts_.erase(back.first(), starting_at_b);
    ends_.erase(back.last(), starting_at_b);

    if (front.size() <= back.size()) {
        // back.head (reversed) + front.tail (reversed) + front.head, read
        // backwards, is front followed by back's head.
        back.head.insert(back.head.end(), front.tail.rbegin(), front.tail.rend());
        back.head.insert(back.head.end(), front.head.begin(), front.head.end());
        std::swap(front.head, back.head);
        std::swap(front.tail, back.tail);
    } else {
        front.tail.insert(front.tail.end(), back.head.rbegin(), back.head.rend());
        front.tail.insert(front.tail.end(), back.tail.begin(), back.tail.end());
    }
    ends_.insert(front.last(), ending_at_a);
    release(starting_at_b);
}

void IsolineChainer::close_if_ring(ChainId id)
{
    OpenChain& chain = slots_[id];
    if (chain.first() != chain.last())
        return;
    starts_.erase(chain.first(), id);
    ends_.erase(chain.last(), id);
    // Fewer than three distinct vertices is no ring.
    if (chain.size() > 3)
        rings_.push_back(chain.points());
    release(id);
}

void IsolineChainer::release(ChainId id)
{
    OpenChain& chain = slots_[id];
    chain.head = {};
    chain.tail = {};
    chain.open = false;
    free_slots_.push_back(id);
}

std::vector<IsolineChainer::Chain> IsolineChainer::chains() const
{
    std::vector<const OpenChain*> open;
    for (const OpenChain& chain : slots_)
        if (chain.open)
            open.push_back(&chain);
    // Slot order is no substitute for this sort: a reused slot can hold a younger chain ahead of
    // older ones.
    std::sort(open.begin(), open.end(), [](const OpenChain* a, const OpenChain* b) { return a->started < b->started; });

    std::vector<Chain> result(rings_);
    result.reserve(rings_.size() + open.size());
    for (const OpenChain* chain : open)
        result.push_back(chain->points());
    return result;
}
