/*
 * Compares a table's files on disk with what their headers claim, to find rows that did not reach
 * the disk. The path comes from the catalog; one check then sets the header against the open
 * layer's count, and the other works from the files alone and follows each offset to its row. Both
 * share the length test and return the first problem found as text. An empty text can also mean
 * that something could not be read or judged, and the contents of rows are not examined.
 */
#include "platform/geodatabase/file_gdb_table_check.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include <cpl_string.h>
#include <ogrsf_frmts.h>

#include "platform/com/path_text.h"
#include "platform/geodatabase/byte_order.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// The array's size sets how much is read. A missing file and one shorter than N bytes both give
// false, and the array may then be partly filled.
template <std::size_t N>
bool read_start(const fs::path& file, std::array<unsigned char, N>& bytes)
{
    std::ifstream in(file, std::ios::binary);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), bytes.size()));
}

// Gives text such as "'a00000009.gdbtable' holds 4096 of the 5000 bytes its header counts".
std::wstring short_file(const fs::path& file, std::uintmax_t actual, std::uintmax_t expected)
{
    return L"'" + com::path_text(file.filename()) + L"' holds " + std::to_wstring(actual) + L" of the " +
        std::to_wstring(expected) + L" bytes its header counts";
}

// The two files differ only in extension: a00000009.gdbtable goes with a00000009.gdbtablx.
fs::path offsets_file(const fs::path& gdbtable)
{
    fs::path gdbtablx = gdbtable;
    gdbtablx.replace_extension(".gdbtablx");
    return gdbtablx;
}

}  // namespace

// Named by the class's row number in the geodatabase's catalog of tables.
fs::path file_gdb_table_file(WorkspaceCore& workspace, const std::string& layer_name)
{
    // The layer belongs to the dataset, so it is not freed here.
    OGRLayer* catalog = workspace.dataset().GetLayerByName("GDB_SystemCatalog");
    if (!catalog)
        return {};
    const int name_field = catalog->GetLayerDefn()->GetFieldIndex("Name");
    if (name_field < 0)
        return {};
    // The dataset hands out the same layer object to others, so a filter left on it could hide the
    // row looked for, and a half-finished read would start the loop midway.
    catalog->SetAttributeFilter(nullptr);
    catalog->SetSpatialFilter(nullptr);
    catalog->ResetReading();
    for (auto& row : *catalog) {
        // EQUAL ignores case, so the class is found however its name is capitalised.
        if (!EQUAL(row->GetFieldAsString(name_field), layer_name.c_str()))
            continue;
        // The row number is written as at least eight hexadecimal digits: row 26 gives
        // "a0000001a.gdbtable". Even sixteen digits fit in the 32 bytes.
        char file_name[32];
        std::snprintf(file_name, sizeof file_name, "a%08llx.gdbtable",
                      static_cast<unsigned long long>(row->GetFID()));
        return workspace.path() / file_name;
    }
    return {};
}

namespace {

// Each file as long as its header says: the table's own length at byte 24
// of its header, the offsets' blocks of 1024 after their 16-byte header.
std::wstring file_sizes_problem(const fs::path& gdbtable, const std::array<unsigned char, 32>& table_header)
{
    std::error_code error;
    const std::uint64_t table_expected = read_u64(&table_header[24], true);
    const std::uintmax_t table_actual = fs::file_size(gdbtable, error);
    // Only a file that is too short is a problem; extra bytes past the recorded length are
    // accepted.
    if (!error && table_actual < table_expected)
        return short_file(gdbtable, table_actual, table_expected);
    const fs::path gdbtablx = offsets_file(gdbtable);
    std::array<unsigned char, 16> offsets_header{};
    // An unreadable offsets header gives no verdict here; file_gdb_small_table_problem reads it
    // again and does report it.
    if (!read_start(gdbtablx, offsets_header))
        return {};
    const std::uint64_t blocks = read_u32(&offsets_header[4], true);
    const std::uint64_t offset_size = read_u32(&offsets_header[12], true);
    // Two blocks of 5-byte offsets need 16 + 2 * 1024 * 5 = 10256 bytes. The factors are widened
    // to 64 bits first, so the product does not wrap at 32.
    const std::uint64_t offsets_expected = 16 + blocks * 1024 * offset_size;
    const std::uintmax_t offsets_actual = fs::file_size(gdbtablx, error);
    if (!error && offsets_actual < offsets_expected)
        return short_file(gdbtablx, offsets_actual, offsets_expected);
    return {};
}

// The last argument ends the sentence and brings its own leading space: "counts 12 rows where 10
// were written".
std::wstring miscounted(const fs::path& gdbtable, std::uint32_t counted, std::uint64_t rows, const wchar_t* where)
{
    return L"the header of '" + com::path_text(gdbtable.filename()) + L"' counts " + std::to_wstring(counted) +
        L" rows where " + std::to_wstring(rows) + where;
}

}  // namespace

