/*
 * Reads single records of a .shp into OGR geometries, large ones in blocks with a callback in
 * between. The index functions give the span of a record; read_shapefile_record checks it against
 * the file, wraps it in a RecordContent and picks a reader by the shape type code. The readers
 * take the content strictly forwards, so the order of their calls is the layout of the file and
 * values nobody needs must still be read. Counts are checked against the bytes left before memory
 * of their size is taken, and a misfit throws ShapefileRecordError.
 */
#include "platform/geodatabase/shapefile/shapefile_record_reader.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "platform/geodatabase/byte_order.h"
#include "platform/geodatabase/shapefile/multipatch_assembly.h"

namespace gdb {
namespace {

enum class ShapeKind { Null, Point, PolyLine, Polygon, MultiPoint, MultiPatch, Other };

struct ShapeType {
    ShapeKind kind = ShapeKind::Other;
    bool z = false;  // Z values follow the points, then perhaps M values
    bool m = false;  // perhaps M values follow the points
};

// Codes 11 to 18 carry Z and perhaps M, codes 21 to 28 perhaps M alone: 15 is a polygon with both
// flags, 25 one with only `m`. An unlisted code gives Other, which read_shape turns into an error.
ShapeType shape_type(std::uint32_t code)
{
    switch (code) {
    case 0: return {ShapeKind::Null};
    case 1: return {ShapeKind::Point};
    case 3: return {ShapeKind::PolyLine};
    case 5: return {ShapeKind::Polygon};
    case 8: return {ShapeKind::MultiPoint};
    case 11: return {ShapeKind::Point, true, true};
    case 13: return {ShapeKind::PolyLine, true, true};
    case 15: return {ShapeKind::Polygon, true, true};
    case 18: return {ShapeKind::MultiPoint, true, true};
    case 21: return {ShapeKind::Point, false, true};
    case 23: return {ShapeKind::PolyLine, false, true};
    case 25: return {ShapeKind::Polygon, false, true};
    case 28: return {ShapeKind::MultiPoint, false, true};
    case 31: return {ShapeKind::MultiPatch, true, false};  // the driver drops its measures
    default: return {};
    }
}

// The content of one record, read forwards in blocks.
class RecordContent {
public:
    // Reading starts after the record's 8-byte header. The block size in doubles is made even and
    // at least 2, so that blocks of points hold whole X, Y pairs: 108 bytes give 13 doubles, cut
    // to 12. File and callback are kept by reference and must outlive this object.
    RecordContent(const OpenedFile& shp, const ShapefileRecordSpan& span,
                  const std::function<void()>& between_blocks, std::size_t block_bytes)
        : file_(shp), at_(span.offset + 8), left_(span.content_bytes), between_blocks_(between_blocks),
          block_doubles_(std::max<std::size_t>(block_bytes / 8, 2) & ~std::size_t{1}), number_(span.number)
    {
        if (!file_.is_open())
            fail("cannot be opened");
        const std::uint64_t size = file_.size();
        // The first test guards the second: only when the file reaches past the record header can
        // the subtraction not wrap.
        if (size < span.offset + 8 || size - span.offset - 8 < span.content_bytes)
            fail("is cut short");
    }

    std::uint64_t left() const { return left_; }

    [[noreturn]] void fail(const std::string& what) const
    {
        // Records are numbered from 0 inside and from 1 in messages, so number 0 is named as
        // record 1.
        throw ShapefileRecordError("The shape of the record " + std::to_string(number_ + 1) + " " + what + ".");
    }

