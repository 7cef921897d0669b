/*
 * Tests the checks and helpers for where clauses, first as plain text and then against real
 * stores. A clause must be balanced, hold a single condition text without comments or a second
 * statement, and stay within limits on joined conditions and nesting. Small builders make clauses
 * of an exact size, so cases can sit right on a limit and just past it. The store tests then
 * confirm that counting and searching apply the same rules, and that a misspelt quoted field gives
 * an error instead of an empty result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/quoted_names.h"
#include "platform/geodatabase/where_clause.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/corpus.h"

namespace gdb {
namespace {

TEST(WhereClause, UserTextCannotLeaveItsBrackets)
{
    // Parentheses inside literals and quoted names do not count, and a doubled quote does not end
    // its literal: 'it''s (fine' is one literal with nothing left open. The refused texts would
    // close a bracket they did not open, leave something open, or bring in a semicolon or a
    // comment.
    const struct {
        const wchar_t* text;
        bool accepted;
    } cases[] = {
        {L"a = 1", true},
        {L"name = 'it''s (fine'", true},
        {L"\"odd \"\" name\" = 2", true},
        {L"(a = 1) OR (b = 2)", true},
        {L"", true},
        {L"a = 1) OR (1 = 1", false},
        {L"a = (1", false},
        {L"name = 'open", false},
        {L"\"open = 1", false},
        {L"a = 1; DROP TABLE t", false},
        {L"a = 1 -- rest", false},
        {L"a = 1 /* rest */", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + wcslen(c.text)));
        if (c.accepted)
            EXPECT_NO_THROW(check_where_clause(c.text));
        else
            EXPECT_THROW(check_where_clause(c.text), _com_error);
    }
}

// `count` conditions on `field` joined by `join`.
std::wstring joined(int count, const wchar_t* join, const std::wstring& field = L"OBJECTID")
{
    // The first condition carries no join, so count conditions have count - 1 joins. For 3 and "
    // OR " the result is OBJECTID = 0 OR OBJECTID = 1 OR OBJECTID = 2.
    std::wstring text = field + L" = 0";
    for (int i = 1; i < count; ++i)
        text += std::wstring(join) + field + L" = " + std::to_wstring(i);
    return text;
}

std::wstring nested(int depth)
{
    // A depth of 2 gives ((a = 1)).
    return std::wstring(depth, L'(') + L"a = 1" + std::wstring(depth, L')');
}

// Turns the outcome into text: the error's description when the clause is refused, an empty string
// when it is accepted.
std::wstring refusal(const std::wstring& where)
{
    try {
        check_where_clause(where);
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_INVALIDARG);
        return error.Description();
    }
    return {};
}

