/*
 * Reads a whole table through an unfiltered search and returns one entry per row in cursor order,
 * so lists taken from the same unchanged table can be matched by index.
 */
#include "tests/operations/table_contents.h"

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {

std::vector<VARIANT> column_values(ITable* table, const std::wstring& field)
{
    const long index = table->FindField(field);
    std::vector<VARIANT> values;
    ICursorPtr rows = table->Search(nullptr, false);
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow())
        values.push_back(row->Value(index));
    return values;
}

std::vector<std::string> shape_texts(ITable* table)
{
    std::vector<std::string> texts;
    ICursorPtr rows = table->Search(nullptr, false);
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow()) {
        IFeaturePtr feature = row;
        // Rows of a plain table are not features, so the conversion gives null and they read as
        // "NULL", just like features without a shape.
        IGeometryPtr shape = feature ? feature->Shape() : nullptr;
        texts.push_back(shape ? to_wkt(shape) : "NULL");
    }
    return texts;
}

}  // namespace velkor::test
