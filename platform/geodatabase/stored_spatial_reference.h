#pragma once
// The spatial reference of a class as stored by each format. GeoPackages
// have two "undefined" systems: GDAL reads srs_id 0 as an undefined
// geographic system, which is what it writes when given none, and -1 as an
// undefined Cartesian one. Both mean an unknown coordinate system here, and
// an unknown one is written as -1 so that other readers take no degrees.
#include <memory>

#include "platform/geometry/fwd.h"
#include "platform/geodatabase/workspace_kind.h"

class OGRSpatialReference;

namespace gdb {

ISpatialReferencePtr stored_spatial_reference(const OGRSpatialReference* stored, WorkspaceKind kind);
// Null when the format keeps no system for the class.
std::unique_ptr<OGRSpatialReference> spatial_reference_to_store(ISpatialReference* sr, WorkspaceKind kind);

}  // namespace gdb
