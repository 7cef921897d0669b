#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/sort_order.h"

#include <algorithm>

#include "platform/com/com_error.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/errors.h"

namespace gdb {

int compare_values(const VARIANT& a, const VARIANT& b, bool case_sensitive)
{
    const bool a_null = is_null(a) || is_empty(a);
    const bool b_null = is_null(b) || is_empty(b);
    if (a_null || b_null)
        return a_null == b_null ? 0 : (a_null ? -1 : 1);
    if (!case_sensitive && is_text(a) && is_text(b))
        return to_upper_ascii(a.bstrVal()).compare(to_upper_ascii(b.bstrVal()));
    switch (VarCmp(a, b)) {
    case VARCMP_LT:
        return -1;
    case VARCMP_GT:
        return 1;
    case VARCMP_EQ:
        return 0;
    default:
        raise(DISP_E_TYPEMISMATCH, L"Values of this type cannot be sorted.");
    }
}

void sort_records(std::vector<SortRecord>& records, const std::vector<SortKey>& keys,
                  const std::function<void()>& check)
{
    std::size_t comparisons = 0;
    check();
    std::stable_sort(records.begin(), records.end(), [&](const SortRecord& a, const SortRecord& b) {
        if (++comparisons % 65536 == 0)
            check();
        for (std::size_t k = 0; k < keys.size(); ++k) {
            int order = compare_values(a.values[k], b.values[k], keys[k].case_sensitive);
            if (!keys[k].ascending)
                order = -order;
            if (order != 0)
                return order < 0;
        }
        return false;
    });
    check();
}

std::vector<std::wstring> split_field_list(const std::wstring& list)
{
    std::vector<std::wstring> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L',', start);
        if (end == std::wstring::npos)
            end = list.size();
        std::wstring item = list.substr(start, end - start);
        const auto first = item.find_first_not_of(L" \t");
        if (first != std::wstring::npos) {
            const auto last = item.find_last_not_of(L" \t");
            names.push_back(item.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return names;
}

}  // namespace gdb
