/*
 * Packs boundaries into records laid end to end, first in a vector of words and, once a record
 * would pass the limit, in a scratch file that takes over the earlier records too. A place is the
 * record's byte offset, which the move leaves valid because the file gets the same bytes in the
 * same order. finish() points data_ at the vector or at the mapped file, and lines() reads through
 * it without caring which, so the order is every put(), then finish(), then lines().
 */
#include "operations/shape/boundary_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/com/com_error.h"

namespace {

[[noreturn]] void raise_unwritten(int error)
{
    _com_issue_errorex(E_FAIL, L"The scratch file for the polygon boundaries could not be written: " +
                                   win::scratch_write_failure_text(error) + L".");
}

// Each record: the point and path counts, the box, the points, the path
// ends, padded to whole words.
struct Header {
    std::uint32_t point_count;
    std::uint32_t path_count;
    Box box;
};
// The points follow the header directly and are later read in place as doubles, so the header must
// not shift them off a word boundary.
static_assert(sizeof(Header) % sizeof(std::uint64_t) == 0);

constexpr std::size_t word = sizeof(std::uint64_t);

std::size_t padded(std::size_t bytes)
{
    // Rounds up to a multiple of 8: 12 becomes 16, while 0 and 16 stay.
    return (bytes + word - 1) / word * word;
}

}  // namespace

BoundaryStore::BoundaryStore(std::size_t memory_limit) : memory_limit_(memory_limit) {}

BoundaryStore::~BoundaryStore() = default;

// munmap needs the length, so the deleter carries it. unique_ptr skips the deleter for a null
// pointer, so the initial size of 0 is not used.
void BoundaryStore::Unmap::operator()(const std::byte* data) const noexcept
{
    // Nothing to do about a failure while letting go.
    ::munmap(const_cast<std::byte*>(data), size);
}

BoundaryStore::Place BoundaryStore::put(std::span<const XY> points, std::span<const std::uint32_t> path_ends,
                                         const Box& box)
{
    const Header header{static_cast<std::uint32_t>(points.size()), static_cast<std::uint32_t>(path_ends.size()), box};
    const std::size_t ends_bytes = path_ends.size_bytes();
    // Five points in one path take 40 + 80 + 8 = 128 bytes.
    const std::size_t size = sizeof(Header) + points.size_bytes() + padded(ends_bytes);
    // Decided before room() is asked, since the answer changes where the record is built.
    if (!file_ && size_ + size > memory_limit_)
        move_to_file();
    std::byte* at = room(size);
    const auto append = [&at](const void* data, std::size_t bytes) {
        if (bytes > 0)
            std::memcpy(at, data, bytes);
        at += bytes;
    };
    append(&header, sizeof header);
    append(points.data(), points.size_bytes());
    append(path_ends.data(), ends_bytes);
    // record_ is reused and may still hold bytes of an earlier record here.
    std::memset(at, 0, padded(ends_bytes) - ends_bytes);
    // One write a record: the file's buffer takes many small ones slowly.
    if (file_ && std::fwrite(record_.data(), 1, size, file_.get()) != size)
        raise_unwritten(errno);
    const Place place = size_;
    size_ += size;
    return place;
}

// The pointer holds only until the next call, which may reallocate either vector.
std::byte* BoundaryStore::room(std::size_t size)
{
    if (file_) {
        record_.resize(size);
        return record_.data();
    }
    // Records are whole words. The memory held stays within the limit, not
    // twice it.
    const std::size_t words = (size_ + size) / word;
    // Doubles the capacity, but no further than one word past the limit: with a limit of 800
    // bytes, 60 words grow to 101, not 120.
    if (words > memory_.capacity())
        memory_.reserve(std::max(words, std::min(2 * memory_.capacity(), memory_limit_ / word + 1)));
    memory_.resize(words);
    return reinterpret_cast<std::byte*>(memory_.data()) + size_;
}

void BoundaryStore::move_to_file()
{
    try {
        file_ = win::open_scratch_file();
    } catch (const std::system_error& error) {
        _com_issue_errorex(E_FAIL, L"No scratch file could be made for the polygon boundaries: " +
                                       win::scratch_file_failure_text(error) + L".");
    }
    const auto held = static_cast<std::size_t>(size_);
    if (held > 0 && std::fwrite(memory_.data(), 1, held, file_.get()) != held)
        raise_unwritten(errno);
    // Swapping with an empty vector gives the heap memory back; clear() would keep the capacity.
    std::vector<std::uint64_t>().swap(memory_);
}

void BoundaryStore::finish()
{
    if (!file_) {
        // Shrinking may move the words, so data_ is taken after it.
        memory_.shrink_to_fit();
        data_ = reinterpret_cast<const std::byte*>(memory_.data());
        return;
    }
    // The mapping shows the file, not the stream's buffer, so the buffered records must be written
    // out first.
    if (std::fflush(file_.get()) != 0)
        raise_unwritten(errno);
    // mmap refuses a length of zero.
    if (size_ == 0)
        return;
    const auto size = static_cast<std::size_t>(size_);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, ::fileno(file_.get()), 0);
    if (map == MAP_FAILED)
        _com_issue_errorex(E_FAIL, L"The scratch file for the polygon boundaries could not be read.");
    map_ = {static_cast<const std::byte*>(map), Unmap{size}};
    data_ = map_.get();
}

// Only the header is copied; the spans point straight into the store. The place is not checked, so
// it must come from put() on this store.
BoundaryLines BoundaryStore::lines(Place place, bool simple) const
{
    const std::byte* at = data_ + place;
    Header header;
    std::memcpy(&header, at, sizeof header);
    const auto* points = reinterpret_cast<const XY*>(at + sizeof header);
    const auto* path_ends = reinterpret_cast<const std::uint32_t*>(points + header.point_count);
    return {std::span<const XY>(points, header.point_count),
            std::span<const std::uint32_t>(path_ends, header.path_count), header.box, simple};
}
