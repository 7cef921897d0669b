#pragma once
// A two-dimensional point read straight from its GeoPackage blob, without
// making a geometry object.
#include <cstddef>

namespace gdb {

struct BlobPoint {
    // Other: anything but a plain X Y point (extended blobs, Z or M, other
    // shapes, coordinates that are not finite); the caller reads it another way.
    enum class Kind { Point, Empty, Other };
    Kind kind = Kind::Other;
    double x = 0, y = 0;
};

BlobPoint gpkg_blob_point(const unsigned char* blob, std::size_t size);

}  // namespace gdb
