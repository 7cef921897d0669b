// Rows kept past the memory budget go to the scratch file in runs, each in
// sorted order; they come back in the whole sort's order, equal keys in
// read order, as the rows that fit the budget do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "operations/table/sorted_rows.h"
#include "platform/geodatabase/table_sort.h"
#include "tests/operations/table/table_fixture.h"
#include "tests/support/open_files.h"
#include "tests/support/scoped_tmpdir.h"

namespace velkor::test {
namespace {

constexpr int row_count = 400;
// A few rows' worth: the rows make dozens of runs.
constexpr std::size_t small_budget = 1024;

struct Key {
    const wchar_t* field;
    bool ascending;
};

VARIANT value_or_null(bool null, VARIANT value)
{
    return null ? VARIANT::make_null() : value;
}

// Text K of four values, whole number N of eleven, real V of 97, small
// whole number S of seven (negative too), single real F of 41 and date D of
// 53, each with NULLs, in scrambled order; points on a small grid, so that
// keys and shapes repeat.
struct Input {
    std::vector<Row> rows;
    std::vector<std::array<double, 2>> points;
    Input()
    {
        const wchar_t* texts[] = {L"pine", L"ash", L"oak", L"elm"};
        for (int i = 0; i < row_count; ++i) {
            const double x = i % 20;
            const double y = (i * 3) % 7;
            points.push_back({x, y});
            rows.push_back({"POINT (" + std::to_string(x) + " " + std::to_string(y) + ")",
                            {value_or_null(i % 19 == 5, VARIANT(texts[(i * 5) % 4])),
                             value_or_null(i % 13 == 3, VARIANT((i * 37) % 11)),
                             value_or_null(i % 17 == 2, VARIANT(((i * 7919) % 97) / 4.0)),
                             value_or_null(i % 23 == 7, VARIANT((i * 13) % 7 - 3)),
                             value_or_null(i % 11 == 4, VARIANT(static_cast<float>((i * 29) % 41) / 8.0f)),
                             value_or_null(i % 29 == 6, VARIANT::make_date(40000.0 + (i * 17) % 53))}});
        }
    }
};

// The stable order of the keys (NULL first, turned round with the rest when
// descending), then of the points when asked.
std::vector<long long> expected_ids(const Input& input, const std::vector<Key>& keys, bool by_point)
{
    const auto compare = [](const VARIANT& a, const VARIANT& b) {
        if (a.vt() == VT_NULL || b.vt() == VT_NULL)
            return a.vt() == b.vt() ? 0 : a.vt() == VT_NULL ? -1 : 1;
        if (a.vt() == VT_BSTR)
            return a.bstrVal().compare(b.bstrVal()) < 0 ? -1 : a.bstrVal() == b.bstrVal() ? 0 : 1;
        const auto number = [](const VARIANT& v) {
            switch (v.vt()) {
            case VT_R8: return v.dblVal();
            case VT_R4: return double{v.fltVal()};
            case VT_DATE: return v.date();
            default: return double(v.lVal());
            }
        };
        const double left = number(a);
        const double right = number(b);
        return left < right ? -1 : right < left ? 1 : 0;
    };
    // The object id is the row's place plus one.
    const auto value = [&](int row, const wchar_t* field) {
        const std::wstring name = field;
        return name == L"OBJECTID" ? VARIANT(row + 1)
                                   : input.rows[row].values[std::wstring(L"KNVSFD").find(name[0])];
    };
    std::vector<int> order(row_count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Key& key : keys) {
            const int c = compare(value(a, key.field), value(b, key.field));
            if (c != 0)
                return key.ascending ? c < 0 : c > 0;
        }
        return by_point && input.points[a] < input.points[b];
    });
    std::vector<long long> ids;
    for (int i : order)
        ids.push_back(i + 1);
    return ids;
}

class SortedRunsOrder : public ::testing::Test {
protected:
    SortedRunsOrder()
        : table(make_table(data.workspace, L"trees", esriGeometryPoint,
                           {{L"K", esriFieldTypeString, 10},
                            {L"N", esriFieldTypeInteger},
                            {L"V", esriFieldTypeDouble},
                            {L"S", esriFieldTypeSmallInteger},
                            {L"F", esriFieldTypeSingle},
                            {L"D", esriFieldTypeDate}},
                           input.rows))
    {
    }

