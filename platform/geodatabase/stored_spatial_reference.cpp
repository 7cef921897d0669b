/*
 * Converts coordinate systems between OGR and the geometry library, with one special case for
 * GeoPackages in each direction. On reading, the undefined geographic placeholder is handed on as
 * no system at all; on writing, a missing system becomes a local Cartesian one. Other workspace
 * kinds use the bridge's result unchanged, so a null there stays null.
 */
#include "platform/geodatabase/stored_spatial_reference.h"

#include <cpl_string.h>
#include <ogr_spatialref.h>

#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geometry/spatial_reference.h"

namespace gdb {
namespace {

// GDAL's names for the two undefined systems of GeoPackages.
constexpr const char* undefined_geographic = "Undefined geographic SRS";
constexpr const char* undefined_cartesian = "Undefined Cartesian SRS";

bool is_undefined_geographic(const OGRSpatialReference& stored)
{
    const char* name = stored.GetName();
    // The name alone does not decide: a system that has an authority is kept.
    return stored.IsGeographic() && name && EQUAL(name, undefined_geographic) &&
        stored.GetAuthorityName(nullptr) == nullptr;
}

}  // namespace

ISpatialReferencePtr stored_spatial_reference(const OGRSpatialReference* stored, WorkspaceKind kind)
{
    if (stored && kind == WorkspaceKind::GeoPackage && is_undefined_geographic(*stored))
        return spatial_reference_from_ogr(nullptr);
    return spatial_reference_from_ogr(stored);
}

std::unique_ptr<OGRSpatialReference> spatial_reference_to_store(ISpatialReference* sr, WorkspaceKind kind)
{
    std::unique_ptr<OGRSpatialReference> result = spatial_reference_to_ogr(sr);
    if (!result && kind == WorkspaceKind::GeoPackage) {
        result = std::make_unique<OGRSpatialReference>();
        result->SetLocalCS(undefined_cartesian);
    }
    return result;
}

}  // namespace gdb
