#pragma once
// The box of a GeoPackage geometry blob, read from its header (or from the
// point itself when the header has no box), as the driver's ST_MinX and
// ST_IsEmpty functions see it.
#include <cstddef>

namespace gdb {

struct BlobBox {
    enum class Kind { Box, Empty, Unknown };
    Kind kind = Kind::Unknown;
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

// The most leading bytes of a blob that gpkg_blob_box reads: the header
// with the first four values of its envelope.
constexpr std::size_t gpkg_blob_box_bytes = 8 + 32;

// Unknown for anything this cannot read without parsing the whole geometry.
BlobBox gpkg_blob_box(const unsigned char* blob, std::size_t size);

}  // namespace gdb
