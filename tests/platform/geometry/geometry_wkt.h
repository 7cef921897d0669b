#pragma once
// Geometries from and to WKT for the tests, through the OGR conversion.
#include <string>

#include "platform/geometry/interfaces.h"

namespace velkor::test {

IGeometryPtr from_wkt(const std::string& wkt);
std::string to_wkt(IGeometry* geometry);
// Same point set (orientation and start vertex aside).
bool same_shape(IGeometry* geometry, const std::string& wkt);

}  // namespace velkor::test
