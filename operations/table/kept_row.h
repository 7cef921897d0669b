#pragma once
// A read-only row made from what was kept of a row read earlier: the values
// of some of its fields and a copy of its shape. The row it came from (with
// its whole OGR feature) is let go as soon as it is read, so that a long
// run of sorted rows costs a few compact values each instead.
#include <memory>
#include <vector>

#include "platform/geodatabase/table.h"

// Which fields were kept, in the order of the kept values; shared by every
// row of one run.
struct kept_fields {
    ITablePtr table;
    IFieldsPtr fields;
    std::vector<long> indices;
    bool features = false;
};

// Value(i) of a field not kept and every change raise E_FAIL; ShapeCopy
// hands out a clone of the kept shape.
IRowPtr make_kept_row(std::shared_ptr<const kept_fields> kept, long long oid, std::vector<VARIANT> values,
                      IGeometryPtr shape);
