/*
 * Has the table's core run its readability check and turns the COM error this raises into its
 * description.
 */
#include "platform/geodatabase/table_read_problem.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"

namespace gdb {

std::wstring table_read_problem(IUnknown* table)
{
    const TableCore* core = table_core_of(table);
    if (!core)
        return {};
    try {
        // Only a _com_error becomes text; an exception of another type passes on to the caller.
        core->check_readable();
    } catch (const _com_error& error) {
        return error.Description();
    }
    return {};
}

}  // namespace gdb
