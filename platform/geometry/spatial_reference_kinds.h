#pragma once
// The concrete coordinate systems, made from a GDAL definition. Internal to
// platform_geometry.
#include <memory>

#include "platform/geometry/spatial_reference.h"

class OGRSpatialReference;

// By the definition's kind: projected, geographic, else (null, empty, local,
// geocentric) the unknown coordinate system. With default precision.
ISpatialReferencePtr make_spatial_reference(std::unique_ptr<OGRSpatialReference> srs);

// Each expects a definition of its kind; with default precision.
IProjectedCoordinateSystemPtr make_projected_coordinate_system(std::unique_ptr<OGRSpatialReference> srs);
IGeographicCoordinateSystemPtr make_geographic_coordinate_system(std::unique_ptr<OGRSpatialReference> srs);
