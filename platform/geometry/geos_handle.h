/*
 * Ties each kind of GEOS pointer to a deleter, so that ownership shows in the type and moves with
 * it.
 */
#pragma once
// Owning handles of GEOS geometries, without the GEOS header.
#include <memory>

// These names must match the structs behind the GEOS typedefs, or raw results would not convert to
// the handles.
struct GEOSGeom_t;
struct GEOSPrepGeom_t;
struct GEOSSTRtree_t;

namespace geometry {

struct GeosGeometryDeleter {
    void operator()(GEOSGeom_t* geometry) const noexcept;
};
struct GeosPreparedDeleter {
    void operator()(const GEOSPrepGeom_t* prepared) const noexcept;
};
struct GeosTreeDeleter {
    void operator()(GEOSSTRtree_t* tree) const noexcept;
};
using GeosGeometryPtr = std::unique_ptr<GEOSGeom_t, GeosGeometryDeleter>;
using GeosPreparedPtr = std::unique_ptr<const GEOSPrepGeom_t, GeosPreparedDeleter>;
using GeosTreePtr = std::unique_ptr<GEOSSTRtree_t, GeosTreeDeleter>;

}  // namespace geometry
