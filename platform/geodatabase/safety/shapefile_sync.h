#pragma once
// A shapefile's files reach the disk before they are renamed: after a power
// cut a renamed file whose data never got there would be empty under its
// new name.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gdb {

// Syncs each file of the shapefile `base_name` in `folder`; raises naming
// the file and the system's reason when one cannot be.
void sync_shapefile_files(const std::filesystem::path& folder, const std::wstring& base_name);

// Has the disk start writing what a shapefile being filled holds so far,
// every so many rows, so that the sync which ends a run waits for the last
// rows only. Only a hint: what it cannot open or start is left to the sync,
// which reports any failure of the writes it started.
class ShapefileWriteback {
public:
    // After each row added: whether the writes are to be started now.
    bool row_added() { return ++rows_ % rows_between_starts == 0; }
    // Starts them for the shapefile `base_name` in `folder`.
    void start(const std::filesystem::path& folder, const std::wstring& base_name);
    // The shapefile was renamed.
    void forget_files();

private:
    // About 4 MB of polygon records between two starts: far fewer calls than
    // rows, and the disk kept busy while the rows are made.
    static constexpr std::uint32_t rows_between_starts = 16384;
    std::uint32_t rows_ = 0;
    std::vector<std::filesystem::path> files_;  // its own files, found once
};

}  // namespace gdb
