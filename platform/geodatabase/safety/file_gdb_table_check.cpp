/*
 * Judges a file geodatabase table by the numbers in its two files: the row count and length in the
 * .gdbtable header, and the blocks, slots and row offsets of the .gdbtablx beside it. A class name
 * is first turned into a file path through the geodatabase's catalog. The small readers of
 * headers, offsets and row lengths work on open descriptors and return nothing when a read fails,
 * and the checks built on them return a text for the first mismatch or "" when they have none to
 * report.
 */
#include "platform/geodatabase/safety/file_gdb_table_check.h"

#include <fcntl.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <cpl_string.h>
#include <ogrsf_frmts.h>

#include "platform/com/path_text.h"
#include "platform/geodatabase/byte_order.h"
#include "platform/geodatabase/errors.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

win::file_descriptor open_to_read(const fs::path& file)
{
    return win::file_descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
}

std::wstring short_file(const fs::path& file, std::uintmax_t actual, std::uintmax_t expected)
{
    return L"'" + com::path_text(file.filename()) + L"' holds " + std::to_wstring(actual) + L" of the " +
        std::to_wstring(expected) + L" bytes its header counts";
}

}  // namespace

// Named by the class's row number in the geodatabase's catalog of tables.
namespace {

// The catalog row's FID is the table's number, written as at least eight hexadecimal digits: row
// 27 gives "a0000001b.gdbtable". Names are compared without regard to case. The path is only
// composed here; whether the file exists is not looked at.
fs::path listed_table_file(GDALDataset& dataset, const fs::path& gdb, const std::string& layer_name)
{
    OGRLayer* catalog = dataset.GetLayerByName("GDB_SystemCatalog");
    if (!catalog)
        return {};
    const int name_field = catalog->GetLayerDefn()->GetFieldIndex("Name");
    if (name_field < 0)
        return {};
    // The layer belongs to the dataset and is shared with its other users: a filter or a read
    // position they left would hide rows from this search.
    catalog->SetAttributeFilter(nullptr);
    catalog->SetSpatialFilter(nullptr);
    catalog->ResetReading();
    for (auto& row : *catalog) {
        if (!EQUAL(row->GetFieldAsString(name_field), layer_name.c_str()))
            continue;
        // Even a 16-digit number fits: 1 letter, 16 digits, 9 characters of extension and the
        // terminator make 27.
        char file_name[32];
        std::snprintf(file_name, sizeof file_name, "a%08llx.gdbtable",
                      static_cast<unsigned long long>(row->GetFID()));
        return gdb / file_name;
    }
    return {};
}

}  // namespace

fs::path file_gdb_table_file(GDALDataset& dataset, const fs::path& gdb, const std::string& layer_name)
{
    if (fs::path file = listed_table_file(dataset, gdb, layer_name); !file.empty())
        return file;
    // The driver's handle keeps its catalog as it first read it: a class
    // renamed since is found only in the catalog read afresh.
    return fresh_file_gdb_table_file(gdb, layer_name);
}

fs::path fresh_file_gdb_table_file(const fs::path& gdb, const std::string& layer_name)
{
    const char* const drivers[] = {"OpenFileGDB", nullptr};
    const GdalErrorScope quiet;
    GDALDataset* dataset = GDALDataset::Open(gdb.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset)
        return {};
    // The path owns its text, so the dataset can be closed before it is returned.
    fs::path file = listed_table_file(*dataset, gdb, layer_name);
    GDALClose(dataset);
    return file;
}

fs::path file_gdb_offsets_file(const fs::path& gdbtable)
{
    fs::path gdbtablx = gdbtable;
    gdbtablx.replace_extension(".gdbtablx");
    return gdbtablx;
}