    // Takes exactly `count` bytes or throws. `at_` and `left_` move only with bytes handed out,
    // not with those read ahead.
    void bytes(unsigned char* into, std::size_t count)
    {
        if (count > left_)
            fail("is shorter than its counts say");
        // Counts and part starts come a few bytes at a time: read ahead.
        while (count > 0) {
            // Bytes already read ahead are used up first; then `at_` is also the place in the file
            // to read from next.
            if (ahead_at_ == ahead_end_) {
                // A request as large as the read-ahead goes straight into the caller's buffer,
                // which saves a copy.
                if (count >= ahead_.size()) {
                    if (!file_.read_at(at_, into, count))
                        fail("is cut short");
                    at_ += count;
                    left_ -= count;
                    return;
                }
                // Reading ahead stops at the end of the record. `left_` is at least `count` here
                // and so not 0, which means that an empty read is the end of the file.
                ahead_end_ = file_.read_some_at(at_, ahead_.data(),
                                                static_cast<std::size_t>(std::min<std::uint64_t>(ahead_.size(), left_)));
                ahead_at_ = 0;
                if (ahead_end_ == 0)
                    fail("is cut short");
            }
            const std::size_t n = std::min(count, ahead_end_ - ahead_at_);
            std::copy_n(ahead_.data() + ahead_at_, n, into);
            ahead_at_ += n;
            at_ += n;
            left_ -= n;
            into += n;
            count -= n;
        }
    }

    std::uint32_t u32()
    {
        unsigned char b[4];
        bytes(b, 4);
        // Record contents are little-endian, while the index entries further down are big-endian
        // and read with false.
        return read_u32(b, true);
    }

    double number()
    {
        unsigned char b[8];
        bytes(b, 8);
        return read_double(b, true);
    }

    // `count` doubles, handed to `take(first index, values, how many)` a
    // block at a time, with the callback between blocks.
    template <typename Take>
    void doubles(std::uint64_t count, Take&& take)
    {
        // One buffer of at most a block serves the whole run, however many values there are.
        std::vector<unsigned char> raw(8 * std::min<std::uint64_t>(count, block_doubles_));
        std::vector<double> values(raw.size() / 8);
        for (std::uint64_t first = 0; first < count;) {
            // Not called before the first block or after the last: 10 doubles in blocks of 4 come
            // as 4, 4 and 2, with two calls. An exception from it leaves the record half read.
            if (first > 0)
                between_blocks_();
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count - first, block_doubles_));
            bytes(raw.data(), 8 * n);
            for (std::size_t i = 0; i < n; ++i)
                values[i] = read_double(raw.data() + 8 * i, true);
            take(first, values.data(), n);
            first += n;
        }
    }

private:
    const OpenedFile& file_;
    std::uint64_t at_;  // of the next byte not yet taken
    std::uint64_t left_;
    std::array<unsigned char, 4096> ahead_{};
    std::size_t ahead_at_ = 0, ahead_end_ = 0;
    const std::function<void()>& between_blocks_;
    std::size_t block_doubles_;
    std::int64_t number_;
};

// The vertices of the parts, each a curve (or point) filled in file order.
class Parts {
public:
    // Point i of the record: its part's curve and its index there.
    OGRSimpleCurve& at(std::uint64_t i, int& local)
    {
        // Points must be asked for in rising order within a pass, as the part only moves forwards.
        // Point 0 begins a new pass, so the passes for X and Y, for Z and for M each start again
        // at the first part.
        if (i == 0)
            part_ = 0;
        // With parts starting at 0 and 5, point 7 lies in part 1 at index 2. The point must lie
        // below the last end, or the search would run off the list.
        while (i >= ends_[part_])
            ++part_;
        local = static_cast<int>(i - starts_[part_]);
        return *curves_[part_];
    }

    std::vector<std::unique_ptr<OGRSimpleCurve>> curves_;
    // Part p holds the points from starts_[p] up to, but not including, ends_[p].
    std::vector<std::uint64_t> starts_, ends_;

private:
    std::size_t part_ = 0;
};

