#include "platform/geodatabase/field_lookup.h"

#include "platform/geodatabase/ascii_case.h"

namespace gdb {

long find_field_index(long count, const std::function<std::wstring(long)>& name_of, const std::wstring& name)
{
    if (name.empty())
        return -1;
    for (long i = 0; i < count; ++i)
        if (iequals(name_of(i), name))
            return i;
    // "TABLE.FIELD": the part after the last dot names the field; a name
    // that itself holds a dot (joined tables) was matched whole above.
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot + 1 == name.size())
        return -1;
    const std::wstring unqualified = name.substr(dot + 1);
    for (long i = 0; i < count; ++i)
        if (iequals(name_of(i), unqualified))
            return i;
    return -1;
}

}  // namespace gdb
