/*
 * Sorts a GDAL definition by kind and moves it into the matching factory; a definition of neither
 * kind is dropped and the unknown coordinate system returned instead.
 */
#include "platform/geometry/spatial_reference_kinds.h"

#include <ogr_spatialref.h>

ISpatialReferencePtr make_spatial_reference(std::unique_ptr<OGRSpatialReference> srs)
{
    // The null test comes first because the others dereference srs.
    if (srs && !srs->IsEmpty() && !srs->IsLocal()) {
        if (srs->IsProjected())
            return make_projected_coordinate_system(std::move(srs));
        if (srs->IsGeographic())
            return make_geographic_coordinate_system(std::move(srs));
    }
    IUnknownCoordinateSystemPtr unknown = create_unknown_coordinate_system();
    // create_unknown_coordinate_system does not make this call itself, unlike the other two
    // factories.
    com::query<ISpatialReferenceResolution>(unknown.get())->ConstructFromHorizon();
    return unknown;
}
