/*
 * Converts test geometries to and from WKT by way of OGR, throwing on text that doesn't parse so
 * that a mistyped case can't pass as an empty shape.
 */
#include "tests/platform/geometry/geometry_wkt.h"

#include <ogr_geometry.h>

#include <stdexcept>

#include "platform/geometry/ogr_geometry.h"

namespace velkor::test {

IGeometryPtr from_wkt(const std::string& wkt)
{
    OGRGeometry* parsed = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &parsed) != OGRERR_NONE || !parsed)
        throw std::invalid_argument("bad WKT: " + wkt);
    // The factory hands over ownership, so the parsed geometry is freed even if the conversion
    // throws.
    std::unique_ptr<OGRGeometry> owner(parsed);
    return geometry_from_ogr(*owner, nullptr);
}

std::string to_wkt(IGeometry* geometry)
{
    const auto converted = geometry_to_ogr(geometry);
    OGRWktOptions options;
    // The ISO variant writes the Z, M and ZM tags that the tests compare.
    options.variant = wkbVariantIso;
    return converted ? converted->exportToWkt(options) : "NULL";
}

bool same_shape(IGeometry* geometry, const std::string& wkt)
{
    IRelationalOperatorPtr relation(geometry);
    return relation && relation->Equals(from_wkt(wkt));
}

}  // namespace velkor::test
