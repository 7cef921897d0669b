/*
 * Declares a stream that owns its bytes and holds a single position for reading and writing.
 */
#pragma once
// A stream over bytes held in memory: com::make<com::MemoryStream>(bytes).
#include <vector>

#include "platform/com/stream.h"
#include "platform/com/unknown.h"

namespace com {

class MemoryStream final : public Object<IStream> {
public:
    MemoryStream() = default;
    // The position starts at 0, so a first Write overwrites these bytes instead of appending.
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t size) override;
    void Write(const void* data, std::size_t size) override;
    std::uint64_t Seek(std::int64_t offset, STREAM_SEEK origin) override;
    void SetSize(std::uint64_t size) override;
    STATSTG Stat() override;
    void Commit() override {}

    // Refers to the live buffer: later writes show through it, and it must not outlive the stream.
    const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

}  // namespace com
