#pragma once
// A dBASE table with number fields added after its own, written whole in one
// pass: the bytes the driver leaves after adding each field (every record
// moved, the field left null) and writing its values row by row, without
// the driver's rewrite of the file and its seek, read and write a record.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/ogr_schema.h"
#include "platform/geodatabase/shapefile/opened_file.h"

namespace gdb {

// A number field to add, with the value of every record (none: null).
struct AddedNumberField {
    std::string name;  // plain ASCII, at most 10 bytes
    int width = shapefile_double_width;
    int decimals = shapefile_double_decimals;
    std::vector<std::optional<double>> values;
};

// The header of a dBASE table as the driver reads it.
struct DbfHeader {
    std::array<unsigned char, 32> head{};
    std::uint32_t records = 0;
    std::uint32_t header_bytes = 0;
    std::uint32_t record_bytes = 0;
    // The field descriptors, 32 bytes each.
    std::vector<unsigned char> fields;

    std::size_t field_count() const { return fields.size() / 32; }
};

// The header of `dbf`; none unless it is a plain one the driver adds fields
// to as written here (descriptors then their terminator, the record as long
// as its fields, every record there).
std::optional<DbfHeader> read_plain_dbf_header(const OpenedFile& dbf);

// Whether `name` can be written as a field's name by the bytes it is.
bool is_plain_dbf_field_name(const std::string& name);

// A number as the driver writes it into a field of that width and
// decimals: right-aligned, cut to the width when longer.
std::string dbf_number_text(double value, int width, int decimals);

// The header of the table `header` with `added` after its fields, as the
// driver writes it once it added them, dated `date` (years since 1900,
// month, day).
DbfHeader dbf_header_with(const DbfHeader& header, const std::vector<AddedNumberField>& added,
                          std::array<unsigned char, 3> date);

// Writes to the open descriptor `to`, from its start, the table `from`
// (whose header is `header`) with `added` after each record's fields, and
// syncs it. Records marked deleted keep the added fields null. Returns 0,
// or the errno of the read or write that failed (EIO for a short read).
int write_dbf_with_fields(const OpenedFile& from, const DbfHeader& header, int to,
                          const std::vector<AddedNumberField>& added, std::array<unsigned char, 3> date);

// "" when the table `written` has the header `expected` (as
// dbf_header_with gave it, its date aside) and all of its records; else
// what differs.
std::wstring dbf_written_problem(const OpenedFile& written, const DbfHeader& expected);

}  // namespace gdb