template <typename Curve>
Parts make_parts(const std::vector<std::uint32_t>& starts, std::uint64_t points, bool z, bool m)
{
    Parts parts;
    for (std::size_t p = 0; p < starts.size(); ++p) {
        // A part ends where the next starts and the last one ends with the points: starts 0 and 5
        // with 9 points make parts of 5 and 4.
        const std::uint64_t end = p + 1 < starts.size() ? starts[p + 1] : points;
        auto curve = std::make_unique<Curve>();
        // Sizes the curve once, so that later calls only fill in points. FALSE skips zeroing them,
        // as each gets its X and Y from the record.
        curve->setNumPoints(static_cast<int>(end - starts[p]), FALSE);
        curve->set3D(z);
        curve->setMeasured(m);
        parts.curves_.push_back(std::move(curve));
        parts.starts_.push_back(starts[p]);
        parts.ends_.push_back(end);
    }
    return parts;
}

struct Counts {
    std::uint64_t parts = 0, points = 0;
};

// Z (for Z types) and M values after the points; M only when the record
// is long enough to hold them, as other writers leave them out.
template <typename SetZ, typename SetM>
void read_z_and_m(RecordContent& content, const ShapeType& type, std::uint64_t points, SetZ&& set_z, SetM&& set_m,
                  bool& has_m)
{
    // A Z type must have its Z values, so their lack is an error, unlike that of M below.
    if (type.z) {
        if (content.left() < 16 + 8 * points)
            content.fail("is shorter than its counts say");
        // The lowest and highest Z stand before the values; they are read only to get past them.
        content.number();
        content.number();
        content.doubles(points, [&](std::uint64_t first, const double* values, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                set_z(first + i, values[i]);
        });
    }
    // 10 points need 16 + 80 = 96 bytes for the range and the values. Anything shorter counts as
    // no measures.
    has_m = type.m && points > 0 && content.left() >= 16 + 8 * points;
    if (!has_m)
        return;
    content.number();
    content.number();
    content.doubles(points, [&](std::uint64_t first, const double* values, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            set_m(first + i, values[i]);
    });
}

// A point record has no box and no counts: X and Y come first, then Z and M as single values
// without a range.
std::unique_ptr<OGRGeometry> read_point(RecordContent& content, const ShapeType& type)
{
    auto point = std::make_unique<OGRPoint>();
    point->setX(content.number());
    point->setY(content.number());
    if (type.z) {
        if (content.left() < 8)
            content.fail("is shorter than its counts say");
        point->setZ(content.number());
    }
    // A missing measure is no error; the point is then left without one.
    if (type.m && content.left() >= 8)
        point->setM(content.number());
    return point;
}

std::unique_ptr<OGRGeometry> read_multipoint(RecordContent& content, const ShapeType& type)
{
    // Steps over the box, four doubles that nothing here uses.
    for (int i = 0; i < 4; ++i)
        content.number();
    const std::uint64_t count = content.u32();
    // Each point takes 16 bytes, so 160 bytes left allow a count of 10 at most.
    if (count > content.left() / 16)
        content.fail("holds fewer points than its count says");
    // No points is a null shape to the driver, not an empty one.
    if (count == 0)
        return nullptr;
    std::vector<OGRPoint> points(static_cast<std::size_t>(count));
    content.doubles(2 * count, [&](std::uint64_t first, const double* values, std::size_t n) {
        // Even places hold X and odd ones Y: the double at place 7 is the Y of point 3.
        for (std::size_t i = 0; i < n; ++i)
            (first + i) % 2 ? points[(first + i) / 2].setY(values[i]) : points[(first + i) / 2].setX(values[i]);
    });
    bool has_m = false;
    read_z_and_m(
        content, type, count, [&](std::uint64_t i, double z) { points[i].setZ(z); },
        [&](std::uint64_t i, double m) { points[i].setM(m); }, has_m);
    auto shape = std::make_unique<OGRMultiPoint>();
    // addGeometry stores a copy of each point, so the vector remains the owner of its own.
    for (OGRPoint& point : points)
        shape->addGeometry(&point);
    // set3D and setMeasured bring the collection and its points to the same dimensions.
    if (type.z)
        shape->set3D(TRUE);
    if (!has_m)
        shape->setMeasured(FALSE);
    return shape;
}

