#include "operations/surface/isoline_point_map.h"

#include <utility>

std::size_t IsolinePointMap::slot_of(std::uint64_t key) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home_of(key);
    while (slots_[i].value != empty && slots_[i].key != key)
        i = (i + 1) & mask;
    return i;
}

const IsolinePointMap::Value* IsolinePointMap::find(const IsolinePoint& point) const
{
    if (size_ == 0)
        return nullptr;
    const Slot& slot = slots_[slot_of(key_of(point))];
    return slot.value == empty ? nullptr : &slot.value;
}

IsolinePointMap::Value* IsolinePointMap::find(const IsolinePoint& point)
{
    return const_cast<Value*>(std::as_const(*this).find(point));
}

bool IsolinePointMap::try_emplace(const IsolinePoint& point, Value value)
{
    // At most half full, so that probes stay short.
    if (2 * (size_ + 1) > slots_.size())
        grow();
    const std::uint64_t key = key_of(point);
    Slot& slot = slots_[slot_of(key)];
    if (slot.value != empty)
        return false;
    slot = {key, value};
    ++size_;
    return true;
}

void IsolinePointMap::erase(const IsolinePoint& point)
{
    if (size_ == 0)
        return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = slot_of(key_of(point));
    if (slots_[hole].value == empty)
        return;
    --size_;
    // Shift later entries of the probe run back into the hole, so that
    // lookups never stop early at it.
    for (std::size_t next = (hole + 1) & mask; slots_[next].value != empty; next = (next + 1) & mask) {
        const std::size_t home = home_of(slots_[next].key);
        // The entry may move into the hole when its home is not in the
        // (cyclic) stretch after the hole up to the entry.
        const bool home_after_hole = ((next - home) & mask) < ((next - hole) & mask);
        if (!home_after_hole) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot{};
}

void IsolinePointMap::grow()
{
    std::vector<Slot> old = std::move(slots_);
    const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1)
        --shift_;
    const std::size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.value == empty)
            continue;
        std::size_t i = home_of(slot.key);
        while (slots_[i].value != empty)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}
