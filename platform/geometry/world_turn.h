#pragma once
// Shapes of longitudes and latitudes kept to the turn of the world a map
// shows. World data steps across the 180th meridian inside a ring (from
// 179.9 to -180 and back again), and a ring round a pole (Antarctica's
// coast) goes once round the world and closes straight back across it.
// Projected vertex by vertex, such a ring joins its two sides across the
// whole map, or turns inside out round the pole. Here each ring or path is
// made continuous first, a ring round a pole is closed through that pole,
// and each turn of the world it reaches is cut out by a rectangle and put
// back where the map shows it. Rings are cut one at a time, so the
// self-crossing rings common in world data are cut as well as valid ones.
#include <memory>
#include <optional>

#include "platform/geometry/fwd.h"

class CoordinateTransform;

// How a shape is cut into a turn of the world.
struct WorldTurnCut {
    // Degrees kept off the sides of the turn: more than the datums of two
    // geographic systems move a meridian, so that no vertex of a map's
    // world lands beyond its seam.
    double side_gap = 1e-4;
    // Degrees kept off the poles, where a projection's domain may end in an
    // arc or go to infinity.
    double pole_gap = 1e-2;
    // Whether the edges the cut makes (along the sides, through a pole) are
    // cut into pieces of a degree, to keep their course when projected.
    bool densify_cuts = true;
};

// The polygon or polyline, of a geographic system in degrees, within the
// longitudes from `west` to `west + 360` and the latitudes of the world,
// kept off their edges as `cut` says. Vertices that are not finite numbers
// are left out. A polygon's rings come one by one, not as shells and
// holes: it draws by the odd-even rule (Simplify makes it a polygon of
// shells and holes by that rule). Null when nothing is left; the shape
// itself for other kinds of shape.
IGeometryPtr within_world_turn(IGeometry* shape, double west, const WorldTurnCut& cut = {});

// Whether a part of the polygon or polyline steps more than half a turn of
// longitude between two vertices: across the 180th meridian, or back across
// the world after going round a pole.
bool steps_half_a_turn(IGeometry* shape);

// Shapes of world data as their places, in their own system (a geographic
// one in degrees, or a projection of the whole world): a shape a part of
// which, in degrees, steps half a turn is cut into the world its system
// shows (from -180 degrees in a geographic system), exactly on the seam
// (within_world_turn with no gaps), and simplified. Other shapes, and all
// shapes of systems that show no whole world, stay as they are.
class OneTurn {
public:
    explicit OneTurn(ISpatialReference* reference);
    ~OneTurn();
    OneTurn(const OneTurn&) = delete;
    OneTurn& operator=(const OneTurn&) = delete;

    // The shape as its places; null when nothing of it is left.
    IGeometryPtr places_of(IGeometry* shape) const;

private:
    // The shape of the projection in degrees; a vertex a hair beyond the
    // edge of its world (rounded there) is taken a hair nearer its centre.
    // Null when a vertex has no place.
    IGeometryPtr in_degrees(IGeometry* shape) const;

    ISpatialReferencePtr own_;
    std::optional<double> west_;
    // A projection's geographic system, the way there, and the centre of
    // its world.
    ISpatialReferencePtr degrees_;
    std::unique_ptr<CoordinateTransform> inverse_;
    double centre_x_ = 0;
    double centre_y_ = 0;
};
