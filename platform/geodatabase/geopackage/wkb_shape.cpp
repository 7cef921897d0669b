/*
 * Decodes WKB by walking one cursor forward over the bytes: a header gives the byte order and
 * type, the type picks a builder method, and multiparts run the same methods once per part. Counts
 * are checked against the bytes left before they drive an allocation or a loop. Vertices are
 * tallied across the whole shape, so the callback keeps its pace over many small rings as well as
 * one long line. A shape the builder does not take is abandoned by an internal exception, and GDAL
 * then decodes the same bytes from their start.
 */
#include "platform/geodatabase/geopackage/wkb_shape.h"

#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/geodatabase/geopackage/wkb_cursor.h"

namespace gdb {
namespace {

// A type code split into its kind and dimensions; both the ISO codes (1000s)
// and the old high flags are read, as GDAL reads both.
struct WkbType {
    std::uint32_t kind = 0;
    bool z = false;
    bool m = false;
};

// Both notations end in the same fields: 3002 gives 3002 / 1000 = 3, which is odd and at least 2,
// so Z and M are set and the kind is 2; 0x80000002 gives Z alone with the same kind. A code of
// 4000 or more is kept whole as the kind.
WkbType split_type(std::uint32_t code)
{
    WkbType type;
    type.z = (code & 0x80000000u) != 0;
    type.m = (code & 0x40000000u) != 0;
    // The empty result has kind 0, which no builder method accepts, so such a shape ends up with
    // GDAL.
    if (code & 0x30000000u)
        return {};  // an extended flag (a SRID): not plain WKB
    code &= 0x0FFFFFFFu;
    if (code >= 1000 && code < 4000) {
        type.z = type.z || (code / 1000) % 2 == 1;
        type.m = type.m || code / 1000 >= 2;
        code %= 1000;
    }
    type.kind = code;
    return type;
}

// Thrown inside: the shape is one GDAL decodes but this builder does not.
struct LeftToGdal {};

class Builder {
public:
    // A block of 0 vertices becomes 1: with 0, the loop in counted() would not end and the one in
    // vertices() would not advance. The callback is held by reference and must outlive the
    // builder.
    Builder(const unsigned char* wkb, std::size_t size, const std::function<void()>& between_blocks,
            std::size_t block_vertices)
        : cursor_(wkb, wkb + size), between_blocks_(between_blocks),
          block_vertices_(block_vertices ? block_vertices : 1)
    {
    }

    std::unique_ptr<OGRGeometry> shape()
    {
        const WkbType type = header();
        switch (type.kind) {
        case wkb_point: return point(type);
        case wkb_line_string: return line(type);
        case wkb_polygon: return polygon(type);
        case wkb_multi_point:
        case wkb_multi_line_string:
        case wkb_multi_polygon: return multipart(type);
        default: throw LeftToGdal{};
        }
    }

private:
    [[noreturn]] static void cut_short() { throw WkbShapeError("is shorter than its counts say"); }

    // Sets the byte order for every number read until the next header. Parts carry headers of
    // their own, so the order can change from part to part.
    WkbType header()
    {
        std::uint32_t code = 0;
        if (!cursor_.header(little_endian_, code))
            cut_short();
        return split_type(code);
    }

    std::uint32_t count()
    {
        std::uint32_t n = 0;
        if (!cursor_.u32(little_endian_, n))
            cut_short();
        return n;
    }

    // The flags add as 0 or 1: XY is 2 doubles, XYZ or XYM is 3, XYZM is 4.
    static unsigned doubles_of(const WkbType& type) { return 2u + type.z + type.m; }

    // Vertices counted over the whole shape: the callback comes every block.
    void counted(std::size_t vertices)
    {
        // The remainder carries over to the next ring or part. With blocks of 100, a ring of 70
        // leaves 70; a second ring of 70 makes 140, so the callback runs once and 40 stay counted.
        since_callback_ += vertices;
        while (since_callback_ >= block_vertices_) {
            since_callback_ -= block_vertices_;
            between_blocks_();
        }
    }

    std::unique_ptr<OGRGeometry> point(const WkbType& type)
    {
        const unsigned char* at = cursor_.tuples(1, doubles_of(type));
        if (!at)
            cut_short();
        const double x = read_double(at, little_endian_), y = read_double(at + 8, little_endian_);
        if (std::isnan(x) && std::isnan(y))
            throw LeftToGdal{};  // GDAL's empty point
        auto point = std::make_unique<OGRPoint>(x, y);
        if (type.z)
            point->setZ(read_double(at + 16, little_endian_));
        // M follows Z when there is one, so it starts at byte 24 in XYZM but at byte 16 in XYM.
        if (type.m)
            point->setM(read_double(at + (type.z ? 24 : 16), little_endian_));
        counted(1);
        return point;
    }

