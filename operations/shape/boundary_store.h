#pragma once
// The plain coordinates of many polygon boundaries, each put once and then
// read as often as wanted: held in memory up to a limit, past it in a
// scratch file mapped read-only once all are put, so that a whole layer's
// boundaries need not fit in the heap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "operations/shape/boundary_lines.h"
#include "platform/win/scratch_file.h"

class BoundaryStore {
public:
    // Up to `memory_limit` bytes of boundaries stay in memory.
    explicit BoundaryStore(std::size_t memory_limit);
    ~BoundaryStore();
    BoundaryStore(const BoundaryStore&) = delete;
    BoundaryStore& operator=(const BoundaryStore&) = delete;

    // Where a boundary was put, for lines().
    using Place = std::uint64_t;

    // Path ends count from the first of `points`. Throws a COM error when
    // the scratch file cannot be made or written.
    Place put(std::span<const XY> points, std::span<const std::uint32_t> path_ends, const Box& box);
    // Called once, after the last put() and before any lines(). Throws a COM
    // error when the scratch file cannot be mapped.
    void finish();
    // The boundary put at `place`; it stays readable as long as this store.
    BoundaryLines lines(Place place, bool simple) const;

    // True when the boundaries went to the scratch file.
    bool in_file() const noexcept { return file_ != nullptr; }

private:
    struct Unmap {
        std::size_t size;
        void operator()(const std::byte* data) const noexcept;
    };

    // Where the next record of `size` bytes is put together.
    std::byte* room(std::size_t size);
    void move_to_file();

    std::size_t memory_limit_;
    std::uint64_t size_ = 0;  // bytes put
    // In whole words, so that every record starts aligned for its doubles.
    std::vector<std::uint64_t> memory_;
    win::scratch_file file_;
    std::vector<std::byte> record_;  // the next record for the file
    std::unique_ptr<const std::byte, Unmap> map_{nullptr, Unmap{0}};
    const std::byte* data_ = nullptr;
};
