#pragma once
// A sequence of bytes with a position: the platform's storage for persisted
// objects. Reading at the end gives fewer bytes than asked (not an error);
// failures of the medium raise _com_error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/com_ptr.h"

enum STREAM_SEEK {
    STREAM_SEEK_SET = 0,
    STREAM_SEEK_CUR = 1,
    STREAM_SEEK_END = 2,
};

struct STATSTG {
    std::wstring pwcsName;  // the file of a file stream, else empty
    std::uint64_t cbSize = 0;
};

class IStream : public virtual IUnknown {
public:
    // Reads up to `size` bytes at the position; returns how many were read.
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
    // Writes all `size` bytes at the position, growing the stream as needed.
    virtual void Write(const void* data, std::size_t size) = 0;
    // Moves the position; returns the new one. A position before the start
    // raises STG_E_INVALIDFUNCTION.
    virtual std::uint64_t Seek(std::int64_t offset, STREAM_SEEK origin) = 0;
    virtual void SetSize(std::uint64_t size) = 0;
    virtual STATSTG Stat() = 0;
    // Makes written bytes durable (flushes a file).
    virtual void Commit() = 0;
};
VK_SMARTPTR(IStream);
