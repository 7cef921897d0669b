/*
 * Wraps a GDAL definition, which the new object owns, as a geographic coordinate system. The
 * shared base answers the general calls and the class here adds an angular coordinate unit.
 */
#include "platform/geometry/spatial_reference_kinds.h"
#include "platform/geometry/spatial_reference_object.h"

namespace {

class GeographicCoordinateSystem final
    : public SpatialReferenceObject<GeographicCoordinateSystem, IGeographicCoordinateSystem> {
public:
    using SpatialReferenceObject::SpatialReferenceObject;

    IAngularUnitPtr CoordinateUnit() const override { return angular_unit(); }
};

}  // namespace

IGeographicCoordinateSystemPtr make_geographic_coordinate_system(std::unique_ptr<OGRSpatialReference> srs)
{
    auto result = com::make<GeographicCoordinateSystem>(std::move(srs));
    // Comes before the object is handed out, so callers never see it without its default
    // precision.
    result->ConstructFromHorizon();
    return result;
}
