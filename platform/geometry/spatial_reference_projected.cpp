/*
 * Wraps a GDAL definition as a projected coordinate system, with a linear coordinate unit. Its
 * geographic coordinate system is not stored but built from the definition on request.
 */
#include "platform/geometry/spatial_reference_kinds.h"
#include "platform/geometry/spatial_reference_object.h"

namespace {

class ProjectedCoordinateSystem final
    : public SpatialReferenceObject<ProjectedCoordinateSystem, IProjectedCoordinateSystem> {
public:
    using SpatialReferenceObject::SpatialReferenceObject;

    IGeographicCoordinateSystemPtr GeographicCoordinateSystem() const override
    {
        // CloneGeogCS returns a new definition that the caller must free, hence the unique_ptr.
        // Each call makes a separate object with default precision, not the precision set on this
        // one.
        return make_geographic_coordinate_system(std::unique_ptr<OGRSpatialReference>(srs()->CloneGeogCS()));
    }
    ILinearUnitPtr CoordinateUnit() const override { return linear_unit(); }
};

}  // namespace

IProjectedCoordinateSystemPtr make_projected_coordinate_system(std::unique_ptr<OGRSpatialReference> srs)
{
    auto result = com::make<ProjectedCoordinateSystem>(std::move(srs));
    result->ConstructFromHorizon();
    return result;
}
