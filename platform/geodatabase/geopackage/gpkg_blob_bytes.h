#pragma once
// The layout of a GeoPackage geometry blob; its numbers are read in
// either byte order (byte_order.h).
#include <cstddef>
#include <optional>

#include "platform/geodatabase/byte_order.h"

namespace gdb {

// The blob's fixed header: magic, version, flags and the reference's id.
constexpr std::size_t gpkg_header_bytes = 8;

// Where a standard blob's WKB starts (past the header and its envelope)
// and whether the header flags the shape empty.
struct GpkgBlobWkb {
    std::size_t offset = 0;
    bool empty = false;
};

// Nothing for a blob that is not a standard one of version 0 (an extended
// one is left to the driver) or is too short for its own envelope.
inline std::optional<GpkgBlobWkb> gpkg_blob_wkb(const unsigned char* blob, std::size_t size)
{
    constexpr std::size_t envelope_bytes[] = {0, 32, 48, 48, 64};
    if (size < gpkg_header_bytes || blob[0] != 'G' || blob[1] != 'P' || blob[2] != 0)
        return std::nullopt;
    const unsigned flags = blob[3];
    const unsigned envelope = (flags >> 1) & 7u;
    if ((flags & 0x20u) || envelope > 4 || size < gpkg_header_bytes + envelope_bytes[envelope])
        return std::nullopt;
    return GpkgBlobWkb{gpkg_header_bytes + envelope_bytes[envelope], (flags & 0x10u) != 0};
}

}  // namespace gdb
