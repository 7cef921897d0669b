/*
 * Checks which rows the input cursor creators read, and the count they report, for combinations of
 * a caller's filter, a definition query, a selection and sort fields. The fixture fills one table,
 * and read() asks a creator for its cursor and drains it into a list of object ids. The expected
 * lists rest on the order in which the rows were added. Some tests read twice from one creator,
 * changing the selection or the sort fields in between, to show that these are looked up at each
 * read.
 */
#include <gtest/gtest.h>

#include "operations/selection_input_cursor_creator.h"
#include "operations/sorted_input_cursor_creator.h"
#include "platform/carto/standalone_table.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

// Five towns: name and population; one of them has no people.
class CursorCreators : public ::testing::Test {
protected:
    void SetUp() override
    {
        table_ = create_table(gdb::test::create_workspace(Kind::GeoPackage, dir_.path()), L"towns", esriGeometryNull,
                              {{L"NAME", esriFieldTypeString, 10}, {L"POP", esriFieldTypeInteger}});
        // The ids follow the order of adding: 1 is D, 2 is A with 10 people, 3 is A with none, 4
        // is C and 5 is B.
        add_rows(table_,
                 {{"", {VARIANT(L"D"), VARIANT(40)}},
                  {"", {VARIANT(L"A"), VARIANT(10)}},
                  {"", {VARIANT(L"A"), VARIANT(0)}},
                  {"", {VARIANT(L"C"), VARIANT(30)}},
                  {"", {VARIANT(L"B"), VARIANT(20)}}});
    }

    IQueryFilterPtr filter(const std::wstring& where) const
    {
        IQueryFilterPtr result = gdb::new_query_filter();
        result->put_WhereClause(where);
        return result;
    }

    ISelectionSetPtr select(const std::wstring& where) const
    {
        return table_->Select(filter(where), esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr);
    }

    // The object ids the creator's cursor gives, and its count.
    std::pair<std::vector<long long>, long> read(SimpleInputCursorCreator& creator)
    {
        ICursorPtr cursor;
        // Starts at a value no table can have, so a creator that leaves the count unset is
        // noticed.
        long count = -1;
        creator.create_cursor(cursor, tracker_, count);
        std::vector<long long> ids;
        // A creator that gives no cursor yields an empty list here, not a crash.
        for (IRowPtr row = cursor ? cursor->NextRow() : nullptr; row; row = cursor->NextRow())
            ids.push_back(row->OID());
        return {ids, count};
    }

    // Declared before the table, so it is destroyed after it: the folder goes only once the
    // fixture has let go of the table.
    TempDir dir_;
    ITablePtr table_;
    HeadlessProgressTracker tracker_;
};

TEST_F(CursorCreators, DefinitionQueryJoinsTheFilterInACopy)
{
    struct Case {
        const wchar_t* where;  // the caller's filter; null: no filter
        const wchar_t* definition;  // the layer's definition query
        std::vector<long long> ids;
    };
    // In the first case the filter finds 2 and 3, and the definition query drops 3, which has no
    // people. In the last, without brackets AND would bind tighter than OR and apply to B alone,
    // letting 3 back in; with them the result is 2 and 5.
    const Case cases[] = {
        {L"NAME = 'A'", L"POP > 0", {2}},
        {nullptr, L"POP > 0", {1, 2, 4, 5}},
        {L"NAME = 'A'", L"", {2, 3}},
        {L"", L"POP >= 30", {1, 4}},
        // Text that would reach outside its brackets unbracketed stays inside.
        {L"NAME = 'A' OR NAME = 'B'", L"POP > 0", {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where ? c.where : L"(no filter)");
        IQueryFilterPtr caller = c.where ? filter(c.where) : nullptr;
        SimpleInputCursorCreator creator(ConverterInput(table_, nullptr, c.definition), caller);
        const auto [ids, count] = read(creator);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(count, static_cast<long>(c.ids.size()));
        if (caller) {
            // The joined clause must not be written into the caller's own filter, which may be
            // used again.
            EXPECT_EQ(caller->WhereClause(), c.where);
        }
    }
}

TEST_F(CursorCreators, FilterThatBreaksOutOfItsBracketsIsRefused)
{
    // The first text has as many opening as closing brackets, so counting them would not find it:
    // it closes the bracket put around it and opens another. The second adds a statement, and the
    // third would comment out the closing bracket.
    for (const wchar_t* where : {L"1=1) OR (1=1", L"POP > 0; DELETE FROM towns", L"NAME = 'A' -- comment"}) {
        SCOPED_TRACE(where);
        SimpleInputCursorCreator creator(ConverterInput(table_, nullptr, L"POP > 0"), filter(where));
        // The creator is built outside the try, so the refusal has to come when the cursor is
        // asked for.
        try {
            read(creator);
            ADD_FAILURE() << "accepted";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_INVALIDARG);
        }
    }
}

