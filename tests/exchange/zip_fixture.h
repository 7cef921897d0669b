#pragma once
// Zip archives made by the tests, member by member.
#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velkor::test {

inline void write_zip(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("cannot create a test zip");
    for (const auto& [name, bytes] : members) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW);
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("cannot write a test zip");
}

}  // namespace velkor::test
