/*
 * Implements a stream over a byte vector, with one position shared by Read, Write and Seek. The
 * position may lie past the end: Read then returns 0, and the next Write grows the vector to reach
 * it.
 */
#include "platform/com/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/com/com_error.h"

namespace com {

std::size_t MemoryStream::Read(void* buffer, std::size_t size)
{
    if (position_ >= bytes_.size())
        return 0;
    // With 10 bytes and the position at 8, a request for 5 bytes gives 2.
    const std::size_t count = std::min<std::uint64_t>(size, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

void MemoryStream::Write(const void* data, std::size_t size)
{
    // Without this, an empty write past the end would still grow the stream.
    if (size == 0)
        return;
    if (position_ + size > bytes_.size())
        bytes_.resize(position_ + size);  // a gap after a seek past the end reads as zeros
    std::memcpy(bytes_.data() + position_, data, size);
    position_ += size;
}

std::uint64_t MemoryStream::Seek(std::int64_t offset, STREAM_SEEK origin)
{
    const std::int64_t base = origin == STREAM_SEEK_SET ? 0
        : origin == STREAM_SEEK_CUR                     ? static_cast<std::int64_t>(position_)
                                                        : static_cast<std::int64_t>(bytes_.size());
    // Tested before the assignment, so a refused seek leaves the position as it was.
    if (base + offset < 0)
        _com_issue_errorex(STG_E_INVALIDFUNCTION, L"Seek before the start of the stream.");
    position_ = static_cast<std::uint64_t>(base + offset);
    return position_;
}

void MemoryStream::SetSize(std::uint64_t size)
{
    // The position stays, possibly past the new end.
    bytes_.resize(size);
}

STATSTG MemoryStream::Stat()
{
    return STATSTG{{}, bytes_.size()};
}

}  // namespace com
