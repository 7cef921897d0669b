/*
 * Streams the rings of a shapefile's polygons out of its .shp, .shx and .dbf.
 * shapefile_polygon_records decides whether the files suit this path and gives the count that
 * read_shapefile_polygons takes and checks again. For each record the table tells whether it is
 * deleted, the index tells where it lies, and a polygon of one ring is copied straight from a
 * window over the .shp; other shapes go through read_shapefile_record. One vector of rings serves
 * the whole run, so what a visitor is handed is overwritten by later records.
 */
#include "platform/geodatabase/shapefile/shapefile_polygons.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/geodatabase/shapefile/dbf_added_fields.h"
#include "platform/geodatabase/shapefile/opened_file.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_record_reader.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t polygon_type = 5;
constexpr std::uint64_t main_header_bytes = 100;
constexpr std::uint64_t index_entry_bytes = 8;
constexpr std::size_t block_bytes = std::size_t{1} << 20;

struct Members {
    fs::path shx;
    fs::path dbf;
};

// Both siblings must be found: the index gives the places of the records and the table their
// deletion marks.
std::optional<Members> members_of(const fs::path& shp)
{
    const fs::path folder = shp.parent_path();
    const std::wstring name = shp.stem().wstring();
    const auto shx = shapefile_member(folder, name, L".shx");
    const auto dbf = shapefile_member(folder, name, L".dbf");
    if (!shx || !dbf)
        return std::nullopt;
    return Members{*shx, *dbf};
}

std::uint32_t little_u32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Whether record `number` of the table is marked deleted, reading the
// table forwards a block at a time.
class DeletedMarks {
public:
    DeletedMarks(const OpenedFile& dbf, const DbfHeader& header) : dbf_(dbf), header_(header)
    {
        // Rows in a block, at least one even where a row is longer than a block; the inner max
        // keeps a row length of 0 from dividing by zero. Rows of 200 bytes give 1048576 / 200 =
        // 5242 rows.
        per_block_ = std::max<std::size_t>(1, block_bytes / std::max<std::uint32_t>(1, header.record_bytes));
    }

    bool deleted(std::uint64_t number)
    {
        // Numbers must stay below header_.records, or the subtraction below would wrap. They are
        // asked for in rising order, so a miss loads the rows from the asked one on.
        if (number < first_ || number >= first_ + count_) {
            first_ = number;
            count_ = std::min<std::uint64_t>(per_block_, header_.records - number);
            block_.resize(count_ * header_.record_bytes);
            if (!dbf_.read_at(header_.header_bytes + first_ * header_.record_bytes, block_.data(), block_.size()))
                throw ShapefileRecordError("The table '" + dbf_.path().filename().string() + "' is cut short.");
        }
        // A dBASE row begins with its deletion mark, one byte before the first field.
        return block_[(number - first_) * header_.record_bytes] == '*';
    }

private:
    // Both are held by reference and must outlive this object.
    const OpenedFile& dbf_;
    const DbfHeader& header_;
    std::size_t per_block_ = 1;
    std::uint64_t first_ = 0;
    std::uint64_t count_ = 0;
    std::vector<unsigned char> block_;
};

// Bytes of a file read forwards through a window of a block or more:
// records lie one after the other, so a block holds many.
class Window {
public:
    explicit Window(const OpenedFile& file) : file_(file) {}

    // The `count` bytes at `offset`; null when the file ends before them.
    const unsigned char* at(std::uint64_t offset, std::size_t count)
    {
        // A miss starts the window anew at `offset`. The buffer is then overwritten and perhaps
        // moved, so a pointer from an earlier call must not be used after the next one.
        if (offset < first_ || offset + count > first_ + held_) {
            bytes_.resize(std::max(block_bytes, count));
            first_ = offset;
            // A short read is normal near the end of the file; only fewer than `count` bytes make
            // the call fail.
            held_ = file_.read_some_at(offset, bytes_.data(), bytes_.size());
            if (held_ < count)
                return nullptr;
        }
        return bytes_.data() + (offset - first_);
    }

private:
    const OpenedFile& file_;
    std::vector<unsigned char> bytes_;
    std::uint64_t first_ = 0;
    std::size_t held_ = 0;
};