std::wstring file_gdb_offsets_problem(const fs::path& gdbtable)
{
    const fs::path gdbtablx = file_gdb_offsets_file(gdbtable);
    const std::wstring index = L"its row index '" + com::path_text(gdbtablx.filename()) + L"'";
    std::error_code error;
    // A lookup that fails is not taken for a missing file: "is missing" is said only when the
    // system answered that it is not there.
    if (!fs::exists(gdbtablx, error))
        return error ? std::wstring() : index + L" is missing";
    const win::file_descriptor offsets = open_to_read(gdbtablx);
    // One that cannot be opened fails on its own, with the system's reason.
    if (offsets.get() < 0)
        return {};
    const std::optional<FileGdbOffsetsHeader> header = read_file_gdb_offsets_header(offsets.get());
    if (!header)
        return index + L" is cut short within its header";
    const std::uintmax_t actual = fs::file_size(gdbtablx, error);
    // Only a shorter file is a problem, since the map of blocks may follow them. One block of
    // 5-byte offsets must reach 16 + 1024 * 5 = 5136 bytes.
    if (!error && actual < header->blocks_end())
        return index + L" is cut short: " + short_file(gdbtablx, actual, header->blocks_end());
    return {};
}

std::optional<FileGdbTableHeader> read_file_gdb_table_header(int gdbtable)
{
    // 32 bytes reach just to the end of the 8-byte length that starts at byte 24.
    std::array<unsigned char, 32> bytes{};
    if (!win::read_exactly_at(gdbtable, bytes.data(), bytes.size(), 0))
        return std::nullopt;
    return FileGdbTableHeader{read_u32(&bytes[4], true), read_u64(&bytes[24], true)};
}

std::optional<FileGdbOffsetsHeader> read_file_gdb_offsets_header(int gdbtablx)
{
    std::array<unsigned char, 16> bytes{};
    if (!win::read_exactly_at(gdbtablx, bytes.data(), bytes.size(), 0))
        return std::nullopt;
    return FileGdbOffsetsHeader{read_u32(&bytes[4], true), read_u32(&bytes[8], true), read_u32(&bytes[12], true)};
}

std::optional<FileGdbRowOffsets> read_file_gdb_row_offsets(int gdbtablx, const FileGdbOffsetsHeader& header)
{
    FileGdbRowOffsets offsets{header.slots, header.offset_size, {}};
    // Reads only the slots counted, not the whole blocks. The known layout asked of callers bounds
    // this buffer: slots are at most blocks * 1024 and offsets at most 6 bytes.
    offsets.bytes.resize(header.slots * header.offset_size);
    if (!win::read_exactly_at(gdbtablx, offsets.bytes.data(), offsets.bytes.size(), 16))
        return std::nullopt;
    return offsets;
}

bool file_gdb_row_lies_whole(int gdbtable, std::uint64_t offset, std::uint64_t end)
{
    // Each row starts with its length.
    std::array<unsigned char, 4> length{};
    // The first test keeps the length itself from being read across the end. A row at 100 with
    // length 50 ends at 154: it is whole when `end` is 154 and cut when it is 153.
    return offset + 4 <= end && win::read_exactly_at(gdbtable, length.data(), length.size(), offset) &&
        offset + 4 + read_u32(length.data(), true) <= end;
}

namespace {

// Each file as long as its header says: the table's own length at byte 24
// of its header, the offsets' blocks of 1024 after their 16-byte header.
std::wstring file_sizes_problem(const fs::path& gdbtable, const FileGdbTableHeader& table_header)
{
    // A size the system cannot tell is passed over in both checks, and a file longer than its
    // header says is accepted.
    std::error_code error;
    const std::uint64_t table_expected = table_header.length;
    const std::uintmax_t table_actual = fs::file_size(gdbtable, error);
    if (!error && table_actual < table_expected)
        return short_file(gdbtable, table_actual, table_expected);
    const fs::path gdbtablx = file_gdb_offsets_file(gdbtable);
    // The temporary descriptor stays open until this whole statement is done, so the header is
    // read before it closes. A file that did not open fails the read and gives no header.
    const std::optional<FileGdbOffsetsHeader> offsets_header =
        read_file_gdb_offsets_header(open_to_read(gdbtablx).get());
    if (!offsets_header)
        return {};
    const std::uint64_t offsets_expected = offsets_header->blocks_end();
    const std::uintmax_t offsets_actual = fs::file_size(gdbtablx, error);
    if (!error && offsets_actual < offsets_expected)
        return short_file(gdbtablx, offsets_actual, offsets_expected);
    return {};
}

// `where` ends the sentence and brings its own leading space.
std::wstring miscounted(const fs::path& gdbtable, std::uint32_t counted, std::uint64_t rows, const wchar_t* where)
{
    return L"the header of '" + com::path_text(gdbtable.filename()) + L"' counts " + std::to_wstring(counted) +
        L" rows where " + std::to_wstring(rows) + where;
}

}  // namespace