TEST_F(CursorCreators, SelectionIsReadWhenAskedAndNotEmpty)
{
    struct Case {
        const char* label;
        ISelectionSetPtr selection;
        bool use_selection;
        const wchar_t* where;
        std::vector<long long> ids;
        long count;
    };
    // Holds ids 1 and 4, the towns with 40 and 30 people.
    const ISelectionSetPtr two = select(L"POP >= 30");
    const ISelectionSetPtr none = table_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    const Case cases[] = {
        {"selected rows", two, true, nullptr, {1, 4}, 2},
        // The count stays the selection's size under a filter.
        {"selected rows under a filter", two, true, L"NAME = 'D'", {1}, 2},
        // An empty selection reads the layer's rows, with its definition query.
        {"empty selection", none, true, nullptr, {1, 2, 4, 5}, 4},
        {"selection not asked for", two, false, nullptr, {1, 2, 4, 5}, 4},
        {"no selection interface", nullptr, true, nullptr, {1, 2, 4, 5}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SelectionInputCursorCreator creator(ConverterInput(table_, c.selection, L"POP > 0"),
                                            c.where ? filter(c.where) : nullptr);
        // Set after construction and before the read, which is when it takes effect.
        creator.use_selection = c.use_selection;
        const auto [ids, count] = read(creator);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(CursorCreators, LayersGiveTheirSelectionAndDefinitionQueryAtEachRun)
{
    auto towns = com::make<carto::StandaloneTable>();
    towns->putref_Table(table_);
    ITableDefinitionPtr(towns)->put_DefinitionExpression(L"POP > 0");
    IQueryFilterPtr caller = filter(L"NAME = 'A'");
    // The definition query comes from the layer this time, and row 3 is dropped as before.
    SimpleInputCursorCreator filtered(ConverterInput::from_layer(towns), caller);
    EXPECT_EQ(read(filtered).first, (std::vector<long long>{2}));
    EXPECT_EQ(caller->WhereClause(), L"NAME = 'A'");

    // Built while nothing is selected. That the next read gives 1 and 4 shows the selection is
    // fetched from the layer at each run and not kept from here.
    SelectionInputCursorCreator selected(ConverterInput::from_layer(towns), nullptr);
    ITableSelectionPtr selection = towns;
    selection->SelectRows(filter(L"POP >= 30"), esriSelectionResultNew, false);
    EXPECT_EQ(read(selected).first, (std::vector<long long>{1, 4}));
    selection->Clear();
    // With the selection cleared, the same creator goes back to the rows of the definition query.
    EXPECT_EQ(read(selected).first, (std::vector<long long>{1, 2, 4, 5}));
}

TEST_F(CursorCreators, SortedCreatorSortsOnlyWhenGivenFields)
{
    SortedInputCursorCreator<SelectionInputCursorCreator> creator(ConverterInput(table_), nullptr);
    EXPECT_EQ(read(creator).first, (std::vector<long long>{1, 2, 3, 4, 5}));
    // Both keys matter: the two rows named A are ordered by people, 3 with 0 before 2 with 10,
    // where the order of ids would put 2 first.
    creator.sort_fields = L"NAME,POP";
    const auto [ids, count] = read(creator);
    EXPECT_EQ(ids, (std::vector<long long>{3, 2, 5, 4, 1}));
    EXPECT_EQ(count, 5);
}

}  // namespace
}  // namespace velkor::test
