#pragma once
// A look at a file geodatabase table's files after a sync: the driver syncs
// without a word when rows it held in its file buffers could not be written
// (a full disk), and its header then counts rows the file does not hold.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/byte_order.h"

class GDALDataset;
class OGRLayer;

namespace gdb {

// The .gdbtable holding the class of the geodatabase `gdb` open as
// `dataset`; empty when the catalog does not list it.
std::filesystem::path file_gdb_table_file(GDALDataset& dataset, const std::filesystem::path& gdb,
                                          const std::string& layer_name);
// The same, from the catalog as the files hold it now.
std::filesystem::path fresh_file_gdb_table_file(const std::filesystem::path& gdb, const std::string& layer_name);

// What is wrong with the .gdbtable and its .gdbtablx after a sync of the
// class `layer`: "" when the header counts the rows the driver holds and
// each file is as long as its header says.
std::wstring file_gdb_table_problem(const std::filesystem::path& gdbtable, OGRLayer& layer);

// What is wrong with a small table read from its files alone (the tables
// of the geodatabase's catalog): "" when every row its offsets point to
// lies whole in the file and their number is the one its header counts.
std::wstring file_gdb_small_table_problem(const std::filesystem::path& gdbtable);

// The numbers in the files, read from open descriptors (a repair writes
// through the same ones).

// The .gdbtablx beside a .gdbtable: where each row of the table starts.
std::filesystem::path file_gdb_offsets_file(const std::filesystem::path& gdbtable);

// What is wrong with the .gdbtablx of a table about to be read: missing,
// or shorter than its header counts (the driver then fails every search
// without a reason); "" when neither.
std::wstring file_gdb_offsets_problem(const std::filesystem::path& gdbtable);

// A .gdbtable's header: the rows it holds (byte 4) and the file's length
// (byte 24). None when it cannot be read.
struct FileGdbTableHeader {
    std::uint32_t rows = 0;
    std::uint64_t length = 0;
};
std::optional<FileGdbTableHeader> read_file_gdb_table_header(int gdbtable);

// A .gdbtablx's header: `slots` row offsets of `offset_size` bytes, in
// `blocks` blocks of 1024 after its 16 bytes. None when it cannot be read.
struct FileGdbOffsetsHeader {
    std::uint64_t blocks = 0;
    std::uint64_t slots = 0;
    std::uint64_t offset_size = 0;
    // Where the blocks end: the file's length as its header counts it,
    // without the map of blocks present that may follow.
    std::uint64_t blocks_end() const { return 16 + blocks * 1024 * offset_size; }
    // Offsets of a size known here, and every slot within the blocks.
    bool known_layout() const { return offset_size >= 4 && offset_size <= 6 && slots <= blocks * 1024; }
};
std::optional<FileGdbOffsetsHeader> read_file_gdb_offsets_header(int gdbtablx);

// The row offsets of a .gdbtablx, as stored.
struct FileGdbRowOffsets {
    std::uint64_t slots = 0;
    std::uint64_t offset_size = 0;
    std::vector<unsigned char> bytes;
    // Where the slot's row starts in the .gdbtable; 0 where no row is.
    std::uint64_t at(std::uint64_t slot) const { return read_uint_le(&bytes[slot * offset_size], offset_size); }
};
// None when the file holds fewer than its header counts (call only with a
// known layout).
std::optional<FileGdbRowOffsets> read_file_gdb_row_offsets(int gdbtablx, const FileGdbOffsetsHeader& header);

// Whether the row at `offset` of the .gdbtable, its 4-byte length and the
// bytes that counts, lies before `end`.
bool file_gdb_row_lies_whole(int gdbtable, std::uint64_t offset, std::uint64_t end);

}  // namespace gdb