std::wstring file_gdb_table_problem(const fs::path& gdbtable, OGRLayer& layer)
{
    // The table's header: the rows it holds at byte 4.
    std::array<unsigned char, 32> table_header{};
    if (!read_start(gdbtable, table_header))
        return {};
    // The driver's own count, where no filter would make it count by reading.
    if (!layer.GetAttrQueryString() && !layer.GetSpatialFilter()) {
        // FALSE asks for the count without forcing a scan of the layer.
        const GIntBig rows = layer.GetFeatureCount(FALSE);
        if (const std::uint32_t counted = read_u32(&table_header[4], true); counted != rows)
            return miscounted(gdbtable, counted, static_cast<std::uint64_t>(rows), L" were written");
    }
    return file_sizes_problem(gdbtable, table_header);
}

std::wstring file_gdb_small_table_problem(const fs::path& gdbtable)
{
    // Here an unreadable header is itself a problem, while file_gdb_table_problem passes over it.
    std::array<unsigned char, 32> table_header{};
    if (!read_start(gdbtable, table_header))
        return L"'" + com::path_text(gdbtable.filename()) + L"' has no header";
    if (std::wstring problem = file_sizes_problem(gdbtable, table_header); !problem.empty())
        return problem;
    std::error_code error;
    const std::uintmax_t table_size = fs::file_size(gdbtable, error);
    if (error)
        return {};

    const fs::path gdbtablx = offsets_file(gdbtable);
    // The stream stays open after the header, so the next read carries on at byte 16, where the
    // offsets begin.
    std::ifstream offsets(gdbtablx, std::ios::binary);
    std::array<unsigned char, 16> offsets_header{};
    if (!offsets.read(reinterpret_cast<char*>(offsets_header.data()), offsets_header.size()))
        return L"'" + com::path_text(gdbtablx.filename()) + L"' has no header";
    const std::uint64_t blocks = read_u32(&offsets_header[4], true);
    const std::uint64_t slots = read_u32(&offsets_header[8], true);
    const std::uint64_t offset_size = read_u32(&offsets_header[12], true);
    // Larger tables, and tables whose offsets skip empty blocks, are not
    // looked at row by row.
    if (blocks > 16 || slots > blocks * 1024 || offset_size < 4 || offset_size > 6)
        return {};
    // The limits above keep this to at most 16 * 1024 * 6 = 98304 bytes, whatever the header says.
    std::vector<unsigned char> bytes(slots * offset_size);
    if (!offsets.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return short_file(gdbtablx, fs::file_size(gdbtablx, error), 16 + bytes.size());
    std::ifstream table(gdbtable, std::ios::binary);
    std::uint64_t rows = 0;
    for (std::uint64_t slot = 0; slot < slots; ++slot) {
        // Offsets are packed without padding: with 5-byte offsets, slot 3 starts at byte 15 of the
        // buffer.
        const std::uint64_t offset = read_uint_le(&bytes[slot * offset_size], offset_size);
        // A zero offset marks a slot without a row, so it is not counted.
        if (offset == 0)
            continue;
        ++rows;
        // Each row starts with its length.
        std::array<unsigned char, 4> size_bytes{};
        table.seekg(static_cast<std::streamoff>(offset));
        // Order matters: the length is read only if its four bytes lie in the file, and used only
        // if that read worked. A row at offset 100 with length 50 needs a file of at least 154
        // bytes.
        const bool whole = offset + 4 <= table_size && table.read(reinterpret_cast<char*>(size_bytes.data()), 4) &&
            offset + 4 + read_u32(size_bytes.data(), true) <= table_size;
        // Rows are numbered from 1 and slots from 0, hence the added one.
        if (!whole)
            return L"row " + std::to_wstring(slot + 1) + L" of '" + com::path_text(gdbtable.filename()) +
                L"' does not lie whole in the file";
    }
    // Reached only when every row found lies whole in the file, so a difference here is in the
    // number of rows alone.
    if (const std::uint32_t counted = read_u32(&table_header[4], true); counted != rows)
        return miscounted(gdbtable, counted, rows, L" are in its offsets");
    return {};
}

}  // namespace gdb
