/*
 * Looks for damage in a shapefile by reading its files directly, and puts the first problem found
 * into words; an empty text means none was found. shapefile_file_problem goes from the .dbf header
 * and size to the number of shapes in the index, then to each index entry against the .shp. Files
 * that are missing or too short for a header are passed over there. Two separate queries count the
 * records marked deleted in the .dbf and try whether OGR can read the .prj.
 */
#include "platform/geodatabase/shapefile/shapefile_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include <cpl_string.h>
#include <ogr_spatialref.h>

#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/byte_order.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// A file whose size cannot be had counts as empty, so the checks that use it report it as too
// short and do not throw.
std::uintmax_t size_of(const fs::path& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

std::wstring name_of(const fs::path& file)
{
    return L"'" + com::path_text(file.filename()) + L"'";
}

struct DbfHeader {
    std::uint32_t records = 0;
    std::uint32_t header_size = 0;
    std::uint32_t record_size = 0;
};

// dBASE numbers are stored low byte first, hence `true`; the index entries further down are read
// with `false`. A file under 12 bytes, such as a new table without its header, gives nothing.
std::optional<DbfHeader> read_dbf_header(const fs::path& file)
{
    std::array<unsigned char, 12> bytes{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size()))
        return std::nullopt;
    return DbfHeader{read_u32(&bytes[4], true), read_u16(&bytes[8], true), read_u16(&bytes[10], true)};
}

// A header the driver refuses, after which it reads the shapes without a
// single attribute: no record, or a field that ends beyond the record.
std::wstring dbf_header_problem(const fs::path& file, const DbfHeader& header)
{
    const std::wstring damaged = name_of(file) + L" has a damaged header: ";
    if (header.record_size == 0)
        return damaged + L"its record length is 0";
    std::ifstream in(file, std::ios::binary);
    in.seekg(32);
    // Each field takes 32 bytes up to the 0x0D that ends the list.
    std::uint32_t end = 1;
    std::array<unsigned char, 32> field{};
    for (std::uint32_t at = 32; at + 32 <= header.header_size; at += 32) {
        // The first byte is read alone, because fewer than 32 bytes may follow the end mark and a
        // full read would then fail.
        if (!in.read(reinterpret_cast<char*>(field.data()), 1) || field[0] == 0x0D)
            break;
        if (!in.read(reinterpret_cast<char*>(field.data() + 1), field.size() - 1))
            break;
        const std::uint32_t length = field[16];
        // `end` began at 1 for the deletion mark that leads each record. Fields of 10 and 8 bytes
        // bring it to 19, so a record length of 18 is reported at the second field.
        end += length;
        if (end > header.record_size) {
            // The name takes up to 11 bytes and ends at the first zero; without one, all 11 are
            // used.
            const std::string name(reinterpret_cast<const char*>(field.data()),
                                   std::find(field.begin(), field.begin() + 11, 0) - field.begin());
            return damaged + L"its field " + com::wide_from_utf8_replacing(name) + L" of " + std::to_wstring(length) +
                L" bytes ends beyond its record of " + std::to_wstring(header.record_size) + L" bytes";
        }
    }
    // A field list that breaks off early is not reported here; the size check in dbf_problem comes
    // after this one.
    return {};
}

std::wstring dbf_problem(const fs::path& file, const DbfHeader& header, bool appended_to)
{
    if (std::wstring damaged = dbf_header_problem(file, header); !damaged.empty())
        return damaged;
    // Widened before multiplying, as the product can exceed 32 bits. A header of 97 bytes and 10
    // records of 20 expect 297: 296 is too short, 297 and 298 pass, and 299 is too long unless
    // `appended_to` lifts the upper limit.
    const std::uintmax_t expected =
        std::uintmax_t(header.header_size) + std::uintmax_t(header.records) * header.record_size;
    const std::uintmax_t actual = size_of(file);
    const std::wstring counted = std::to_wstring(header.records) + L" records";
    if (actual < expected)
        return name_of(file) + L" is shorter than the " + counted + L" its header counts";
    // One end-of-file byte may follow the records.
    if (header.record_size > 0 && actual > expected + 1 && !appended_to)
        return name_of(file) + L" holds more than the " + counted + L" its header counts";
    return {};
}

// What the index says of the records that cannot be: shapes beyond the end
// of the .shp, or a record starting inside the one before it (the driver
// reads such a record from the middle of another, and gives it no shape).
struct IndexProblems {
    long beyond_end = 0;
    long inside_previous = 0;  // the first such record, numbered from 1; 0 for none
    // `previous_end` is one past the last byte, so the message takes 1 off it.
    std::uintmax_t offset = 0, previous_start = 0, previous_end = 0;
};

