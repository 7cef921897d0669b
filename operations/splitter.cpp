/*
 * Picks the splitter for an output type and guards its use, leaving the actual splitting to the
 * derived classes.
 */
#include "operations/splitter.h"

#include "operations/polygon_splitter.h"
#include "operations/simple_splitter.h"
#include "platform/geometry/igeometry.h"

Splitter::~Splitter() = default;

IGeometryPtr Splitter::next()
{
    // The check here spares each next_part from handling an unset geometry.
    return geometry ? next_part() : nullptr;
}

std::unique_ptr<Splitter> make_splitter(esriGeometryType output_type)
{
    switch (output_type) {
    case esriGeometryPoint: return std::make_unique<MultipointSplitter>();
    case esriGeometryPolyline: return std::make_unique<PolylineSplitter>();
    case esriGeometryPolygon: return std::make_unique<PolygonSplitter>();
    default: return nullptr;
    }
}
