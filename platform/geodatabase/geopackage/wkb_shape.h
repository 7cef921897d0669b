#pragma once
// A shape built from WKB held in memory, its vertices copied a block at a
// time with a callback between blocks: GDAL's own decoding of a shape of
// millions of vertices is one call that no cancel ends.
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>

class OGRGeometry;

namespace gdb {

// WKB cut short, lying about its counts, or of no type GDAL decodes.
class WkbShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The shape GDAL would decode from the WKB. Points, lines, polygons and their
// multiparts, with Z, M or both, are built here; `between_blocks` runs after
// every `block_vertices` vertices and may throw to stop. Other types (curves,
// collections) and unusual layouts (a part whose Z or M differs from its
// whole's, an empty point) are left to GDAL's decoding in one call. Bytes
// past the shape are ignored, as GDAL ignores them.
std::unique_ptr<OGRGeometry> shape_from_wkb(const unsigned char* wkb, std::size_t size,
                                            const std::function<void()>& between_blocks,
                                            std::size_t block_vertices = std::size_t{1} << 16);

}  // namespace gdb
