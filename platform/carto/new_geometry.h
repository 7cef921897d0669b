#pragma once
// Creation of empty shapes for the map model.
#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"

namespace carto {

// A new empty shape of the type; E_INVALIDARG for a type that has no shape
// class.
IGeometryPtr new_geometry(esriGeometryType type);

}  // namespace carto
