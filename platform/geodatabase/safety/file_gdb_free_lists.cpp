/*
 * Remembers the contents of the catalog tables' .freelist files and can put them back later. The
 * constructor reads them, so the snapshot has to be made before the edit writes to the catalog,
 * and restore belongs after the driver's rollback.
 */
#include "platform/geodatabase/safety/file_gdb_free_lists.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/geodatabase/safety/file_gdb_backup_room.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Looks only for the names the catalog tables can have; a table without a free list is simply left
// out.
std::vector<fs::path> free_lists_in(const fs::path& geodatabase)
{
    std::vector<fs::path> lists;
    for (const std::string& table : file_gdb_catalog_tables()) {
        const fs::path list = geodatabase / (table + ".freelist");
        std::error_code error;
        if (fs::exists(list, error))
            lists.push_back(list);
    }
    return lists;
}

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

FreeListSnapshot::FreeListSnapshot(fs::path geodatabase) : geodatabase_(std::move(geodatabase))
{
    for (const fs::path& list : free_lists_in(geodatabase_))
        lists_.emplace_back(list, bytes_of(list));
}

void FreeListSnapshot::restore() const noexcept
{
    try {
        // Walks the lists there are now, not those of the snapshot, so a list that has gone since
        // is not made again.
        for (const fs::path& list : free_lists_in(geodatabase_)) {
            const auto kept = std::find_if(lists_.begin(), lists_.end(),
                                           [&](const auto& entry) { return entry.first == list; });
            std::error_code error;
            // A list the snapshot does not know was made by the edit and goes. One with other
            // contents is rewritten whole, and an unchanged one is not touched.
            if (kept == lists_.end())
                fs::remove(list, error);
            else if (bytes_of(list) != kept->second)
                std::ofstream(list, std::ios::binary | std::ios::trunc) << kept->second;
        }
    } catch (...) {
        // Best effort: the rollback's own error is the one reported.
    }
}

}  // namespace gdb
