#pragma once
// Conversion between our spatial references and GDAL's, for the data layer.
#include <memory>

#include "platform/geometry/fwd.h"

class OGRSpatialReference;

// The spatial reference of a dataset, with default precision
// (ISpatialReferenceResolution::ConstructFromHorizon). Null, an empty or a
// local (engineering) definition gives the unknown coordinate system.
ISpatialReferencePtr spatial_reference_from_ogr(const OGRSpatialReference* srs);

// A GDAL copy of the coordinate system, with the traditional GIS axis order;
// null for null and for the unknown coordinate system.
std::unique_ptr<OGRSpatialReference> spatial_reference_to_ogr(ISpatialReference* spatial_reference);