std::wstring file_gdb_table_problem(const fs::path& gdbtable, OGRLayer& layer)
{
    // A header that cannot be read gives "" here, while the check of small tables reports it.
    const std::optional<FileGdbTableHeader> table_header = read_file_gdb_table_header(open_to_read(gdbtable).get());
    if (!table_header)
        return {};
    // The driver's own count, where no filter would make it count by reading.
    if (!layer.GetAttrQueryString() && !layer.GetSpatialFilter()) {
        const GIntBig rows = layer.GetFeatureCount(FALSE);
        if (const std::uint32_t counted = table_header->rows; counted != rows)
            return miscounted(gdbtable, counted, static_cast<std::uint64_t>(rows), L" were written");
    }
    return file_sizes_problem(gdbtable, *table_header);
}

// Goes from cheap to costly: headers and file sizes first, then each row's place, and the row
// count last. The table's descriptor stays open throughout because each row's length is read
// through it.
std::wstring file_gdb_small_table_problem(const fs::path& gdbtable)
{
    const win::file_descriptor table = open_to_read(gdbtable);
    const std::optional<FileGdbTableHeader> table_header = read_file_gdb_table_header(table.get());
    if (!table_header)
        return L"'" + com::path_text(gdbtable.filename()) + L"' has no header";
    if (std::wstring problem = file_sizes_problem(gdbtable, *table_header); !problem.empty())
        return problem;
    std::error_code error;
    const std::uintmax_t table_size = fs::file_size(gdbtable, error);
    if (error)
        return {};

    const fs::path gdbtablx = file_gdb_offsets_file(gdbtable);
    const win::file_descriptor offsets = open_to_read(gdbtablx);
    const std::optional<FileGdbOffsetsHeader> offsets_header = read_file_gdb_offsets_header(offsets.get());
    if (!offsets_header)
        return L"'" + com::path_text(gdbtablx.filename()) + L"' has no header";
    // Larger tables, and tables whose offsets skip empty blocks, are not
    // looked at row by row.
    if (offsets_header->blocks > 16 || !offsets_header->known_layout())
        return {};
    // At most 16 blocks get here, so at most 16,384 offsets of 6 bytes, 98,304 bytes, are held in
    // memory.
    const std::optional<FileGdbRowOffsets> row_offsets = read_file_gdb_row_offsets(offsets.get(), *offsets_header);
    if (!row_offsets)
        return short_file(gdbtablx, fs::file_size(gdbtablx, error),
                          16 + offsets_header->slots * offsets_header->offset_size);
    std::uint64_t rows = 0;
    // Slots count from 0 and rows from 1, so slot 4 is reported as row 5. An offset of 0 marks a
    // slot without a row, which is neither checked nor counted.
    for (std::uint64_t slot = 0; slot < row_offsets->slots; ++slot) {
        const std::uint64_t offset = row_offsets->at(slot);
        if (offset == 0)
            continue;
        ++rows;
        // Measured against the file's real size, which was found above to be no less than the
        // header's length.
        if (!file_gdb_row_lies_whole(table.get(), offset, table_size))
            return L"row " + std::to_wstring(slot + 1) + L" of '" + com::path_text(gdbtable.filename()) +
                L"' does not lie whole in the file";
    }
    // Reached only when each listed row lies whole, so a difference here is in the count alone: a
    // header of 12 with 10 offsets in use is reported.
    if (const std::uint32_t counted = table_header->rows; counted != rows)
        return miscounted(gdbtable, counted, rows, L" are in its offsets");
    return {};
}

}  // namespace gdb