IndexProblems index_problems(const fs::path& index, const fs::path& shapes)
{
    IndexProblems found;
    std::ifstream in(index, std::ios::binary);
    std::array<char, 100> header{};
    // An index too short for its 100-byte header yields no problems here.
    if (!in.read(header.data(), header.size()))
        return found;
    const std::uintmax_t shp_size = size_of(shapes);
    // Whole records at a time; a torn last record is left out as before.
    std::vector<char> block(8 * 8192);
    long number = 0;
    std::uintmax_t previous_start = 0, previous_end = 0;
    for (;;) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
        for (std::size_t at = 0; at + 8 <= got; at += 8) {
            ++number;
            // The index counts in 16-bit words, and its length leaves out the 8-byte record
            // header. Offset 50 and length 10 mean a record from byte 100 up to 100 + 8 + 20 =
            // 128, so a .shp of 127 bytes lacks part of it.
            const std::uintmax_t offset = std::uintmax_t(read_u32(&bytes[at], false)) * 2;
            const std::uintmax_t length = std::uintmax_t(read_u32(&bytes[at + 4], false)) * 2;
            if (offset + 8 + length > shp_size)
                ++found.beyond_end;
            // Only the first overlap is kept, and only the record just before is compared. After a
            // record from 100 to 128, one at 120 is inside it; one at 128 follows it and one at 60
            // lies before it, and neither is reported.
            if (number > 1 && found.inside_previous == 0 && offset >= previous_start && offset < previous_end) {
                found.inside_previous = number;
                found.offset = offset;
                found.previous_start = previous_start;
                found.previous_end = previous_end;
            }
            previous_start = offset;
            previous_end = offset + 8 + length;
        }
        // A short block means the index has ended. If its entries fill the last block exactly, one
        // more read returns nothing and ends the loop.
        if (got < block.size())
            return found;
    }
}

}  // namespace

// Counts the records whose first byte is '*'. Without a .dbf, a readable header or a record length
// the answer is 0; a file that breaks off gives the count up to there.
std::uint64_t records_marked_deleted(const fs::path& folder, const std::wstring& base_name)
{
    const auto dbf = shapefile_member(folder, base_name, L".dbf");
    const std::optional<DbfHeader> header = dbf ? read_dbf_header(*dbf) : std::nullopt;
    if (!header || header->record_size == 0)
        return 0;
    std::ifstream in(*dbf, std::ios::binary);
    in.seekg(header->header_size);
    // Whole records a block at a time; each starts with its mark.
    const std::size_t per_block = std::max<std::size_t>(1, (std::size_t{1} << 20) / header->record_size);
    std::vector<char> block(per_block * header->record_size);
    std::uint64_t deleted = 0;
    for (std::uint64_t left = header->records; left > 0 && in;) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::uint64_t got = static_cast<std::uint64_t>(in.gcount()) / header->record_size;
        // Limited to the records the header counts, so bytes after them are not taken for marks.
        for (std::uint64_t i = 0; i < std::min(got, left); ++i)
            deleted += block[i * header->record_size] == '*';
        left -= std::min(got, left);
    }
    return deleted;
}

// Returns the .prj when OGR cannot make a reference system of it, and an empty path when it can or
// there is no such file.
fs::path unreadable_projection_file(const fs::path& folder, const std::wstring& base_name)
{
    const auto prj = shapefile_member(folder, base_name, L".prj");
    if (!prj)
        return {};
    CPLStringList lines(CSLLoad(prj->c_str()));
    OGRSpatialReference reference;
    GdalErrorScope quiet;
    // An empty .prj counts as unreadable, and so does one that is imported without error but
    // leaves the reference empty.
    if (lines.size() > 0 && reference.importFromESRI(lines.List()) == OGRERR_NONE && !reference.IsEmpty())
        return {};
    return *prj;
}

std::wstring shapefile_file_problem(const fs::path& folder, const std::wstring& base_name, bool appended_to)
{
    const auto dbf = shapefile_member(folder, base_name, L".dbf");
    std::optional<DbfHeader> header;
    if (dbf) {
        // The driver writes the header of a new table when it first
        // closes it; a file that cannot be opened at all fails on its own.
        header = read_dbf_header(*dbf);
        // Without a header, the table and its record count go unchecked, but the index is still
        // compared with the .shp.
        if (header)
            if (std::wstring problem = dbf_problem(*dbf, *header, appended_to); !problem.empty())
                return problem;
    }
    const auto shp = shapefile_member(folder, base_name, L".shp");
    const auto shx = shapefile_member(folder, base_name, L".shx");
    if (!shp || !shx)
        return {};
    const std::uintmax_t index_size = size_of(*shx);
    // 100 bytes of header, then 8 for each shape: 180 bytes mean 10 shapes. The division drops a
    // torn last entry, as index_problems does.
    const std::uintmax_t shapes = index_size >= 100 ? (index_size - 100) / 8 : 0;
    if (header && shapes != header->records)
        return name_of(*shp) + L" holds " + std::to_wstring(shapes) + L" shapes but " + name_of(*dbf) + L" " +
            std::to_wstring(header->records) + L" records";
    // Reached only when the counts agree or there is no header to compare with.
    const IndexProblems index = index_problems(*shx, *shp);
    if (index.beyond_end > 0)
        return name_of(*shp) + L" is cut short: " + std::to_wstring(index.beyond_end) + L" of its " +
            std::to_wstring(shapes) + L" shapes are missing";
    if (index.inside_previous > 0) {
        // Records are numbered from 1 and feature IDs from 0. When record 5 starts inside record
        // 4, the feature that loses its shape is record 5, whose ID is 4, so `record - 1` serves
        // for both numbers.
        const long record = index.inside_previous;
        return name_of(*shx) + L" places record " + std::to_wstring(record) + L" at byte " +
            std::to_wstring(index.offset) + L" of " + name_of(*shp) + L", inside record " +
            std::to_wstring(record - 1) + L" (bytes " + std::to_wstring(index.previous_start) + L" to " +
            std::to_wstring(index.previous_end - 1) + L"), so the shape of the feature with ID " +
            std::to_wstring(record - 1) + L" cannot be found";
    }
    return {};
}

}  // namespace gdb
