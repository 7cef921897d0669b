#pragma once
// A run of values whose length is known only at its end, such as the
// samples of a spline. A room that doubles as it fills copies all it holds
// at each doubling, gigabytes in one step for a long line sampled densely;
// here the values that do not fit the room given go into blocks of a fixed
// size, joined once at the end a block at a time, with a check between the
// copies and each block freed once copied.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class BlockedRun {
public:
    // 32 MiB of vertices: large enough that the allocator maps each block
    // by itself and gives it back when it is freed.
    static constexpr std::size_t default_block_size = std::size_t{1} << 20;

    // `room` is emptied; its capacity takes the first values.
    explicit BlockedRun(std::vector<T> room, std::size_t block_size = default_block_size)
        : block_size_(std::max<std::size_t>(block_size, 1)), first_(std::move(room))
    {
        first_.clear();
    }
    BlockedRun(const BlockedRun&) = delete;
    BlockedRun& operator=(const BlockedRun&) = delete;

    // A new value at the end, value-initialised.
    T& append()
    {
        std::vector<T>& last = blocks_.empty() ? first_ : blocks_.back();
        if (last.size() < last.capacity())
            return last.emplace_back();
        blocks_.emplace_back().reserve(block_size_);
        return blocks_.back().emplace_back();
    }

    std::size_t size() const noexcept
    {
        std::size_t count = first_.size();
        for (const std::vector<T>& block : blocks_)
            count += block.size();
        return count;
    }

    // The values in order: in the room given when they fitted there,
    // otherwise in a room of exactly their size. check() is called before
    // each block's worth of values is copied and may throw.
    template <class Check>
    std::vector<T> take(Check&& check)
    {
        if (blocks_.empty())
            return std::exchange(first_, {});
        std::vector<T> joined;
        joined.reserve(size());
        for (std::size_t from = 0; from < first_.size(); from += block_size_) {
            check();
            const std::size_t to = std::min(first_.size(), from + block_size_);
            joined.insert(joined.end(), first_.begin() + static_cast<std::ptrdiff_t>(from),
                          first_.begin() + static_cast<std::ptrdiff_t>(to));
        }
        first_ = {};
        for (std::vector<T>& block : blocks_) {
            check();
            joined.insert(joined.end(), block.begin(), block.end());
            block = {};
        }
        blocks_.clear();
        return joined;
    }

private:
    std::size_t block_size_;
    std::vector<T> first_;
    std::vector<std::vector<T>> blocks_;
};
