#pragma once
// Areas carried across the world. A projection of the whole world shows
// each place once between the two sides of its seam; beyond them its
// coordinates wrap round to places on the other side, and an area reaching
// there, projected corner by corner, turns inside out in another system.
// Such an area is kept to the world its system shows and carried through
// longitude and latitude, cut at the other system's seam.
#include <optional>

#include "platform/geometry/fwd.h"

// The polygon of `reference` where its coordinates stand for one place
// each (the world between the sides of its seam, a hair inside them), its
// edges densified. Null for a system that is neither geographic in degrees
// nor a projection of the whole world around a central meridian (one of a
// zone, such as UTM, has none).
IGeometryPtr world_area_of(ISpatialReference* reference);

// The longitude, in degrees of the geographic system of `reference`, where
// the world it shows begins (a full turn on from there it ends): -180 for
// a geographic system, the meridian opposite the centre of a projection.
// None when world_area_of has no world for it.
std::optional<double> world_west_of(ISpatialReference* reference);

// The polygon `area` as the same places in `target`: the part of it inside
// the world its system shows, carried through longitude and latitude and
// cut at the target's seam. Null when a plain projection carries it (it
// lies within that world and crosses no seam of the target), when it has
// no part in that world, or when either system has no world_area_of.
IGeometryPtr world_area_in(IGeometry* area, ISpatialReference* target);

// The places `shown_by` shows once (its world_area_of), as a polygon of
// `in`: cut at the seams of both, a hair off each. Shapes of `in` clipped to
// it project into `shown_by` without wrapping round its world. Null when
// either system has no world_area_of.
IGeometryPtr world_shown_in(ISpatialReference* shown_by, ISpatialReference* in);
