#pragma once
// The layout of a GeoPackage geometry blob; its numbers are read in
// either byte order (byte_order.h).
#include <cstddef>

#include "platform/geodatabase/byte_order.h"

namespace gdb {

// The blob's fixed header: magic, version, flags and the reference's id.
constexpr std::size_t gpkg_header_bytes = 8;

}  // namespace gdb