    // The ids of sorted_rows' rows in sorted order, asked for forwards and
    // then backwards; the values of each as stored.
    std::pair<std::vector<long long>, std::vector<long long>> sorted_rows_ids(const std::vector<Key>& keys,
                                                                              bool by_point, std::size_t budget)
    {
        std::vector<sort_field> fields;
        for (const Key& key : keys)
            fields.push_back({static_cast<std::int32_t>(table->FindField(key.field)), key.ascending});
        sorted_rows rows(table, fields, by_point, nullptr, budget);
        rows.read(table->Search(nullptr, false));
        rows.sort();
        EXPECT_EQ(holds_file_in(scratch.path()), budget == small_budget);
        std::vector<long long> forwards;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            IRowPtr row = rows.row(i);
            forwards.push_back(row->OID());
            const Row& stored = input.rows[static_cast<std::size_t>(row->OID() - 1)];
            for (long k = 0; k < 3; ++k)
                EXPECT_TRUE(row->Value(table->FindField(std::wstring(1, L"KNV"[k]))) == stored.values[k])
                    << row->OID();
        }
        std::vector<long long> backwards;
        for (std::size_t i = rows.size(); i-- > 0;)
            backwards.push_back(rows.row(i)->OID());
        std::reverse(backwards.begin(), backwards.end());
        return {forwards, backwards};
    }

    // The table sort's ids, from IDs() and from its rows.
    std::pair<std::vector<long long>, std::vector<long long>> table_sort_ids(const std::vector<Key>& keys,
                                                                             std::size_t budget)
    {
        ITableSortPtr sort = gdb::new_table_sort(budget);
        std::wstring fields;
        for (const Key& key : keys) {
            fields += (fields.empty() ? L"" : L",") + std::wstring(key.field);
            sort->put_Ascending(key.field, key.ascending);
        }
        sort->put_Fields(fields);
        sort->putref_Table(table);
        sort->Sort(nullptr);
        std::vector<long long> from_rows;
        ICursorPtr cursor = sort->Rows();
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
            from_rows.push_back(row->OID());
        return {sort->IDs(), from_rows};
    }

    Input input;
    Workspace data;
    TempDir scratch;
    ScopedTmpdir tmpdir{scratch.path()};
    ITablePtr table;
};

TEST_F(SortedRunsOrder, RowsComeBackInTheWholeSortsStableOrderFromManyRuns)
{
    const struct {
        const char* label;
        std::vector<Key> keys;
        bool by_point;
    } cases[] = {
        {"whole number", {{L"N", true}}, false},
        {"whole number descending", {{L"N", false}}, false},
        {"real number", {{L"V", true}}, false},
        {"real number descending", {{L"V", false}}, false},
        {"text, whole number descending", {{L"K", true}, {L"N", false}}, false},
        {"whole number, then shape", {{L"N", true}}, true},
        {"small whole number descending", {{L"S", false}}, false},
        {"single real", {{L"F", true}}, false},
        {"date descending", {{L"D", false}}, false},
        {"object id descending", {{L"OBJECTID", false}}, false},
        {"date, single real descending, small whole number", {{L"D", true}, {L"F", false}, {L"S", true}}, false},
        {"text descending, then shape", {{L"K", false}}, true},
    };
    for (const auto& c : cases) {
        const std::vector<long long> expected = expected_ids(input, c.keys, c.by_point);
        for (const std::size_t budget : {gdb::HeldRows::default_budget, small_budget}) {
            const std::string label = std::string(c.label) + ", budget " + std::to_string(budget);
            const auto [forwards, backwards] = sorted_rows_ids(c.keys, c.by_point, budget);
            EXPECT_EQ(forwards, expected) << label;
            EXPECT_EQ(backwards, expected) << label;
            if (c.by_point)
                continue;
            const auto [ids, from_rows] = table_sort_ids(c.keys, budget);
            EXPECT_EQ(ids, expected) << label;
            EXPECT_EQ(from_rows, expected) << label;
        }
        EXPECT_FALSE(holds_file_in(scratch.path())) << c.label;
    }
}

}  // namespace
}  // namespace velkor::test
