#pragma once
// The free-space lists (.freelist) of a file geodatabase's tables, kept to
// be put back: the driver's rollback restores the tables it backed up but
// not the lists its writes made or changed, which would then offer space
// that live rows hold again.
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
