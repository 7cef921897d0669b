/*
 * Sorts row positions rather than rows. sorted_order loads each key into a KeyColumn, sorts the
 * positions and returns, for each sorted place, the row to read. sort_records then moves its
 * records into that order, while sorted_positions hands the positions out. A column compares
 * compact plain keys, or goes through compare_values as soon as one value has no plain form, so
 * both ways must order alike. The columns refer to the caller's values, which must stay unchanged
 * while the sort runs.
 */
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/sort_order.h"

#include <algorithm>
#include <cstdint>

#include "platform/com/com_error.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/errors.h"

namespace gdb {

int compare_values(const VARIANT& a, const VARIANT& b, bool case_sensitive)
{
    const bool a_null = is_null(a) || is_empty(a);
    const bool b_null = is_null(b) || is_empty(b);
    // Two nulls tie and a single one goes first. They are settled here because VarCmp answers a
    // null with a result that would end in the raise below.
    if (a_null || b_null)
        return a_null == b_null ? 0 : (a_null ? -1 : 1);
    // The result may be any negative or positive number, not just -1 or 1, so callers may look at
    // the sign only.
    if (!case_sensitive && is_text(a) && is_text(b))
        return to_upper_ascii(a.bstrVal()).compare(to_upper_ascii(b.bstrVal()));
    switch (VarCmp(a, b)) {
    case VARCMP_LT: return -1;
    case VARCMP_GT: return 1;
    case VARCMP_EQ: return 0;
    default: raise(DISP_E_TYPEMISMATCH, L"Values of this type cannot be sorted.");
    }
}

namespace {

// A key value in a form that compares without VarCmp: NULL before numbers
// before text, as compare_values orders them.
// Kept to 16 bytes: a sort of millions of rows holds one per row and key.
struct PlainKey {
    // The order of the enumerators is the sort order; ranks are compared as numbers.
    enum Rank : std::uint8_t { Null, Number, Text };
    Rank rank = Null;
    bool integer = false;  // a Number held in whole
    union {
        // Which member is valid depends on rank and integer: whole for integers, real for other
        // numbers, text for text. While a column without case is being filled, a text key holds
        // its index into upper_ in whole.
        std::int64_t whole = 0;
        double real;
        const std::wstring* text;
    };
    double number() const { return integer ? static_cast<double>(whole) : real; }
};

template <class T>
int three_way(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The values of one sort field across all rows: plain keys when every value
// has a plain form, else the values themselves through compare_values.
// Values(row) gives the field's value of a row.
template <class Values>
class KeyColumn {
public:
    KeyColumn(Values values, std::size_t size, const SortKey& key) : values_(std::move(values)), size_(size), key_(key)
    {
        keys_.reserve(size);
        if (!key.case_sensitive)
            upper_.reserve(size);
        for (std::uint32_t row = 0; row < size; ++row) {
            PlainKey plain;
            // One value without a plain form turns the whole column over to compare_values, so the
            // keys gathered so far are thrown away.
            if (!plain_form(values_(row), plain)) {
                keys_.clear();
                upper_.clear();
                plain_ = false;
                return;
            }
            keys_.push_back(plain);
        }
        // Pointers into upper_ are taken once it no longer grows.
        if (!key.case_sensitive)
            for (PlainKey& plain : keys_)
                if (plain.rank == PlainKey::Text)
                    plain.text = &upper_[static_cast<std::size_t>(plain.whole)];
    }

    // Whether every value is NULL or a whole number.
    bool whole_numbers() const
    {
        // A column of NULLs alone, or with no rows, counts too. Real numbers and text leave
        // integer false and so rule it out.
        return plain_ && std::all_of(keys_.begin(), keys_.end(), [](const PlainKey& key) {
                   return key.rank == PlainKey::Null || key.integer;
               });
    }
    const PlainKey& plain_key(std::uint32_t position) const { return keys_[position]; }
    bool ascending() const { return key_.ascending; }
    std::size_t size() const { return size_; }

    int compare(std::uint32_t a, std::uint32_t b) const
    {
        int order = plain_
            ? compare_plain(keys_[a], keys_[b])
            : compare_values(values_(a), values_(b), key_.case_sensitive);
        // The sign is turned for NULLs as well: in a descending key they come last.
        return key_.ascending ? order : -order;
    }

private:
    bool plain_form(const VARIANT& value, PlainKey& plain)
    {
        switch (value.vt()) {
        case VT_NULL:
        case VT_EMPTY: plain.rank = PlainKey::Null; return true;
        case VT_I1: plain.whole = value.cVal(); break;
        case VT_I2: plain.whole = value.iVal(); break;
        case VT_I4: plain.whole = value.lVal(); break;
        case VT_I8: plain.whole = value.llVal(); break;
        case VT_INT: plain.whole = value.intVal(); break;
        case VT_UI1: plain.whole = value.bVal(); break;
        case VT_UI2: plain.whole = value.uiVal(); break;
        case VT_UI4: plain.whole = value.ulVal(); break;
        case VT_UINT: plain.whole = value.uintVal(); break;
        case VT_R4:
            // Reals return at once, because the lines after the switch mark the key as an integer.
            plain.rank = PlainKey::Number;
            plain.real = value.fltVal();
            return true;
        case VT_R8:
            plain.rank = PlainKey::Number;
            plain.real = value.dblVal();
            return true;
        case VT_DATE:
            plain.rank = PlainKey::Number;
            // A date is held as a number of days, so it compares directly with other numbers.
            plain.real = value.date();
            return true;
        case VT_BSTR:
            plain.rank = PlainKey::Text;
            if (key_.case_sensitive) {
                // Points at the caller's own string, which saves a copy but needs that value to
                // stay in place.
                plain.text = &value.bstrVal();
            } else {
                // The third text of the column gets index 2 here; NULLs and numbers take no place
                // in upper_.
                plain.whole = static_cast<std::int64_t>(upper_.size());
                upper_.push_back(to_upper_ascii(value.bstrVal()));
            }
            return true;
        // VT_UI8, which can exceed the range of whole, lands here, as do VT_BOOL and VT_CY.
        default: return false;
        }
        plain.rank = PlainKey::Number;
        plain.integer = true;
        return true;
    }

    static int compare_plain(const PlainKey& a, const PlainKey& b)
    {
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        switch (a.rank) {
        case PlainKey::Number:
            // Two integers compare exactly: 9007199254740993 sorts after 9007199254740992, though
            // as doubles they would tie. Only a pair with a real in it is compared as doubles.
            return a.integer && b.integer ? three_way(a.whole, b.whole) : three_way(a.number(), b.number());
        case PlainKey::Text: {
            const int order = a.text->compare(*b.text);
            return order < 0 ? -1 : (order > 0 ? 1 : 0);
        }
        default: return 0;
        }
    }

    Values values_;
    std::size_t size_;
    SortKey key_;
    bool plain_ = true;
    std::vector<PlainKey> keys_;
    std::vector<std::wstring> upper_;
};

// Equal keys fall back on the read position: the order is stable.
template <class Column>
std::vector<std::uint32_t> order_by_columns(std::size_t count, const std::vector<Column>& columns,
                                            const std::function<void()>& check)
{
    // Positions are 32 bits wide, so count must fit that range.
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::size_t comparisons = 0;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Called once in 65536 comparisons to keep its cost small. If it throws, only this local
        // array is left half sorted; the caller's rows have not been moved.
        if (++comparisons % 65536 == 0)
            check();
        // The first key that differs decides; later keys are looked at only on a tie.
        for (const Column& column : columns)
            if (const int c = column.compare(a, b); c != 0)
                return c < 0;
        return a < b;
    });
    return order;
}

// One key of whole numbers (the usual group or id field): the keys sit next
// to their positions, so that the sort walks one compact array.
template <class Column>
std::vector<std::uint32_t> order_by_whole_numbers(const Column& column, const std::function<void()>& check)
{
    struct Entry {
        std::int64_t whole;
        std::uint32_t position;
        std::uint8_t rank;
    };
    std::vector<Entry> entries(column.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const PlainKey& key = column.plain_key(i);
        // A NULL is given 0 so that NULLs tie among themselves; its rank still sets it apart from
        // a real 0.
        entries[i] = {key.rank == PlainKey::Null ? 0 : key.whole, i, key.rank};
    }
    const bool ascending = column.ascending();
    std::size_t comparisons = 0;
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (++comparisons % 65536 == 0)
            check();
        int c = a.rank != b.rank ? three_way(a.rank, b.rank) : three_way(a.whole, b.whole);
        // Only the key's order is turned, not the position's. Keys 5, NULL, 5 give positions 1, 0,
        // 2 ascending and 0, 2, 1 descending: the two fives keep their read order both times.
        if (!ascending)
            c = -c;
        return c != 0 ? c < 0 : a.position < b.position;
    });
    std::vector<std::uint32_t> order(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].position;
    return order;
}

