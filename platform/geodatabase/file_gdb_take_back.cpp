/*
 * Undoes rows that were written past the end a table's header records: their offsets are set to
 * zero and the table file is cut back to that end. The header is taken as the truth, and its row
 * count and length are not rewritten. Every check on the layout and the rows comes before the
 * first write, so a table that does not fit the expected pattern is refused untouched. The result
 * is empty on success or when there is nothing to undo, otherwise the reason for stopping. No lock
 * is taken, so nothing else may write these files meanwhile.
 */
#include "platform/geodatabase/file_gdb_take_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/byte_order.h"
#include "platform/win/file_descriptor.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// pread takes an explicit position and may return fewer bytes than asked, so the loop goes on
// until all have arrived. An interrupted call is repeated; the end of the file before that counts
// as failure.
bool read_at(int fd, void* into, std::size_t size, std::uint64_t at)
{
    auto* bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The counterpart of read_at: a partial write continues where it stopped, and true means all bytes
// were handed to the system, not that they are on disk. The caller syncs for that.
bool write_at(int fd, const void* from, std::size_t size, std::uint64_t at)
{
    const auto* bytes = static_cast<const unsigned char*>(from);
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, bytes, size, static_cast<off_t>(at));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
        at += static_cast<std::uint64_t>(put);
    }
    return true;
}

std::wstring left_as_is(const fs::path& file, const std::wstring& why)
{
    return L"'" + com::path_text(file.filename()) + L"' was left as it is: " + why;
}

}  // namespace

std::wstring take_back_unrecorded_rows(const fs::path& gdbtable)
{
    fs::path gdbtablx = gdbtable;
    gdbtablx.replace_extension(".gdbtablx");
    // Both files are opened for writing from the start, so missing rights show up before anything
    // is changed.
    const win::file_descriptor table(::open(gdbtable.c_str(), O_RDWR | O_CLOEXEC));
    const win::file_descriptor offsets(::open(gdbtablx.c_str(), O_RDWR | O_CLOEXEC));
    if (table.get() < 0 || offsets.get() < 0)
        return left_as_is(gdbtable, L"its files could not be opened");

    // The table's header: its rows at byte 4, its length at byte 24.
    std::array<unsigned char, 32> table_header{};
    if (!read_at(table.get(), table_header.data(), table_header.size(), 0))
        return left_as_is(gdbtable, L"its header could not be read");
    const std::uint32_t rows = read_u32(&table_header[4], true);
    const std::uint64_t recorded_end = read_u64(&table_header[24], true);
    struct stat table_stat {};
    // A table shorter than its recorded end has lost rows the header counts, which cutting back
    // cannot mend. A longer one is the case handled here.
    if (::fstat(table.get(), &table_stat) != 0 || static_cast<std::uint64_t>(table_stat.st_size) < recorded_end)
        return left_as_is(gdbtable, L"it is shorter than its header says");

    // The offsets: blocks of 1024 after a 16-byte header, then the map of
    // the blocks present, which must say that every block is.
    std::array<unsigned char, 16> offsets_header{};
    if (!read_at(offsets.get(), offsets_header.data(), offsets_header.size(), 0))
        return left_as_is(gdbtablx, L"its header could not be read");
    const std::uint64_t blocks = read_u32(&offsets_header[4], true);
    const std::uint64_t slots = read_u32(&offsets_header[8], true);
    const std::uint64_t offset_size = read_u32(&offsets_header[12], true);
    // More slots than the blocks hold would make the read of the offsets run on into the block
    // map.
    if (offset_size < 4 || offset_size > 6 || slots > blocks * 1024)
        return left_as_is(gdbtablx, L"its layout is not one this repair knows");
    // With two blocks of 5-byte offsets the map starts at 16 + 2 * 1024 * 5 = 10256. If blocks
    // were left out, a slot would no longer sit at 16 + slot * offset_size, and the clearing below
    // would hit the wrong rows.
    std::array<unsigned char, 4> block_map{};
    if (!read_at(offsets.get(), block_map.data(), block_map.size(), 16 + blocks * 1024 * offset_size) ||
        read_u32(block_map.data(), true) != 0)
        return left_as_is(gdbtablx, L"it leaves out empty blocks");
    std::vector<unsigned char> bytes(slots * offset_size);
    if (!read_at(offsets.get(), bytes.data(), bytes.size(), 16))
        return left_as_is(gdbtablx, L"its offsets could not be read");

    // Slots are only collected in this pass; nothing is written until every row has been looked
    // at.
    std::vector<std::uint64_t> past_the_end;
    std::uint64_t kept = 0;
    for (std::uint64_t slot = 0; slot < slots; ++slot) {
        const std::uint64_t offset = read_uint_le(&bytes[slot * offset_size], offset_size);
        if (offset == 0)
            continue;
        // The recorded end is the first byte after the table's data, so with an end of 1000 a row
        // at offset 1000 is already past it.
        if (offset >= recorded_end) {
            past_the_end.push_back(slot);
            continue;
        }
        // Each row kept starts with its length and ends before the end.
        std::array<unsigned char, 4> length{};
        // The four length bytes and the row must fit before the end. With an end of 1000, a row at
        // 900 may have a length of 96 but not 97. A row that crosses the end means the header
        // cannot be relied on as the place to cut.
        if (!read_at(table.get(), length.data(), length.size(), offset) ||
            offset + 4 + read_u32(length.data(), true) > recorded_end)
            return left_as_is(gdbtable, L"row " + std::to_wstring(slot + 1) + L" does not lie whole before its end");
        ++kept;
    }
    // With no row past the end the work stops here: the row count is not compared and a longer
    // file is not cut.
    if (past_the_end.empty())
        return {};
    // The rows before the end must be exactly those the header counts. With 12 slots in use, 2 of
    // them past the end, a header count of 10 agrees; another number would mean that count and end
    // come from different states.
    if (kept != rows)
        return left_as_is(gdbtable, L"its header counts " + std::to_wstring(rows) + L" rows where " +
                                        std::to_wstring(kept) + L" lie before its end");

    // One zero offset, as wide as the file's offsets, which marks a slot as having no row.
    const std::vector<unsigned char> cleared(offset_size, 0);
    for (const std::uint64_t slot : past_the_end)
        if (!write_at(offsets.get(), cleared.data(), cleared.size(), 16 + slot * offset_size))
            return left_as_is(gdbtablx, L"its offsets could not be written");
    // The cleared offsets must be on disk before the table is cut. The other way round, a crash in
    // between could leave offsets that point past the end of the file.
    if (::fsync(offsets.get()) != 0)
        return left_as_is(gdbtablx, L"its offsets could not be synced");
    // What the failed write left of its rows past the end goes too.
    if (static_cast<std::uint64_t>(table_stat.st_size) > recorded_end &&
        (::ftruncate(table.get(), static_cast<off_t>(recorded_end)) != 0 || ::fsync(table.get()) != 0))
        return left_as_is(gdbtable, L"it could not be cut back to its recorded end");
    return {};
}

}  // namespace gdb