// A clause's size is bounded before any store sees it, so that no store
// evaluates one for minutes while another refuses it.
TEST(WhereClause, ClausesBeyondTheBoundOnTheirSizeAreRefusedWithTheBoundNamed)
{
    const std::wstring joins = L"more than 500 conditions joined by AND or OR";
    const std::wstring depth = L"more than 100 nested parentheses";
    // An empty second text means the clause is accepted. The limit counts conditions, with AND and
    // OR taken together: 300 joined by AND, then "or", then 201 more make 501 and are refused,
    // though neither part is too long alone.
    const struct {
        std::wstring text;
        std::wstring refused;
    } cases[] = {
        {joined(500, L" OR "), L""},
        {joined(500, L" and "), L""},
        {joined(501, L" OR "), joins},
        {joined(300, L" AND ") + L" or " + joined(201, L" AND "), joins},
        {joined(60'000, L" OR "), joins},
        {nested(100), L""},
        {nested(101), depth},
        {nested(100'000), depth},
        // Words that only hold the joins, and joins inside literals and
        // quoted names, are no conditions.
        {L"ORDERS = 1 AND BRAND = 2" + std::wstring(L" AND \"OR\" = 'x" + std::wstring(2000, L' ') + L"'"), L""},
        {L"name = '" + joined(1000, L" OR ") + L"'", L""},
        {L"\"" + joined(1000, L" AND ") + L"\" = 1", L""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::wstring error = refusal(cases[i].text);
        if (cases[i].refused.empty())
            EXPECT_EQ(error, L"");
        else
            EXPECT_NE(error.find(cases[i].refused), std::wstring::npos)
                << std::string(error.begin(), error.end()).substr(0, 200);
    }
}

// The same bound on every store: a search past it is refused before the
// store evaluates it, and one within it is evaluated.
TEST(WhereClause, EveryStoreRefusesAClausePastTheBoundAndEvaluatesOneWithin)
{
    for (const test::Kind kind : {test::Kind::Shapefile, test::Kind::FileGdb, test::Kind::GeoPackage}) {
        SCOPED_TRACE(test::kind_name(kind));
        velkor::test::TempDir dir;
        // The id field is named differently per format, so the clause is built on the name the
        // table reports.
        ITablePtr table(test::create_feature_class(IFeatureWorkspacePtr(test::create_workspace(kind, dir.path())),
                                                   L"points", esriGeometryPoint));
        ICursorPtr insert = table->Insert(false);
        IRowBufferPtr buffer = table->CreateRowBuffer();
        // The buffer is left unset, as the test needs nothing but the three row ids.
        for (int i = 0; i < 3; ++i)
            insert->InsertRow(buffer);
        insert->Flush();
        const std::wstring id = table->OIDFieldName();
        IQueryFilterPtr filter = new_query_filter();
        // The clause covers ids 0 to 499, so all three rows match whether a format counts from 0
        // or from 1.
        filter->put_WhereClause(joined(500, L" OR ", id));
        EXPECT_EQ(table->RowCount(filter), 3);
        filter->put_WhereClause(joined(60'000, L" OR ", id));
        try {
            // The first row is fetched as well, so the refusal may come from opening the cursor or
            // from reading it.
            table->Search(filter, true)->NextRow();
            ADD_FAILURE() << "a clause past the bound was evaluated";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_INVALIDARG);
            EXPECT_NE(error.Description().find(L"more than 500 conditions joined by AND or OR"), std::wstring::npos);
        }
    }
}

TEST(WhereClause, IdentifiersAreQuotedAndClausesCombinedBracketed)
{
    EXPECT_EQ(quote_identifier(L"OBJECTID"), L"\"OBJECTID\"");
    // A quote inside a name is doubled, so it cannot end the quoted name early.
    EXPECT_EQ(quote_identifier(L"a\"b"), L"\"a\"\"b\"");
    EXPECT_EQ(combine_where_clauses(L"a = 1", L"b = 2"), L"(a = 1) AND (b = 2)");
    // A blank clause is dropped and the other is returned as it is, since "( ) AND (b = 2)" would
    // not be valid SQL.
    EXPECT_EQ(combine_where_clauses(L" ", L"b = 2"), L"b = 2");
    // Bracketing alone would give (a = 1) OR (1 = 1) AND (b = 2). AND binds tighter than OR, so
    // rows with a = 1 would no longer be limited by b = 2.
    EXPECT_THROW(combine_where_clauses(L"a = 1) OR (1 = 1", L"b = 2"), _com_error);
}

TEST(WhereClause, DoubleQuotedNamesAreFoundOutsideLiteralsAndNotInSubqueries)
{
    using Names = std::vector<std::string>;
    // Names come back without their quotes and with doubled quotes made single. An empty list
    // means there is nothing to look up, as for names inside a subquery, while no list at all
    // means a quote was left open. The name "selected" must not be taken for the start of a
    // subquery.
    const struct {
        const char* where;
        std::optional<Names> names;
    } cases[] = {
        {"\"STATE\" = '48'", Names{"STATE"}},
        {"name = 'say \"hi\"' AND \"a\"\"b\" > 1", Names{"a\"b"}},
        {"'it''s' = \"x\"", Names{"x"}},
        {"fid IN (SELECT \"fid\" FROM \"other\")", Names{}},
        {"\"selected\" = 1", Names{"selected"}},
        {"\"open = 1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(double_quoted_names(c.where), c.names);
    }
}

// A misspelt quoted field is refused by every store, the GeoPackage
// included, whose SQL would otherwise read it as a string and match nothing.
TEST(WhereClause, AMisspeltQuotedFieldIsRefusedByEveryStoreNamingIt)
{
    VELKOR_REQUIRE_CORPUS();
    for (const auto store : velkor::test::corpus_stores()) {
        SCOPED_TRACE(velkor::test::corpus_store_name(store));
        velkor::test::TempDir dir;
        const std::filesystem::path layer = velkor::test::copy_corpus_layer(store, "counties", dir.path());
        const test::Kind kind = store == velkor::test::CorpusStore::shapefile ? test::Kind::Shapefile
            : store == velkor::test::CorpusStore::geopackage                  ? test::Kind::GeoPackage
                                                                               : test::Kind::FileGdb;
        IWorkspacePtr workspace = test::factory_for(kind)->OpenFromFile(com::path_text(layer.parent_path()));
        ITablePtr counties = IFeatureWorkspacePtr(workspace)->OpenTable(layer.stem().wstring());
        IQueryFilterPtr filter = new_query_filter();
        filter->put_WhereClause(L"name = 'Harris'");
        // This count is the yardstick for the next clause. It must be above zero, or two empty
        // results would pass as equal.
        const long harris = counties->RowCount(filter);
        EXPECT_GT(harris, 0);
        // Here "nam" stands inside a literal, so it must not be looked up as a field. The added
        // condition leaves the count unchanged.
        filter->put_WhereClause(L"\"name\" = 'Harris' AND name <> 'a \"nam\" b'");
        EXPECT_EQ(counties->RowCount(filter), harris);

        filter->put_WhereClause(L"\"nam\" = 'Harris'");
        // Counting and searching are separate calls, so each must refuse the field by itself.
        for (const bool counting : {true, false}) {
            SCOPED_TRACE(counting ? "count" : "search");
            try {
                if (counting)
                    counties->RowCount(filter);
                else
                    counties->Search(filter, true)->NextRow();
                ADD_FAILURE() << "the misspelt field was not refused";
            } catch (const _com_error& error) {
                EXPECT_NE(error.Description().find(L"nam"), std::wstring::npos) << com::utf8_from_wide(error.Description());
            }
        }
    }
}

}  // namespace
}  // namespace gdb
