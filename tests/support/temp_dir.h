#pragma once
// A folder made for one test and removed with it.
#include <filesystem>
#include <string>

namespace velkor::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Folder of the checked-in fixtures (tests/data).
std::filesystem::path data_dir();

// The bytes of a file; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& path);

}  // namespace velkor::test
