/*
 * Merges one field name into a comma-separated SubFields list; names are compared without regard
 * to case and the list keeps its own spelling.
 */
#include "platform/geodatabase/query_filter_fields.h"

#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/sort_order.h"

namespace gdb {

std::wstring add_sub_field(const std::wstring& list, const std::wstring& field)
{
    if (field.empty())
        return list;
    if (list.empty() || list == L"*")
        return field;
    for (const std::wstring& name : split_field_list(list))
        if (iequals(name, field))
            return list;
    return list + L"," + field;
}

}  // namespace gdb
