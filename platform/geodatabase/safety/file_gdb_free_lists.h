#pragma once
// The free-space lists (.freelist) of a file geodatabase's catalog tables,
// kept to be put back: the driver's rollback restores those tables from its
// backup but not the lists its writes made or changed, which would then
// offer space that live catalog rows hold again.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gdb {

class FreeListSnapshot {
public:
    explicit FreeListSnapshot(std::filesystem::path geodatabase);
    // Lists made since are removed, changed ones written back.
    void restore() const noexcept;

private:
    std::filesystem::path geodatabase_;
    std::vector<std::pair<std::filesystem::path, std::string>> lists_;
};

}  // namespace gdb
