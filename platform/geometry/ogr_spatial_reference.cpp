/*
 * Carries coordinate systems between the platform's spatial references and GDAL's. Both directions
 * clone, so the two sides never share an OGRSpatialReference.
 */
#include "platform/geometry/ogr_spatial_reference.h"

#include <ogr_spatialref.h>

#include "platform/geometry/spatial_reference_core.h"
#include "platform/geometry/spatial_reference_kinds.h"

ISpatialReferencePtr spatial_reference_from_ogr(const OGRSpatialReference* srs)
{
    return make_spatial_reference(srs ? std::unique_ptr<OGRSpatialReference>(srs->Clone()) : nullptr);
}

std::unique_ptr<OGRSpatialReference> spatial_reference_to_ogr(ISpatialReference* spatial_reference)
{
    const SpatialReferenceCore* core = core_of(spatial_reference);
    if (!core || !core->srs())
        return nullptr;
    std::unique_ptr<OGRSpatialReference> copy(core->srs()->Clone());
    // Set on the copy alone: x is then longitude even where the definition puts latitude first.
    copy->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return copy;
}
