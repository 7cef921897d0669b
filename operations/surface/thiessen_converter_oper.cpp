#include "operations/surface/thiessen_converter_oper.h"

#include "operations/surface/thiessen_cell_builder.h"
#include "operations/surface/thiessen_polygon_builder_converter.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/ipolygon.h"

ThiessenConverterOper::ThiessenConverterOper(ThiessenPolygonBuilderConverter& owner, const ThiessenCellBuilder& builder)
    : DecomposeConverterOper(owner), owner(owner), builder(builder)
{
}

bool ThiessenConverterOper::next(IRow* row)
{
    if (pending_cell) {
        pending_cell = false;
        return false;
    }
    const IPolygonPtr cell = builder.build_cell(std::size_t(next_site++));
    // A cell is a convex clockwise ring already, which simplifying would
    // leave as it is; only a Z-aware output needs the output operator's
    // repairs.
    if (const IFeatureBufferPtr buffer = row_buffer; buffer && cell && !has_z)
        buffer->putref_Shape(cell);
    else
        store(cell);
    copy_attributes(owner.field_map, row);
    pending_cell = true;
    return true;
}
