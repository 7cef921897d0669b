#include "platform/geodatabase/geopackage/gpkg_blob_box.h"

#include <cmath>
#include <cstdint>

#include "platform/geodatabase/geopackage/gpkg_blob_bytes.h"

namespace gdb {
namespace {

bool is_point_type(std::uint32_t type)
{
    // ISO codes 1, 1001, 2001, 3001 and the old 2.5D flag.
    return type == 1 || type == 1001 || type == 2001 || type == 3001 || type == 0x80000001u;
}

}  // namespace

// A box from the header's envelope, or a point right after the header.
static_assert(gpkg_blob_box_bytes >= gpkg_header_bytes + 32 && gpkg_blob_box_bytes >= gpkg_header_bytes + 1 + 4 + 16);

BlobBox gpkg_blob_box(const unsigned char* blob, std::size_t size)
{
    BlobBox box;
    if (size < gpkg_header_bytes || blob[0] != 'G' || blob[1] != 'P')
        return box;
    const unsigned flags = blob[3];
    const bool header_little_endian = flags & 1u;
    const unsigned envelope = (flags >> 1) & 7u;
    const bool extended = flags & 0x20u;
    if (flags & 0x10u) {
        box.kind = BlobBox::Kind::Empty;
        return box;
    }
    if (extended || envelope > 4)
        return box;
    if (envelope != 0) {
        if (size < gpkg_header_bytes + 32)
            return box;
        const unsigned char* at = blob + gpkg_header_bytes;
        box.min_x = read_double(at, header_little_endian);
        box.max_x = read_double(at + 8, header_little_endian);
        box.min_y = read_double(at + 16, header_little_endian);
        box.max_y = read_double(at + 24, header_little_endian);
        box.kind = BlobBox::Kind::Box;
        return box;
    }
    // No box in the header: only a point is read here.
    const std::size_t wkb = gpkg_header_bytes;
    if (size < wkb + 1 + 4 + 16 || blob[wkb] > 1)
        return box;
    const bool little_endian = blob[wkb] == 1;
    if (!is_point_type(read_u32(blob + wkb + 1, little_endian)))
        return box;
    box.min_x = box.max_x = read_double(blob + wkb + 5, little_endian);
    box.min_y = box.max_y = read_double(blob + wkb + 13, little_endian);
    // An empty point written without the empty flag is left to the driver.
    if (std::isnan(box.min_x) || std::isnan(box.min_y))
        return box;
    box.kind = BlobBox::Kind::Box;
    return box;
}

}  // namespace gdb
