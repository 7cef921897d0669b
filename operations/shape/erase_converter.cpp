/*
 * Prepares the erase area when the converter is made, then subtracts it from each shape. The area
 * arrives either as one polygon, which is cloned first, or as a series of parts that is used up
 * while it is read. Both paths project and simplify before tiling, so the finished EraseArea and
 * the incoming shapes share one coordinate system.
 */
#include "operations/shape/erase_converter.h"

#include <vector>

#include "operations/shape/erase_area.h"
#include "operations/shape/erase_table_restructurer.h"
#include "operations/shape_utils.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// The area in the coordinates of the input shapes, which the operator gets
// before they are projected into the output.
void bring_into_input(EraseTableRestructurer& restructurer, IGeometry* area)
{
    if (IGeoDatasetPtr input = restructurer.input_table())
        area->Project(input->SpatialReference().get());
    // Done after the projection, because moving vertices can make a polygon cross itself, and
    // EraseArea takes a simple polygon.
    utils::simplify_geometry(area, true);
}

// A copy: the restructurer keeps its area for later runs.
std::unique_ptr<EraseArea> area_for(EraseTableRestructurer& restructurer, const IGeometryPtr& erase_area)
{
    IGeometryPtr area = IClonePtr(erase_area)->Clone();
    bring_into_input(restructurer, area.get());
    return std::make_unique<EraseArea>(std::move(area));
}

std::unique_ptr<EraseArea> area_of_parts(EraseTableRestructurer& restructurer, EraseParts erase_parts)
{
    // A null area adds no tiles, so an area without parts takes nothing away from a shape.
    auto area = std::make_unique<EraseArea>(nullptr);
    geometry::GeometryBase& traits = geometry::implementation_of(erase_parts.traits.get(), L"area");
    if (!erase_parts.parts)
        return area;
    while (geometry::GeosGeometryPtr part = erase_parts.parts->next_part()) {
        std::vector<geometry::GeosGeometryPtr> one;
        one.push_back(std::move(part));
        IGeometryPtr polygon = geometry::polygon_from_geos_parts(std::move(one), traits);
        bring_into_input(restructurer, polygon.get());
        // All parts go in here, before the first erase, which is the order EraseArea::add asks
        // for.
        area->add(std::move(polygon));
    }
    return area;
}

}  // namespace

erase_converter::erase_converter(EraseTableRestructurer& restructurer, const IGeometryPtr& erase_area)
    : overlay_converter(restructurer, restructurer.null_shapes), restructurer_(restructurer),
      area_(area_for(restructurer, erase_area))
{
}

erase_converter::erase_converter(EraseTableRestructurer& restructurer, EraseParts erase_parts)
    : overlay_converter(restructurer, restructurer.null_shapes), restructurer_(restructurer),
      area_(area_of_parts(restructurer, std::move(erase_parts)))
{
}

erase_converter::~erase_converter() = default;

IGeometryPtr erase_converter::transform_shape(const IGeometryPtr& shape)
{
    // EraseArea::erase takes a simple shape, and simplifying can leave nothing, hence the empty
    // test after it.
    utils::simplify_geometry(shape.get(), true);
    if (shape->IsEmpty()) {
        // Counts shapes that were empty before the erase; one that the area covers completely also
        // gives null but is not counted here.
        restructurer_.null_shapes.add();
        return nullptr;
    }
    return area_->erase(shape);
}
