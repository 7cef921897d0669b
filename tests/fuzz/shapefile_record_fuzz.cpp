// Shapefile records from someone else, read by our own block reader as the
// table reads a very large one: the .shx found by the index walk, each
// record then read a block at a time. The first byte picks the block size
// (8 bytes to 1 MB) so that counts and values straddle block ends; the
// second picks the layout and a cancel after so many blocks:
//   even: the rest is one record's content (shape type first), put in a
//         .shp behind a well-formed header and indexed by a one-entry .shx;
//   odd:  the next byte is a number of .shx entries, then the entries,
//         then the whole .shp, so offsets and lengths lie too.
// A shape that comes back must be whole; anything else must be refused in
// words, never crash, hang or allocate beyond what the file holds.
#include <cpl_error.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geodatabase/shapefile/shapefile_record_reader.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

struct Cancelled {};

void put_u32_big(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void put_u32_little(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift <= 24; shift += 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

// A main file header (shape type and extent left zero) for a file of `bytes`.
std::string file_header(std::size_t bytes)
{
    std::string header;
    put_u32_big(header, 9994);
    header.append(20, '\0');
    put_u32_big(header, static_cast<std::uint32_t>(bytes / 2));
    put_u32_little(header, 1000);
    header.resize(100, '\0');
    return header;
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        std::abort();
}

// One record of the given content at the first offset, indexed.
void write_one_record(const fs::path& shp, const fs::path& shx, std::string_view content)
{
    std::string record;
    put_u32_big(record, 1);
    put_u32_big(record, static_cast<std::uint32_t>((content.size() + 1) / 2));
    record.append(content);
    if (record.size() % 2)
        record += '\0';
    write_file(shp, file_header(100 + record.size()) + record);
    std::string index;
    put_u32_big(index, 50);
    put_u32_big(index, static_cast<std::uint32_t>((content.size() + 1) / 2));
    write_file(shx, file_header(108) + index);
}

// Entries and main file as the input has them.
std::int64_t write_lying_files(const fs::path& shp, const fs::path& shx, std::string_view rest)
{
    const std::size_t entries =
        rest.empty() ? 0 : std::min<std::size_t>(static_cast<unsigned char>(rest[0]) % 16, (rest.size() - 1) / 8);
    const std::string index(rest.empty() ? std::string_view() : rest.substr(1, 8 * entries));
    write_file(shx, file_header(100 + index.size()) + index);
    write_file(shp, std::string(rest.empty() ? std::string_view() : rest.substr(1 + 8 * entries)));
    return static_cast<std::int64_t>(entries);
}

void read_record(const fs::path& shp, const gdb::ShapefileRecordSpan& span, std::size_t block_bytes,
                 unsigned cancel_after)
{
    unsigned blocks = 0;
    const auto between_blocks = [&] {
        if (cancel_after != 0 && ++blocks == cancel_after)
            throw Cancelled{};
    };
    try {
        const std::unique_ptr<OGRGeometry> shape = gdb::read_shapefile_record(shp, span, between_blocks, block_bytes);
        if (!shape)
            return;
        // Every part reachable and consistent, as a caller drawing it needs.
        OGREnvelope3D extent;
        shape->getEnvelope(&extent);
        std::vector<unsigned char> wkb(shape->WkbSize());
        if (shape->exportToWkb(wkbNDR, wkb.data(), wkbVariantIso) != OGRERR_NONE)
            std::abort();
    } catch (const gdb::ShapefileRecordError& error) {
        if (std::string_view(error.what()).empty())
            std::abort();
    } catch (const Cancelled&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        CPLSetErrorHandler(CPLQuietErrorHandler);
        return true;
    }();
    (void)quiet;
    if (size < 2)
        return 0;
    const std::size_t block_bytes = std::size_t{8} << (data[0] % 18);
    const unsigned cancel_after = data[1] >> 1;
    const std::string_view rest = velkor::fuzz::bytes_of(data + 2, size - 2);
    const fs::path shp = velkor::fuzz::private_folder() / "record.shp";
    const fs::path shx = velkor::fuzz::private_folder() / "record.shx";
    std::int64_t entries = 1;
    if (data[1] & 1)
        entries = write_lying_files(shp, shx, rest);
    else
        write_one_record(shp, shx, rest);
    // As the table finds them; a read by row id finds each the same.
    for (const gdb::ShapefileRecordSpan& span : gdb::shapefile_records_larger_than(shp, shx, 0)) {
        const std::optional<gdb::ShapefileRecordSpan> by_number = gdb::shapefile_record_span(shx, span.number);
        if (!by_number || by_number->offset != span.offset || by_number->content_bytes != span.content_bytes)
            std::abort();
        read_record(shp, span, block_bytes, cancel_after);
    }
    if (gdb::shapefile_record_span(shx, entries))
        std::abort();
    return 0;
}
