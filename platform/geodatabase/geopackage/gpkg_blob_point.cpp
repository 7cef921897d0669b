#include "platform/geodatabase/geopackage/gpkg_blob_point.h"

#include <cmath>

#include "platform/geodatabase/geopackage/gpkg_blob_bytes.h"

namespace gdb {
namespace {

constexpr std::size_t point_wkb_bytes = 1 + 4 + 16;

}  // namespace

BlobPoint gpkg_blob_point(const unsigned char* blob, std::size_t size)
{
    BlobPoint point;
    const std::optional<GpkgBlobWkb> header = gpkg_blob_wkb(blob, size);
    if (!header)
        return point;
    const std::size_t wkb = header->offset;
    const bool empty_flag = header->empty;
    if (size < wkb + point_wkb_bytes || blob[wkb] > 1)
        return point;
    const bool little_endian = blob[wkb] == 1;
    if (read_u32(blob + wkb + 1, little_endian) != 1)
        return point;
    const double x = read_double(blob + wkb + 5, little_endian);
    const double y = read_double(blob + wkb + 13, little_endian);
    // An empty point is flagged and written as NaN NaN; one written without
    // the flag is left to the driver.
    if (empty_flag) {
        if (std::isnan(x) && std::isnan(y))
            point.kind = BlobPoint::Kind::Empty;
        return point;
    }
    if (!std::isfinite(x) || !std::isfinite(y))
        return point;
    point.kind = BlobPoint::Kind::Point;
    point.x = x;
    point.y = y;
    return point;
}

}  // namespace gdb
