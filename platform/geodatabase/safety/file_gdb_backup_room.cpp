/*
 * Adds up the sizes of the files an edit would make the driver copy and compares the sum with the
 * free space of the geodatabase's disk, raising before the edit starts when they do not fit. Files
 * are matched by stem, so each file of a listed table counts, whatever its extension.
 */
#include "platform/geodatabase/safety/file_gdb_backup_room.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Besides the copies: the driver's own writes of the edit's first rows.
constexpr std::uintmax_t spare_room = 256 * 1024;

std::wstring kilobytes(std::uintmax_t bytes)
{
    // Rounded up, so that a small need does not read as 0 KB: 1 byte gives 1 KB, 262145 bytes give
    // 257 KB.
    return std::to_wstring((bytes + 1023) / 1024) + L" KB";
}

}  // namespace

// The catalog's tables are the first eight of every geodatabase.
std::vector<std::string> file_gdb_catalog_tables()
{
    std::vector<std::string> tables;
    // One digit completes the nine-character name, giving a00000001 to a00000008.
    for (int table = 1; table <= 8; ++table)
        tables.push_back("a0000000" + std::to_string(table));
    return tables;
}

void check_room_for_backup(const fs::path& gdb, const std::vector<std::string>& tables, const std::wstring& what)
{
    struct statvfs disk {};
    // A disk that cannot be measured does not stop the edit.
    if (::statvfs(gdb.c_str(), &disk) != 0)
        return;
    std::uintmax_t needed = spare_room;
    std::error_code error;
    for (fs::directory_iterator it(gdb, error), end; !error && it != end; it.increment(error)) {
        const std::string stem = it->path().stem().string();
        if (std::find(tables.begin(), tables.end(), stem) == tables.end())
            continue;
        std::error_code size_error;
        const std::uintmax_t size = fs::file_size(it->path(), size_error);
        if (!size_error)
            needed += size;
    }
    // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize; the cast
    // comes first so that the product is computed in the wide type.
    const std::uintmax_t free = static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
    if (free < needed)
        raise(E_FAIL, what + L": the disk of '" + com::path_text(gdb) +
                          L"' has no room for the copy that an edit of a file geodatabase keeps until it is saved (" +
                          kilobytes(needed) + L" needed, " + kilobytes(free) + L" free).");
}

}  // namespace gdb