    // The next count and its vertices, into the curve, a block at a time.
    void vertices(OGRSimpleCurve& curve, const WkbType& type)
    {
        const std::uint32_t n = count();
        const unsigned doubles = doubles_of(type);
        // OGR counts points in an int, so a larger count could not be passed on below.
        if (n > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
            cut_short();
        const unsigned char* at = cursor_.tuples(n, doubles);
        if (!at)
            cut_short();
        // Room is made only after the cursor has confirmed that the bytes for n vertices exist, so
        // a false count cannot cause a huge allocation. FALSE skips zeroing the new points, since
        // the loop sets each of them.
        curve.setNumPoints(static_cast<int>(n), FALSE);
        const std::size_t step = std::size_t{8} * doubles;
        for (std::uint32_t first = 0; first < n;) {
            const std::uint32_t end =
                first + static_cast<std::uint32_t>(std::min<std::size_t>(n - first, block_vertices_));
            for (std::uint32_t i = first; i < end; ++i, at += step) {
                const int k = static_cast<int>(i);
                const double x = read_double(at, little_endian_), y = read_double(at + 8, little_endian_);
                if (type.z && type.m)
                    curve.setPoint(k, x, y, read_double(at + 16, little_endian_), read_double(at + 24, little_endian_));
                else if (type.z)
                    curve.setPoint(k, x, y, read_double(at + 16, little_endian_));
                else if (type.m)
                    curve.setPointM(k, x, y, read_double(at + 16, little_endian_));
                else
                    curve.setPoint(k, x, y);
            }
            counted(end - first);
            first = end;
        }
    }

    std::unique_ptr<OGRGeometry> line(const WkbType& type)
    {
        auto line = std::make_unique<OGRLineString>();
        line->set3D(type.z);
        line->setMeasured(type.m);
        vertices(*line, type);
        return line;
    }

    std::unique_ptr<OGRGeometry> polygon(const WkbType& type)
    {
        auto polygon = std::make_unique<OGRPolygon>();
        const std::uint32_t rings = count();
        // Each ring takes at least its count.
        if (rings > cursor_.left() / 4)
            cut_short();
        for (std::uint32_t r = 0; r < rings; ++r) {
            auto ring = std::make_unique<OGRLinearRing>();
            ring->set3D(type.z);
            ring->setMeasured(type.m);
            vertices(*ring, type);
            polygon->addRingDirectly(ring.release());
        }
        // Set on the whole as well as on the rings, so that a polygon with no rings still keeps
        // its Z and M.
        polygon->set3D(type.z);
        polygon->setMeasured(type.m);
        return polygon;
    }

    std::unique_ptr<OGRGeometry> multipart(const WkbType& type)
    {
        std::unique_ptr<OGRGeometryCollection> whole;
        std::uint32_t part_kind = 0;
        switch (type.kind) {
        case wkb_multi_point:
            whole = std::make_unique<OGRMultiPoint>();
            part_kind = wkb_point;
            break;
        case wkb_multi_line_string:
            whole = std::make_unique<OGRMultiLineString>();
            part_kind = wkb_line_string;
            break;
        default:
            whole = std::make_unique<OGRMultiPolygon>();
            part_kind = wkb_polygon;
            break;
        }
        const std::uint32_t parts = count();
        // Each part takes at least its header.
        if (parts > cursor_.left() / 5)
            cut_short();
        for (std::uint32_t p = 0; p < parts; ++p) {
            // The whole's count was read above, before this header can switch the byte order.
            const WkbType part = header();
            if (part.kind != part_kind || part.z != type.z || part.m != type.m)
                throw LeftToGdal{};
            std::unique_ptr<OGRGeometry> shape = part_kind == wkb_point ? point(part)
                : part_kind == wkb_line_string                          ? line(part)
                                                                        : polygon(part);
            whole->addGeometryDirectly(shape.release());
        }
        whole->set3D(type.z);
        whole->setMeasured(type.m);
        return whole;
    }

    WkbCursor cursor_;
    bool little_endian_ = true;
    const std::function<void()>& between_blocks_;
    std::size_t block_vertices_;
    std::size_t since_callback_ = 0;
};

}  // namespace

std::unique_ptr<OGRGeometry> shape_from_wkb(const unsigned char* wkb, std::size_t size,
                                            const std::function<void()>& between_blocks, std::size_t block_vertices)
{
    // Only the builder's own signal is caught here. A WkbShapeError, or whatever the callback
    // throws to stop, goes on to the caller. The callback may already have run for vertices that
    // GDAL now decodes again.
    try {
        return Builder(wkb, size, between_blocks, block_vertices).shape();
    } catch (const LeftToGdal&) {
    }
    OGRGeometry* decoded = nullptr;
    const OGRErr status = OGRGeometryFactory::createFromWkb(wkb, nullptr, &decoded, size);
    // Owned before the status is looked at, so a geometry handed back along with an error is still
    // freed.
    std::unique_ptr<OGRGeometry> shape(decoded);
    if (status != OGRERR_NONE || !shape)
        throw WkbShapeError(status == OGRERR_NOT_ENOUGH_DATA ? "is shorter than its counts say"
                                                             : "is of a type or layout that cannot be decoded");
    return shape;
}

}  // namespace gdb
