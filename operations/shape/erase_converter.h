#pragma once
// The operator of EraseTableRestructurer: each shape loses what lies inside
// the erase area, which is brought into the input's coordinates once and
// indexed.
#include <memory>

#include "operations/shape/overlay_converter.h"

class EraseArea;
class EraseTableRestructurer;
struct EraseParts;

class erase_converter : public overlay_converter {
public:
    // A copy of the area is brought into the input's coordinates and tiled.
    erase_converter(EraseTableRestructurer& restructurer, const IGeometryPtr& erase_area);
    // The area's parts are made ours, brought into the input's coordinates
    // and tiled one at a time, each freed before the next.
    erase_converter(EraseTableRestructurer& restructurer, EraseParts erase_parts);
    ~erase_converter() override;

protected:
    // Null (the row is dropped) when nothing is left of the shape.
    IGeometryPtr transform_shape(const IGeometryPtr& shape) override;

private:
    EraseTableRestructurer& restructurer_;
    std::unique_ptr<EraseArea> area_;
};
