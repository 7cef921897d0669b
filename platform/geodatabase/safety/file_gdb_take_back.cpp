/*
 * Repairs a table whose offsets list rows past the end its header records. Everything is read and
 * judged first: both headers, the block map, then each offset, sorted into rows before the
 * recorded end and rows past it. Only when the rows before the end are whole and as many as the
 * header counts are the others' offsets zeroed and synced, and the table then cut back. Both files
 * must be closed to the driver meanwhile.
 */
#include "platform/geodatabase/safety/file_gdb_take_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/byte_order.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// pwrite may store less than asked, so the loop goes on from where it stopped. An interrupted call
// is repeated; a result of 0 counts as failure, or the loop might never end.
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
    const fs::path gdbtablx = file_gdb_offsets_file(gdbtable);
    // Both files are opened for writing at the outset, so one that may not be written is found
    // before anything changes.
    const win::file_descriptor table(::open(gdbtable.c_str(), O_RDWR | O_CLOEXEC));
    const win::file_descriptor offsets(::open(gdbtablx.c_str(), O_RDWR | O_CLOEXEC));
    if (table.get() < 0 || offsets.get() < 0)
        return left_as_is(gdbtable, L"its files could not be opened");

    const std::optional<FileGdbTableHeader> table_header = read_file_gdb_table_header(table.get());
    if (!table_header)
        return left_as_is(gdbtable, L"its header could not be read");
    const std::uint32_t rows = table_header->rows;
    const std::uint64_t recorded_end = table_header->length;
    struct stat table_stat {};
    // On a file shorter than its recorded end, ftruncate would add zero bytes instead of cutting.
    if (::fstat(table.get(), &table_stat) != 0 || static_cast<std::uint64_t>(table_stat.st_size) < recorded_end)
        return left_as_is(gdbtable, L"it is shorter than its header says");

    // The offsets' blocks are followed by the map of the blocks present,
    // which must say that every block is.
    const std::optional<FileGdbOffsetsHeader> offsets_header = read_file_gdb_offsets_header(offsets.get());
    if (!offsets_header)
        return left_as_is(gdbtablx, L"its header could not be read");
    if (!offsets_header->known_layout())
        return left_as_is(gdbtablx, L"its layout is not one this repair knows");
    // With a block left out, a slot's place in the file would no longer be 16 + slot *
    // offset_size, which the reading and clearing of offsets rely on.
    std::array<unsigned char, 4> block_map{};
    if (!win::read_exactly_at(offsets.get(), block_map.data(), block_map.size(), offsets_header->blocks_end()) ||
        read_u32(block_map.data(), true) != 0)
        return left_as_is(gdbtablx, L"it leaves out empty blocks");
    const std::optional<FileGdbRowOffsets> row_offsets = read_file_gdb_row_offsets(offsets.get(), *offsets_header);
    if (!row_offsets)
        return left_as_is(gdbtablx, L"its offsets could not be read");

    std::vector<std::uint64_t> past_the_end;
    std::uint64_t kept = 0;
    for (std::uint64_t slot = 0; slot < row_offsets->slots; ++slot) {
        const std::uint64_t offset = row_offsets->at(slot);
        if (offset == 0)
            continue;
        // With a recorded end of 5000, a row starting at 5000 is listed for clearing. One at 4990
        // is kept if its length is 6 (4990 + 4 + 6 = 5000); a length of 7 stops the repair.
        if (offset >= recorded_end) {
            past_the_end.push_back(slot);
            continue;
        }
        if (!file_gdb_row_lies_whole(table.get(), offset, recorded_end))
            return left_as_is(gdbtable, L"row " + std::to_wstring(slot + 1) + L" does not lie whole before its end");
        ++kept;
    }
    // With nothing past the end the files stay untouched, and the header's count is not compared.
    if (past_the_end.empty())
        return {};
    if (kept != rows)
        return left_as_is(gdbtable, L"its header counts " + std::to_wstring(rows) + L" rows where " +
                                        std::to_wstring(kept) + L" lie before its end");

    // Zero is what an empty slot holds. Slot 3 with 5-byte offsets is cleared at 16 + 3 * 5 = byte
    // 31.
    const std::vector<unsigned char> cleared(row_offsets->offset_size, 0);
    for (const std::uint64_t slot : past_the_end)
        if (!write_at(offsets.get(), cleared.data(), cleared.size(), 16 + slot * row_offsets->offset_size))
            return left_as_is(gdbtablx, L"its offsets could not be written");
    // The offsets reach the disk before the table is cut: a stop in between leaves bytes that no
    // slot points to, not slots that point past the file's end.
    if (::fsync(offsets.get()) != 0)
        return left_as_is(gdbtablx, L"its offsets could not be synced");
    // What the failed write left of its rows past the end goes too.
    if (static_cast<std::uint64_t>(table_stat.st_size) > recorded_end &&
        (::ftruncate(table.get(), static_cast<off_t>(recorded_end)) != 0 || ::fsync(table.get()) != 0))
        return left_as_is(gdbtable, L"it could not be cut back to its recorded end");
    return {};
}

}  // namespace gdb
