/*
 * Takes the count from the table's TableCore, or answers 0 when table_core_of finds none.
 */
#include "platform/geodatabase/shapefile/texts_cut.h"

#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"

namespace gdb {

long texts_cut_in(IUnknown* table)
{
    const TableCore* core = table_core_of(table);
    return core ? core->texts_cut() : 0;
}

}  // namespace gdb
