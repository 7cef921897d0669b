/*
 * Supplies the coordinate system that has no GDAL definition, passing null to the shared base. The
 * factory sets no precision itself; make_spatial_reference does that afterwards.
 */
#include "platform/geometry/spatial_reference_kinds.h"
#include "platform/geometry/spatial_reference_object.h"

namespace {

class UnknownCoordinateSystem final : public SpatialReferenceObject<UnknownCoordinateSystem, IUnknownCoordinateSystem> {
public:
    UnknownCoordinateSystem() : SpatialReferenceObject(nullptr) {}
};

}  // namespace

IUnknownCoordinateSystemPtr create_unknown_coordinate_system()
{
    return com::make<UnknownCoordinateSystem>();
}
