/*
 * Writes archives through libzip and can then edit their bytes, so that a test can hold an archive
 * whose declared size disagrees with its data. write_zip comes first, since patch_unpacked_size
 * works on a finished file.
 */
#pragma once
// Zip archives made by the tests, member by member.
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velkor::test {

inline void write_zip(const std::filesystem::path& path,
                      const std::vector<std::pair<std::string, std::string>>& members)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot create a test zip");
    for (const auto& [name, bytes] : members) {
        // The final 0 leaves the buffer with the caller; libzip reads it in zip_close, so members
        // must live until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW);
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write a test zip");
}

// Rewrites the uncompressed size that the first member's local header and
// central directory entry declare.
inline void patch_unpacked_size(const std::filesystem::path& path, std::uint32_t size)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Zip numbers are little-endian: size 258 is written as the bytes 02 01 00 00.
    auto patch = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            bytes.at(at + static_cast<std::size_t>(i)) = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // The first local header starts the file and holds the size at offset 22; a central entry
    // holds it at 24.
    patch(22);
    const auto central = bytes.find("PK\x01\x02");
    if (central == std::string::npos)
        throw std::runtime_error("no central directory in the test zip");
    patch(central + 24);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace velkor::test
