// Shapefile records from someone else, read by our own block reader as the
// table reads a very large one: the .shx found by the index walk, each
// record then read a block at a time. The first byte picks the block size
// (8 bytes to 1 MB) so that counts and values straddle block ends; the
// second picks the layout and a cancel after so many blocks:
//   even: the rest is one record's content (shape type first), put in a
//         .shp behind a well-formed header and indexed by a one-entry .shx;
//   odd:  the next byte is a number of .shx entries, then the entries,
//         then the whole .shp, so offsets and lengths lie too.
// A shape that comes back must be whole, and the driver's shape of it: for
// one record always, for several wherever the driver reads that record
// without an error (its Z and M are the layer's, set from the first shape);
// anything else must be refused in words, never crash, hang or allocate
// beyond what the file holds.
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cstdio>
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

// A main file header (extent left zero) for a file of `bytes`.
std::string file_header(std::size_t bytes, std::uint32_t shape_type = 0)
{
    std::string header;
    put_u32_big(header, 9994);
    header.append(20, '\0');
    put_u32_big(header, static_cast<std::uint32_t>(bytes / 2));
    put_u32_little(header, 1000);
    put_u32_little(header, shape_type);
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

// One record of the given content at the first offset, indexed, with a
// table of one row so that the driver opens it too.
void write_one_record(const fs::path& shp, const fs::path& shx, std::string_view content)
{
    std::uint32_t shape_type = 0;
    for (std::size_t i = 0; i < 4 && i < content.size(); ++i)
        shape_type |= std::uint32_t{static_cast<unsigned char>(content[i])} << (8 * i);
    std::string record;
    put_u32_big(record, 1);
    put_u32_big(record, static_cast<std::uint32_t>((content.size() + 1) / 2));
    record.append(content);
    if (record.size() % 2)
        record += '\0';
    write_file(shp, file_header(100 + record.size(), shape_type) + record);
    std::string index;
    put_u32_big(index, 50);
    put_u32_big(index, static_cast<std::uint32_t>((content.size() + 1) / 2));
    write_file(shx, file_header(108, shape_type) + index);
    static const std::string table = [] {
        // dBASE III, one row of one numeric field ID.
        std::string bytes("\x03\x7e\x0c\x11\x01\0\0\0\x41\0\x02\0", 12);
        bytes.append(20, '\0');
        bytes += std::string("ID\0\0\0\0\0\0\0\0\0N\0\0\0\0\x01\0", 18);
        bytes.append(14, '\0');
        bytes += "\r 1\x1a";
        return bytes;
    }();
    write_file(fs::path(shp).replace_extension(".dbf"), table);
}

std::string iso_wkt(const OGRGeometry* shape)
{
    if (!shape)
        return "null";
    OGRWktOptions options;
    options.variant = wkbVariantIso;
    return shape->exportToWkt(options);
}

// The files as the driver reads them; no layer when it cannot open them.
class DriverRead {
public:
    explicit DriverRead(const fs::path& shp) : dataset_(GDALDataset::Open(shp.c_str(), GDAL_OF_VECTOR))
    {
        layer_ = dataset_ ? dataset_->GetLayer(0) : nullptr;
    }

    // The type it gives the layer; wkbUnknown leaves shapes as read.
    OGRwkbGeometryType layer_type() const { return layer_ ? layer_->GetGeomType() : wkbUnknown; }

    // Its shape of a record; none when it cannot open the files, or with
    // `strict` unset when the read of that record fails.
    std::optional<std::string> shape(std::int64_t number, bool strict) const
    {
        if (!layer_ || (!strict && layer_->GetGeomType() == wkbNone))
            return std::nullopt;
        CPLErrorReset();
        const std::unique_ptr<OGRFeature> feature(layer_->GetFeature(number));
        if (!strict && (!feature || CPLGetLastErrorType() >= CE_Failure))
            return std::nullopt;
        if (!feature)
            return std::nullopt;
        return iso_wkt(feature->GetGeometryRef());
    }

private:
    std::unique_ptr<GDALDataset> dataset_;
    OGRLayer* layer_ = nullptr;
};

// Entries and main file as the input has them; the index's header takes
// the main file's shape type, which the driver reads from the index.
std::int64_t write_lying_files(const fs::path& shp, const fs::path& shx, std::string_view rest)
{
    const std::size_t entries =
        rest.empty() ? 0 : std::min<std::size_t>(static_cast<unsigned char>(rest[0]) % 16, (rest.size() - 1) / 8);
    const std::string index(rest.empty() ? std::string_view() : rest.substr(1, 8 * entries));
    const std::string_view main = rest.empty() ? std::string_view() : rest.substr(1 + 8 * entries);
    std::uint32_t shape_type = 0;
    for (std::size_t i = 0; i < 4 && 32 + i < main.size(); ++i)
        shape_type |= std::uint32_t{static_cast<unsigned char>(main[32 + i])} << (8 * i);
    write_file(shx, file_header(100 + index.size(), shape_type) + index);
    write_file(shp, std::string(main));
    return static_cast<std::int64_t>(entries);
}

// The shape read, none when refused or cancelled.
std::optional<std::string> read_record(const gdb::OpenedFile& shp, const gdb::ShapefileRecordSpan& span,
                                       OGRwkbGeometryType layer_type, std::size_t block_bytes, unsigned cancel_after)
{
    unsigned blocks = 0;
    const auto between_blocks = [&] {
        if (cancel_after != 0 && ++blocks == cancel_after)
            throw Cancelled{};
    };
    try {
        const std::unique_ptr<OGRGeometry> shape = gdb::read_shapefile_record(shp, span, layer_type, between_blocks, block_bytes);
        if (!shape)
            return iso_wkt(nullptr);
        // Every part reachable and consistent, as a caller drawing it needs.
        OGREnvelope3D extent;
        shape->getEnvelope(&extent);
        std::vector<unsigned char> wkb(shape->WkbSize());
        if (shape->exportToWkb(wkbNDR, wkb.data(), wkbVariantIso) != OGRERR_NONE)
            std::abort();
        return iso_wkt(shape.get());
    } catch (const gdb::ShapefileRecordError& error) {
        if (std::string_view(error.what()).empty())
            std::abort();
    } catch (const Cancelled&) {
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        GDALAllRegister();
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
    const bool one_record = !(data[1] & 1);
    if (one_record)
        write_one_record(shp, shx, rest);
    else
        entries = write_lying_files(shp, shx, rest);
    const DriverRead driver(shp);
    const gdb::OpenedFile shp_file(shp), shx_file(shx);
    // As the table finds them; a read by row id finds each the same.
    for (const gdb::ShapefileRecordSpan& span : gdb::shapefile_records_larger_than(shp_file, shx_file, 0)) {
        const std::optional<gdb::ShapefileRecordSpan> by_number = gdb::shapefile_record_span(shx_file, span.number);
        if (!by_number || by_number->offset != span.offset || by_number->content_bytes != span.content_bytes)
            std::abort();
        const std::optional<std::string> shape =
            read_record(shp_file, span, driver.layer_type(), block_bytes, cancel_after);
        // A record read whole is the driver's shape; one refused may be
        // one the driver passes over in silence.
        if (!shape)
            continue;
        const std::optional<std::string> drivers = driver.shape(span.number, one_record);
        if ((one_record || drivers) && drivers != shape) {
            std::fprintf(stderr, "record %lld\nours: %s\ndriver's: %s\n", static_cast<long long>(span.number),
                         shape->c_str(), drivers.value_or("none").c_str());
            std::abort();
        }
    }
    if (gdb::shapefile_record_span(shx_file, entries))
        std::abort();
    return 0;
}
