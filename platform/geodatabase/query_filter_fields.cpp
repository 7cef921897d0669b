#include "platform/geodatabase/query_filter_fields.h"

#include "platform/geodatabase/utf8.h"

namespace gdb {

std::wstring add_sub_field(const std::wstring& list, const std::wstring& field)
{
    if (field.empty())
        return list;
    if (list.empty() || list == L"*")
        return field;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L',', start);
        if (end == std::wstring::npos)
            end = list.size();
        std::wstring item = list.substr(start, end - start);
        const auto first = item.find_first_not_of(L' ');
        const auto last = item.find_last_not_of(L' ');
        if (first != std::wstring::npos && iequals(item.substr(first, last - first + 1), field))
            return list;
        start = end + 1;
    }
    return list + L"," + field;
}

}  // namespace gdb