std::vector<std::uint32_t> read_part_starts(RecordContent& content, const Counts& counts)
{
    std::vector<std::uint32_t> starts(static_cast<std::size_t>(counts.parts));
    for (auto& start : starts)
        start = content.u32();
    // Starts must begin at 0, rise strictly and stay below the point count. No part is then empty,
    // the lengths in make_parts cannot wrap, and Parts::at finds a part for every point. For 9
    // points, 0 and 5 pass, while 0, 5, 5 and 0, 9 do not.
    for (std::size_t p = 0; p < starts.size(); ++p)
        if ((p == 0 && starts[p] != 0) || starts[p] >= counts.points || (p > 0 && starts[p] <= starts[p - 1]))
            content.fail("has parts that do not fit its points");
    // Parts::at would have no curve to give for these points.
    if (starts.empty() && counts.points > 0)
        content.fail("has points but no parts");
    return starts;
}

// A polyline's or polygon's parts, their points and Z and M filled.
Parts read_parts(RecordContent& content, const ShapeType& type, bool rings, bool& has_m)
{
    for (int i = 0; i < 4; ++i)
        content.number();
    Counts counts;
    counts.parts = content.u32();
    counts.points = content.u32();
    // The part count is checked before it is subtracted, so the subtraction cannot wrap. The limit
    // of int is there because OGR curves count their points in one.
    if (counts.points > std::uint64_t{std::numeric_limits<int>::max()} ||
        counts.parts > content.left() / 4 || counts.points > (content.left() - 4 * counts.parts) / 16)
        content.fail("holds fewer parts or points than its counts say");
    const std::vector<std::uint32_t> starts = read_part_starts(content, counts);
    // Whether measures follow must be known before the curves are made, so this looks past X, Y
    // and Z. For 10 points of a Z type it takes 160 + 96 + 96 = 352 bytes left.
    const bool may_have_m = type.m && content.left() >= 16 * counts.points + (type.z ? 16 + 8 * counts.points : 0) +
                                                             16 + 8 * counts.points;
    Parts parts = rings ? make_parts<OGRLinearRing>(starts, counts.points, type.z, may_have_m)
                        : make_parts<OGRLineString>(starts, counts.points, type.z, may_have_m);
    // Kept outside the callback's loop so that an X waits for the Y that follows it.
    double x = 0;
    content.doubles(2 * counts.points, [&](std::uint64_t first, const double* values, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // Even places are X values, which are only remembered; the point is set when its Y
            // comes.
            if ((first + i) % 2 == 0) {
                x = values[i];
                continue;
            }
            int local = 0;
            OGRSimpleCurve& curve = parts.at((first + i) / 2, local);
            curve.setPoint(local, x, values[i]);
        }
    });
    read_z_and_m(
        content, type, counts.points,
        [&](std::uint64_t i, double z) {
            int local = 0;
            OGRSimpleCurve& curve = parts.at(i, local);
            curve.setZ(local, z);
        },
        [&](std::uint64_t i, double m) {
            int local = 0;
            OGRSimpleCurve& curve = parts.at(i, local);
            curve.setM(local, m);
        },
        has_m);
    if (!has_m)
        for (auto& curve : parts.curves_)
            curve->setMeasured(FALSE);
    return parts;
}

std::unique_ptr<OGRGeometry> read_polyline(RecordContent& content, const ShapeType& type)
{
    bool has_m = false;
    Parts parts = read_parts(content, type, false, has_m);
    // No parts (and so no points) is a null shape to the driver.
    if (parts.curves_.empty())
        return nullptr;
    // One part gives a plain line string, several a multi line string, so both types can come out
    // of one layer.
    if (parts.curves_.size() == 1)
        return std::unique_ptr<OGRGeometry>(parts.curves_.front().release());
    auto lines = std::make_unique<OGRMultiLineString>();
    // addGeometryDirectly takes the curve over, hence the release.
    for (auto& curve : parts.curves_)
        lines->addGeometryDirectly(curve.release());
    lines->set3D(type.z);
    lines->setMeasured(has_m);
    return lines;
}

