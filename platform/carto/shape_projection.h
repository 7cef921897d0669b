#pragma once
// Shapes of a layer stored in another coordinate system than its map's are
// projected to the map's system while drawing; queries go the other way.
#include <memory>
#include <optional>

#include "platform/carto/partial_projection.h"
#include "platform/geometry/fwd.h"

class CoordinateTransform;

namespace carto {

class ShapeProjection {
public:
    // Inactive when either side is missing or unknown, when both are the
    // same, or when PROJ has no operation between them (shapes then draw as
    // stored).
    ShapeProjection(ISpatialReference* layer_reference, ISpatialReference* map_reference);

    bool active() const { return active_; }
    // The shape in the map's system: the shape itself when inactive, a
    // projected copy otherwise; null when it cannot be projected. A shape
    // crossing the seam of a world map (the 180th meridian of a geographic
    // map, the meridian opposite a projection's centre) is cut there, so
    // that it draws at both edges instead of across the map; one that steps
    // across the 180th meridian or goes round a pole is cut likewise into
    // the world the map shows (world_turn.h), and draws by the odd-even
    // rule. Vertices beyond the domain of the projection are left out of a
    // polygon or polyline; null when none of it can be projected. `cut`,
    // when given, is set when any of the shape was left out so.
    IGeometryPtr to_map(IGeometry* shape, bool* cut = nullptr) const;

private:
    // Whether the shape may reach past the world the map's system shows,
    // or step across the 180th meridian inside it.
    bool may_leave_map_world(IGeometry* shape) const;
    // The shape through longitudes and latitudes, cut into the map's world.
    IGeometryPtr through_map_world(IGeometry* shape, bool* cut) const;
    void find_map_world() const;

    ISpatialReferencePtr layer_;
    ISpatialReferencePtr map_;
    bool active_ = false;
    std::optional<double> seam_;
    // Shared: a projection is copied with the drawing steps that hold it.
    std::shared_ptr<const CoordinateTransform> transform_;
    // Where the world the map's system shows begins, in degrees of the
    // layer's geographic system (straight meridians there: an exact cut);
    // a little less than that world in the layer's own system, where a
    // shape inside needs no cut; and the transformations into and out of
    // those degrees. Worked out at the first shape that may need them (a
    // projection made only to ask whether it is active needs none).
    mutable ISpatialReferencePtr layer_degrees_;
    mutable std::optional<double> map_west_;
    mutable IGeometryPtr map_world_inside_;
    mutable std::shared_ptr<const CoordinateTransform> layer_to_degrees_;
    // The centre of the layer's world projection (vertices on its edge may
    // be rounded a hair beyond it).
    mutable std::optional<ProjectionCentre> layer_centre_;
    mutable std::shared_ptr<const CoordinateTransform> degrees_to_map_;
    mutable bool map_world_known_ = false;
};

}  // namespace carto
