#pragma once
// The order of a table sort: per key ascending or descending, text with or
// without case; NULL sorts before every value. Equal rows keep their order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/variant.h"

namespace gdb {

struct SortKey {
    bool ascending = true;
    bool case_sensitive = true;
};

struct SortRecord {
    long long oid = -1;
    std::size_t position = 0;
    std::vector<VARIANT> values;
};

// Negative, zero or positive as a sorts before, with or after b.
int compare_values(const VARIANT& a, const VARIANT& b, bool case_sensitive);

// check is called now and then and may throw to stop the sort.
void sort_records(std::vector<SortRecord>& records, const std::vector<SortKey>& keys,
                  const std::function<void()>& check);

// The same order for rows whose key values lie in one array, row after row
// (keys.size() values a row): the read positions in sorted order.
std::vector<std::uint32_t> sorted_positions(const std::vector<VARIANT>& values, std::size_t row_count,
                                            const std::vector<SortKey>& keys, const std::function<void()>& check);
// The rows first to first + row_count - 1 alone, in the same order among
// themselves as in the sort of all rows.
std::vector<std::uint32_t> sorted_positions(const std::vector<VARIANT>& values, std::size_t first,
                                            std::size_t row_count, const std::vector<SortKey>& keys,
                                            const std::function<void()>& check);

// "a, b ,c" into its trimmed, non-empty names.
std::vector<std::wstring> split_field_list(const std::wstring& list);

}  // namespace gdb