std::unique_ptr<OGRGeometry> read_polygon(RecordContent& content, const ShapeType& type)
{
    bool has_m = false;
    Parts parts = read_parts(content, type, true, has_m);
    std::vector<std::unique_ptr<OGRPolygon>> polygons;
    // Every ring first becomes the outer ring of a polygon of its own, the form in which
    // organizePolygons takes them; it then sorts out which are holes of which.
    for (auto& curve : parts.curves_) {
        auto polygon = std::make_unique<OGRPolygon>();
        polygon->addRingDirectly(static_cast<OGRLinearRing*>(curve.release()));
        polygons.push_back(std::move(polygon));
    }
    if (polygons.empty())
        return nullptr;  // as the driver has a record of no rings
    // A single ring is taken as the outer one whichever way it turns.
    if (polygons.size() == 1)
        return std::move(polygons.front());
    // Outer rings turn clockwise, holes the other way.
    std::vector<OGRGeometry*> loose;
    // organizePolygons takes over the polygons it is given, so they are released from their owners
    // first.
    for (auto& polygon : polygons)
        loose.push_back(polygon.release());
    int valid = FALSE;
    // ONLY_CCW has only the counterclockwise rings tested for lying inside another, which spares
    // comparing outer rings with each other.
    const char* options[] = {"METHOD=ONLY_CCW", nullptr};
    return std::unique_ptr<OGRGeometry>(
        OGRGeometryFactory::organizePolygons(loose.data(), static_cast<int>(loose.size()), &valid, options));
}

std::unique_ptr<OGRGeometry> read_multipatch(RecordContent& content, const ShapeType& type,
                                             const std::function<void()>& between_blocks)
{
    for (int i = 0; i < 4; ++i)
        content.number();
    Counts counts;
    counts.parts = content.u32();
    counts.points = content.u32();
    // Each part has a start and a type, each point X, Y and Z.
    if (counts.points > std::uint64_t{std::numeric_limits<int>::max()} || counts.parts > content.left() / 8 ||
        counts.points > (content.left() - 8 * counts.parts) / 24)
        content.fail("holds fewer parts or points than its counts say");
    MultipatchCoordinates patch;
    patch.starts = read_part_starts(content, counts);
    patch.types.resize(patch.starts.size());
    // The part types form a list of their own after all the starts, not pairs with them.
    for (auto& part_type : patch.types)
        part_type = static_cast<std::int32_t>(content.u32());
    const auto points = static_cast<std::size_t>(counts.points);
    patch.x.resize(points);
    patch.y.resize(points);
    patch.z.resize(points);
    content.doubles(2 * counts.points, [&](std::uint64_t first, const double* values, std::size_t n) {
        // Splits the X, Y pairs into two arrays: place 6 is the X of point 3, place 7 its Y.
        for (std::size_t i = 0; i < n; ++i)
            ((first + i) % 2 ? patch.y : patch.x)[(first + i) / 2] = values[i];
    });
    bool has_m = false;
    // The setter for M is empty because shape_type gives this kind no measures, so it is not
    // called.
    read_z_and_m(
        content, type, counts.points, [&](std::uint64_t i, double z) { patch.z[i] = z; }, [](std::uint64_t, double) {},
        has_m);
    // The callback goes along so that the assembly can call it too.
    return assemble_multipatch(patch, between_blocks);
}

}  // namespace

