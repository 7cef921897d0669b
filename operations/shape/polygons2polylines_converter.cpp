/*
 * Chooses, by adjacency_method, the operator that turns polygons into lines.
 */
#include "operations/shape/polygons2polylines_converter.h"

#include <utility>

#include "operations/shape/polygons2one_adjacent_polylines_converter_oper.h"
#include "operations/shape/polygons2polylines_converter_oper.h"
#include "operations/shape/polygons2two_adjacent_polylines_converter_oper.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

Polygons2PolylinesConverter::Polygons2PolylinesConverter(const ConverterInput& input, bool use_selection,
                                                         IQueryFilterPtr query_filter)
    : Multipart2SinglepartConverter(input, use_selection, std::move(query_filter))
{
}

std::unique_ptr<TableConverter::Operator> Polygons2PolylinesConverter::create_operator(const ICursorPtr&)
{
    // Both settings are read here, so they have to be set before the operator is made; changing
    // them later does not reach it. Only methods 1 and 2 compare neighbours and take the memory
    // bound. A value such as -1 or 7 ends in the default.
    switch (adjacency_method) {
    case 1: return std::make_unique<Polygons2OneAdjacentPolylinesConverterOper>(*this, boundary_memory);
    case 2: return std::make_unique<Polygons2TwoAdjacentPolylinesConverterOper>(*this, boundary_memory);
    default: return std::make_unique<Polygons2PolylinesConverterOper>(*this);
    }
}
