/*
 * Ends the handling of a row whose shape ran out of memory by throwing an exception that names the
 * row's id, its table and its vertex count.
 */
#include "operations/memory_refusal.h"

#include <string>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "res/string_ids.h"

namespace velkor {

void refuse_for_memory(IRow* row)
{
    const IDatasetPtr layer_of_row = row->Table();
    const std::wstring layer = layer_of_row ? layer_of_row->Name() : std::wstring();
    const std::wstring id = std::to_wstring(row->OID());
    // Stays 0 for a row that is no feature or a shape without a point collection; the exception is
    // thrown all the same.
    long vertices = 0;
    if (const IFeaturePtr feature = row)
        if (const IPointCollectionPtr points = feature->Shape())
            vertices = points->PointCount();
    throw velkor::exception(
        velkor::format_string(res::str::shape_out_of_memory, {id.c_str(), layer.c_str(), std::to_wstring(vertices).c_str()}));
}

}  // namespace velkor