// Goes through the index alone and returns the spans in rising order of number, which find_record
// relies on.
std::vector<ShapefileRecordSpan> shapefile_records_larger_than(const OpenedFile& shp, const OpenedFile& shx,
                                                               std::uint64_t bytes)
{
    std::vector<ShapefileRecordSpan> found;
    // A content of more than `bytes` cannot fit into a file this small beside its 100-byte header,
    // so the index need not be read.
    if (shp.size() <= bytes + 100)
        return found;
    std::vector<unsigned char> block(std::size_t{1} << 16);
    std::int64_t number = 0;
    for (std::uint64_t from = 100;;) {
        const std::size_t read = shx.read_some_at(from, block.data(), block.size());
        // `number` counts every entry, not only those kept. A block of 65536 bytes is 8192 whole
        // entries, so a full block does not split one; a piece at the end of the file is left out.
        for (std::size_t at = 0; at + 8 <= read; at += 8, ++number) {
            // Offsets and lengths count 16-bit words.
            const std::uint64_t content_bytes = 2 * std::uint64_t{read_u32(block.data() + at + 4, false)};
            if (content_bytes > bytes)
                found.push_back({number, 2 * std::uint64_t{read_u32(block.data() + at, false)}, content_bytes});
        }
        // A short read is the end of the index. When its entries fill the blocks exactly, one more
        // read of 0 bytes ends the loop.
        if (read < block.size())
            break;
        from += read;
    }
    return found;
}

// A binary search, so `records` must be sorted by number. The pointer goes into that vector and
// lasts only as long as it is unchanged; null means that the record is not in the list.
const ShapefileRecordSpan* find_record(const std::vector<ShapefileRecordSpan>& records, std::int64_t number)
{
    const auto record = std::lower_bound(records.begin(), records.end(), number,
                                         [](const ShapefileRecordSpan& r, std::int64_t n) { return r.number < n; });
    return record != records.end() && record->number == number ? &*record : nullptr;
}

std::optional<ShapefileRecordSpan> shapefile_record_span(const OpenedFile& shx, std::int64_t number)
{
    unsigned char entry[8];
    // The sign is tested before the cast, which would make a negative number huge. Entry 3 lies at
    // 100 + 24 = 124; a number past the end of the index makes the read fail and gives none.
    if (number < 0 || !shx.read_at(100 + 8 * static_cast<std::uint64_t>(number), entry, 8))
        return std::nullopt;
    return ShapefileRecordSpan{number, 2 * std::uint64_t{read_u32(entry, false)},
                               2 * std::uint64_t{read_u32(entry + 4, false)}};
}

namespace {

std::unique_ptr<OGRGeometry> read_shape(RecordContent& content, const ShapefileRecordSpan& span,
                                        const std::function<void()>& between_blocks)
{
    // Too short even for a shape type, which counts as no shape rather than as an error.
    if (span.content_bytes < 4)
        return nullptr;
    const std::uint32_t code = content.u32();
    const ShapeType type = shape_type(code);
    switch (type.kind) {
    case ShapeKind::Null: return nullptr;
    case ShapeKind::Point: return read_point(content, type);
    case ShapeKind::MultiPoint: return read_multipoint(content, type);
    case ShapeKind::PolyLine: return read_polyline(content, type);
    case ShapeKind::Polygon: return read_polygon(content, type);
    case ShapeKind::MultiPatch: return read_multipatch(content, type, between_blocks);
    case ShapeKind::Other: break;
    }
    // Reached only for Other. fail does not return, so no value is needed after it.
    content.fail("has the unknown shape type " + std::to_string(code));
}

}  // namespace

// Returns null for a record without a shape and throws ShapefileRecordError for one that cannot be
// read; the caller owns the result.
std::unique_ptr<OGRGeometry> read_shapefile_record(const OpenedFile& shp, const ShapefileRecordSpan& span,
                                                   OGRwkbGeometryType layer_type,
                                                   const std::function<void()>& between_blocks, std::size_t block_bytes)
{
    // The constructor has already checked that the whole record lies within the file before a
    // count is read.
    RecordContent content(shp, span, between_blocks, block_bytes);
    std::unique_ptr<OGRGeometry> shape = read_shape(content, span, between_blocks);
    // The driver gives every shape the Z and M of its layer: a layer whose
    // first shape has no measures gives none, one whose first shape has
    // them gives them to all (0 where a record holds none).
    if (shape && layer_type != wkbUnknown) {
        // A measured record in a layer without measures loses them here, while wkbUnknown leaves
        // the shape as its record has it.
        shape->set3D(wkbHasZ(layer_type));
        shape->setMeasured(wkbHasM(layer_type));
    }
    return shape;
}

}  // namespace gdb