// The read positions of the rows in sorted order.
// values_of(field) gives the Values of a sort field.
template <class ValuesOf>
std::vector<std::uint32_t> sorted_order(std::size_t count, const std::vector<SortKey>& keys, const ValuesOf& values_of,
                                        const std::function<void()>& check)
{
    using Values = decltype(values_of(std::size_t{0}));
    check();
    std::vector<KeyColumn<Values>> columns;
    // Reserved so that no column is moved or copied later: text keys point into their column's own
    // upper_, and a copy's would still point into the first one's.
    columns.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        columns.emplace_back(values_of(k), count, keys[k]);
    // Without any keys the general way runs and returns the rows in read order.
    std::vector<std::uint32_t> order = columns.size() == 1 && columns.front().whole_numbers()
        ? order_by_whole_numbers(columns.front(), check)
        : order_by_columns(count, columns, check);
    // The last chance to stop before sort_records starts moving records.
    check();
    return order;
}

}  // namespace

void sort_records(std::vector<SortRecord>& records, const std::vector<SortKey>& keys,
                  const std::function<void()>& check)
{
    // Each record needs a value for each key, at the key's own index.
    const auto field_of_records = [&records](std::size_t field) {
        return [&records, field](std::uint32_t row) -> const VARIANT& { return records[row].values[field]; };
    };
    std::vector<std::uint32_t> order = sorted_order(records.size(), keys, field_of_records, check);
    // Put in order in place, cycle by cycle: a sorted copy would hold every
    // record twice.
    for (std::uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        // order tells where the record for a place comes from. With order 2, 0, 1 the first record
        // is lifted out, place 0 takes record 2, place 2 takes record 1, and place 1 closes the
        // cycle with the lifted one.
        SortRecord first = std::move(records[start]);
        std::uint32_t at = start;
        for (;;) {
            const std::uint32_t from = order[at];
            // Marks the place as done, so that the outer loop skips it when it gets there.
            order[at] = at;
            if (from == start) {
                records[at] = std::move(first);
                break;
            }
            records[at] = std::move(records[from]);
            at = from;
        }
    }
}

