#pragma once
// A file held open and read by position. What it reads is the file that was
// opened: another program that writes a new file and renames it over the
// name changes nothing here, as it changes nothing for the driver's own open
// files.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/win/file_descriptor.h"

namespace gdb {

class OpenedFile {
public:
    // Not open when the file cannot be opened for reading.
    explicit OpenedFile(std::filesystem::path path);

    bool is_open() const { return fd_.get() >= 0; }
    const std::filesystem::path& path() const { return path_; }
    // The size of the file held open; 0 when it is not open.
    std::uint64_t size() const;
    // Reads `count` bytes at `offset`; false when fewer are there.
    bool read_at(std::uint64_t offset, unsigned char* into, std::size_t count) const;
    // Up to `count` bytes at `offset`: how many were read.
    std::size_t read_some_at(std::uint64_t offset, unsigned char* into, std::size_t count) const;

private:
    std::filesystem::path path_;
    win::file_descriptor fd_;
};

}  // namespace gdb
