// Points read straight from GeoPackage blobs, and the blobs left to the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/geodatabase/geopackage/gpkg_blob_point.h"

namespace gdb {
namespace {

// A blob described by what differs from a plain point: the defaults give version 0, a
// little-endian header without an envelope, and the WKB point (1.5, -2), so that each case below
// names just the fields it changes.
struct Blob {
    unsigned version = 0;
    unsigned flags = 1;  // little-endian header, no envelope
    bool big_endian_wkb = false;
    std::uint32_t type = 1;
    double x = 1.5, y = -2.0;
    std::size_t cut = 0;  // bytes taken off the end
};

// Appends the bytes of a value in the order asked. The reversal takes the host to be
// little-endian: there big_endian walks from the last byte to the first.
void put(std::vector<unsigned char>& out, const void* value, std::size_t size, bool big_endian)
{
    const auto* bytes = static_cast<const unsigned char*>(value);
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(bytes[big_endian ? size - 1 - i : i]);
}

std::vector<unsigned char> make(const Blob& b)
{
    std::vector<unsigned char> out{
        'G', 'P', static_cast<unsigned char>(b.version), static_cast<unsigned char>(b.flags), 0, 0, 0, 0};
    // Indexed by the envelope code in bits 1 to 3 of the flags. Flags 1 | (4 << 1) = 9 give (9 >>
    // 1) & 7 = 4, hence 8 doubles or 64 bytes before the WKB; codes 5 to 7 get none.
    static const std::size_t envelope_doubles[] = {0, 4, 6, 6, 8, 0, 0, 0};
    for (std::size_t i = 0; i < envelope_doubles[(b.flags >> 1) & 7u]; ++i) {
        // Unlike the default x and y, so a reader that takes envelope bytes for the point fails
        // the comparison of coordinates.
        const double value = 99.0;
        put(out, &value, 8, false);
    }
    out.push_back(b.big_endian_wkb ? 0 : 1);
    put(out, &b.type, 4, b.big_endian_wkb);
    put(out, &b.x, 8, b.big_endian_wkb);
    put(out, &b.y, 8, b.big_endian_wkb);
    // A plain blob has 8 + 1 + 4 + 16 = 29 bytes; a cut of 1 leaves y without its last byte.
    out.resize(out.size() - b.cut);
    return out;
}

TEST(GpkgBlobPointTest, PlainPointsAreReadAndEverythingElseIsLeftToTheDriver)
{
    using Kind = BlobPoint::Kind;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Blob blob;
        Kind expected;
    };
    const Case cases[] = {
        {"little-endian point", {}, Kind::Point},
        {"big-endian point", {.big_endian_wkb = true}, Kind::Point},
        {"big-endian header", {.flags = 0}, Kind::Point},
        {"with an XY envelope", {.flags = 1 | (1 << 1)}, Kind::Point},
        {"with an XYZ envelope", {.flags = 1 | (2 << 1)}, Kind::Point},
        {"with an XYZM envelope", {.flags = 1 | (4 << 1)}, Kind::Point},
        {"flagged empty", {.flags = 1 | 0x10, .x = nan, .y = nan}, Kind::Empty},
        {"NaN without the empty flag", {.x = nan, .y = nan}, Kind::Other},
        {"flagged empty with coordinates", {.flags = 1 | 0x10}, Kind::Other},
        {"infinite coordinate", {.x = inf}, Kind::Other},
        {"one NaN coordinate", {.y = nan}, Kind::Other},
        {"extended blob", {.flags = 1 | 0x20}, Kind::Other},
        {"unknown envelope", {.flags = 1 | (5 << 1)}, Kind::Other},
        {"other version", {.version = 1}, Kind::Other},
        {"point with Z", {.type = 1001}, Kind::Other},
        {"old 2.5D point", {.type = 0x80000001u}, Kind::Other},
        {"multipoint", {.type = 4}, Kind::Other},
        {"cut short", {.cut = 1}, Kind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> blob = make(c.blob);
        const BlobPoint point = gpkg_blob_point(blob.data(), blob.size());
        EXPECT_EQ(point.kind, c.expected);
        // Coordinates are compared for points alone; the NaN of an empty one would not equal even
        // itself.
        if (c.expected == Kind::Point) {
            EXPECT_EQ(point.x, c.blob.x);
            EXPECT_EQ(point.y, c.blob.y);
        }
    }
    // The first letter is wrong, and the 13 bytes end after the WKB type, before any coordinate.
    const unsigned char not_a_blob[] = {'S', 'P', 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0};
    EXPECT_EQ(gpkg_blob_point(not_a_blob, sizeof not_a_blob).kind, Kind::Other);
    // Three bytes do not even hold the 8-byte header.
    EXPECT_EQ(gpkg_blob_point(not_a_blob, 3).kind, Kind::Other);
}

}  // namespace
}  // namespace gdb
