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
std::unique_ptr<EraseArea> area_for(EraseTableRestructurer& restructurer, IGeometryPtr erase_area, bool area_is_ours)
{
    IGeometryPtr area = area_is_ours ? std::move(erase_area) : IGeometryPtr(IClonePtr(erase_area)->Clone());
    if (IGeoDatasetPtr input = restructurer.input_table())
        area->Project(input->SpatialReference().get());
    utils::simplify_geometry(area.get(), true);
    return std::make_unique<EraseArea>(std::move(area));
}

}  // namespace

erase_converter::erase_converter(EraseTableRestructurer& restructurer, IGeometryPtr erase_area, bool area_is_ours)
    : overlay_converter(restructurer, restructurer.null_shapes), restructurer_(restructurer),
      area_(area_for(restructurer, std::move(erase_area), area_is_ours))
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