std::uint32_t big_u32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[3]) | static_cast<std::uint32_t>(at[2]) << 8 |
        static_cast<std::uint32_t>(at[1]) << 16 | static_cast<std::uint32_t>(at[0]) << 24;
}

double little_double(const unsigned char* at)
{
    // Going from the last byte to the first puts the bits in order whatever the byte order of the
    // machine.
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | at[i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

enum class Record { Ring, NoShape, Other };

// A polygon record of one ring read straight from the window, as the driver
// reads it: the ring's points as stored. Other records (several rings,
// which the driver organises, or anything unusual) are Other, for the
// record reader.
Record single_ring(Window& shp, const ShapefileRecordSpan& span, std::vector<geometry::PathData>& rings)
{
    constexpr std::uint64_t head = 44;  // type, box, part and point counts
    // The 8 bytes skipped are the record's own header. The fixed part is 4 + 32 + 4 + 4 = 44
    // bytes, which puts the part count at 36 and the point count at 40.
    const unsigned char* content = span.content_bytes >= head ? shp.at(span.offset + 8, head) : nullptr;
    // Under 4 bytes there is not even a shape type. A longer but still incomplete head goes to the
    // record reader, which also handles a null shape of just 4 bytes.
    if (!content)
        return span.content_bytes < 4 ? Record::NoShape : Record::Other;
    const std::uint32_t type = little_u32(content);
    if (type == 0)
        return Record::NoShape;
    const std::uint32_t parts = little_u32(content + 36);
    const std::uint32_t points = little_u32(content + 40);
    // The one part start takes 4 bytes and each point 16, so a closed triangle of 4 points needs
    // 44 + 4 + 64 = 112 bytes.
    if (type != polygon_type || parts != 1 || points == 0 ||
        span.content_bytes < head + 4 + 16 * std::uint64_t{points})
        return Record::Other;
    // This call may refill the window, which is why the counts were copied out of `content` before
    // it.
    const unsigned char* at = shp.at(span.offset + 8 + head, 4 + 16 * std::size_t{points});
    if (!at || little_u32(at) != 0)
        return Record::Other;
    at += 4;
    rings.resize(1);
    geometry::PathData& ring = rings.front();
    ring.shapes.clear();
    ring.vertices.assign(points, geometry::Vertex{});
    for (geometry::Vertex& v : ring.vertices) {
        v.x = little_double(at);
        v.y = little_double(at + 8);
        at += 16;
        // The ring is half filled here, but the caller passes `rings` on only for Record::Ring.
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return Record::Other;
    }
    return Record::Ring;
}

// The rings of a polygon or multi-polygon into `rings`, reusing their
// storage; false for another shape or a coordinate that is not finite.
bool shape_rings(const OGRGeometry& shape, std::vector<geometry::PathData>& rings)
{
    // Counts the rings filled for this shape. Slots left by earlier records are used first and new
    // ones added only when they run out.
    std::size_t used = 0;
    auto add_polygon = [&](const OGRPolygon& polygon) {
        for (const OGRLinearRing* ring : polygon) {
            if (used == rings.size())
                rings.emplace_back();
            geometry::PathData& path = rings[used++];
            path.shapes.clear();
            const int count = ring->getNumPoints();
            path.vertices.assign(static_cast<std::size_t>(count), geometry::Vertex{});
            for (int i = 0; i < count; ++i) {
                geometry::Vertex& v = path.vertices[static_cast<std::size_t>(i)];
                v.x = ring->getX(i);
                v.y = ring->getY(i);
                if (!std::isfinite(v.x) || !std::isfinite(v.y))
                    return false;
            }
        }
        return true;
    };
    bool read = false;
    // Flattening drops the Z and M flags from the type, so one case covers the variants of a
    // shape.
    switch (wkbFlatten(shape.getGeometryType())) {
    case wkbPolygon: read = add_polygon(*shape.toPolygon()); break;
    case wkbMultiPolygon:
        read = true;
        for (const OGRPolygon* polygon : *shape.toMultiPolygon())
            if (!add_polygon(*polygon)) {
                read = false;
                break;
            }
        break;
    default: break;
    }
    // Cuts off rings left from an earlier record with more of them; a visitor would otherwise
    // measure those too.
    rings.resize(used);
    return read;
}

}  // namespace

std::optional<std::uint64_t> shapefile_polygon_records(const fs::path& shp)
{
    const std::optional<Members> members = members_of(shp);
    if (!members)
        return std::nullopt;
    const OpenedFile shp_file(shp);
    const OpenedFile shx_file(members->shx);
    const OpenedFile dbf_file(members->dbf);
    unsigned char header[main_header_bytes];
    // The shape type is at byte 32 of the main header. Polygon types with Z or M have other codes
    // and are turned down here.
    if (!shp_file.read_at(0, header, sizeof header) || little_u32(header + 32) != polygon_type)
        return std::nullopt;
    const std::uint64_t index_size = shx_file.size();
    // The index must be its header and whole entries: 124 bytes hold (124 - 100) / 8 = 3 records.
    if (index_size < main_header_bytes || (index_size - main_header_bytes) % index_entry_bytes != 0)
        return std::nullopt;
    const std::uint64_t records = (index_size - main_header_bytes) / index_entry_bytes;
    // Table rows and index entries are matched by number alone, so differing counts would pair
    // shapes with the wrong rows.
    const std::optional<DbfHeader> table = read_plain_dbf_header(dbf_file);
    if (!table || table->records != records)
        return std::nullopt;
    return records;
}

void read_shapefile_polygons(const fs::path& shp, std::uint64_t records,
                             const std::function<void(GIntBig, std::vector<geometry::PathData>&)>& visit,
                             const std::function<void(GIntBig)>& unread, const std::function<void()>& check)
{
    const std::optional<Members> members = members_of(shp);
    const std::string name = shp.filename().string();
    if (!members)
        throw ShapefileRecordError("The files of '" + name + "' are gone.");
    const OpenedFile shp_file(shp);
    const OpenedFile shx_file(members->shx);
    const OpenedFile dbf_file(members->dbf);
    const std::optional<DbfHeader> table = read_plain_dbf_header(dbf_file);
    // Repeats the tests on the counts, as the files are opened anew and may have changed since
    // `records` was found.
    if (!table || table->records != records ||
        shx_file.size() != main_header_bytes + records * index_entry_bytes)
        throw ShapefileRecordError("'" + name + "' changed while it was read.");
    DeletedMarks marks(dbf_file, *table);
    Window index(shx_file);
    Window shapes(shp_file);
    std::vector<geometry::PathData> rings;
    for (std::uint64_t number = 0; number < records; ++number) {
        // Stands before the deleted test, so a long run of deleted records can still be stopped.
        // The first call comes at number 1023.
        if (number % 1024 == 1023)
            check();
        if (marks.deleted(number))
            continue;
        const auto id = static_cast<GIntBig>(number);
        const unsigned char* entry = index.at(main_header_bytes + number * index_entry_bytes, index_entry_bytes);
        if (!entry)
            throw ShapefileRecordError("The index of '" + name + "' is cut short.");
        // The index stores offset and length as big-endian counts of 16-bit words: an offset of 50
        // is byte 100.
        const ShapefileRecordSpan span{id, 2 * std::uint64_t{big_u32(entry)}, 2 * std::uint64_t{big_u32(entry + 4)}};
        const Record record = single_ring(shapes, span, rings);
        if (record == Record::NoShape)
            continue;
        if (record == Record::Ring) {
            visit(id, rings);
            continue;
        }
        std::unique_ptr<OGRGeometry> shape;
        try {
            // Asking for wkbPolygon takes any Z and M off the shape. The callback is empty because
            // `check` is called between records, not within one.
            shape = read_shapefile_record(shp_file, span, wkbPolygon, [] {});
        } catch (const ShapefileRecordError&) {
            // One bad record does not end the run: the caller gets its number and the loop goes
            // on.
            unread(id);
            continue;
        }
        if (!shape)
            continue;
        if (shape_rings(*shape, rings))
            visit(id, rings);
        else
            unread(id);
    }
}

}  // namespace gdb
