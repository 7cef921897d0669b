/*
 * Maps grid rows to field indexes by walking one entry per field and counting only the entries not
 * hidden. Hiding sets a flag on an entry and sorting reorders the entries, so neither setting
 * undoes the other.
 */
#include "identify/field_layout.h"

#include <algorithm>

namespace velkor {

FieldLayout::FieldLayout(std::size_t field_count) : entries_(field_count)
{
    for (std::size_t i = 0; i < field_count; ++i)
        entries_[i].field = static_cast<long>(i);
}

long FieldLayout::field_of_row(int row) const
{
    if (row < 0)
        return -1;
    for (const Entry& entry : entries_)
        if (!entry.hidden && row-- == 0)
            return entry.field;
    return -1;
}

void FieldLayout::hide_rows(const std::set<int>& rows)
{
    // Rows become fields before any is hidden, as hiding shifts the rows below: with fields 0, 1,
    // 2, hiding row 0 first would make row 1 mean field 2.
    std::set<long> fields;
    for (const int row : rows)
        if (const long field = field_of_row(row); field >= 0)
            fields.insert(field);
    for (Entry& entry : entries_)
        if (!entry.hidden && fields.contains(entry.field)) {
            entry.hidden = true;
            ++hidden_count_;
        }
}

void FieldLayout::unhide_all()
{
    for (Entry& entry : entries_)
        entry.hidden = false;
    hidden_count_ = 0;
}

void FieldLayout::set_sorted(bool sorted, const std::vector<std::wstring>& aliases)
{
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    if (!sorted) {
        std::ranges::sort(entries_, {}, &Entry::field);
        return;
    }
    const auto alias = [&](const Entry& entry) {
        return static_cast<std::size_t>(entry.field) < aliases.size() ? aliases[static_cast<std::size_t>(entry.field)]
                                                                      : std::wstring();
    };
    // Only an unsorted layout gets here, so the entries are in field order and the stable sort
    // keeps equal aliases that way.
    std::ranges::stable_sort(entries_, [&](const Entry& a, const Entry& b) { return alias(a) < alias(b); });
}

}  // namespace velkor