std::vector<std::uint32_t> sorted_positions(const std::vector<VARIANT>& values, std::size_t row_count,
                                            const std::vector<SortKey>& keys, const std::function<void()>& check)
{
    return sorted_positions(values, 0, row_count, keys, check);
}

std::vector<std::uint32_t> sorted_positions(const std::vector<VARIANT>& values, std::size_t first,
                                            std::size_t row_count, const std::vector<SortKey>& keys,
                                            const std::function<void()>& check)
{
    const std::size_t stride = keys.size();
    const auto field_of_rows = [&values, first, stride](std::size_t field) {
        return [&values, first, stride, field](std::uint32_t row) -> const VARIANT& {
            // With first 10 and three keys, field 1 of row 2 is values[(10 + 2) * 3 + 1], which is
            // element 37. The array must reach to the end of row first + row_count - 1.
            return values[(first + row) * stride + field];
        };
    };
    std::vector<std::uint32_t> order = sorted_order(row_count, keys, field_of_rows, check);
    // The sort counted from 0 within the range; adding first makes the positions count from the
    // start of the whole array.
    if (first != 0)
        for (std::uint32_t& position : order)
            position += static_cast<std::uint32_t>(first);
    return order;
}

std::vector<std::wstring> split_field_list(const std::wstring& list)
{
    std::vector<std::wstring> names;
    std::size_t start = 0;
    // At start equal to the size there is one more pass, for an empty list or after a closing
    // comma; its empty item is dropped like any blank one. "a,,b" gives two names.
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
