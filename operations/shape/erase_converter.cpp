#include "operations/shape/erase_converter.h"

#include "operations/shape/erase_area.h"
#include "operations/shape/erase_table_restructurer.h"
#include "operations/shape_utils.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// The area in the coordinates of the input shapes, which the operator gets
// before they are projected into the output.
std::unique_ptr<EraseArea> area_for(EraseTableRestructurer& restructurer, IGeometry* erase_area)
{
    IGeometryPtr area(IClonePtr(erase_area)->Clone());
    if (IGeoDatasetPtr input = restructurer.input_table())
        area->Project(input->SpatialReference().get());
    utils::simplify_geometry(area.get(), true);
    return std::make_unique<EraseArea>(area);
}

}  // namespace

erase_converter::erase_converter(EraseTableRestructurer& restructurer, IGeometry* erase_area)
    : overlay_converter(restructurer, restructurer.null_shapes),
      restructurer_(restructurer),
      area_(area_for(restructurer, erase_area))
{
}

erase_converter::~erase_converter() = default;

IGeometryPtr erase_converter::transform_shape(const IGeometryPtr& shape)
{
    utils::simplify_geometry(shape.get(), true);
    if (shape->IsEmpty()) {
        restructurer_.null_shapes.add();
        return nullptr;
    }
    return area_->erase(shape);
}
