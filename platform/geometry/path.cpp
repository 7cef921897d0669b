/*
 * Builds the GEOS line of a path after straightening its curves.
 */
#include "platform/geometry/path.h"

#include "platform/geometry/geos_conversion.h"

geometry::GeosGeometryPtr Path::make_geos()
{
    return geometry::geos_line(data_.straightened(geometry::default_deviation(bounds())));
}
