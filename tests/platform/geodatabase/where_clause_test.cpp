#include <gtest/gtest.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/where_clause.h"

namespace gdb {
namespace {

TEST(WhereClause, UserTextCannotLeaveItsBrackets)
{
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

TEST(WhereClause, IdentifiersAreQuotedAndClausesCombinedBracketed)
{
    EXPECT_EQ(quote_identifier(L"OBJECTID"), L"\"OBJECTID\"");
    EXPECT_EQ(quote_identifier(L"a\"b"), L"\"a\"\"b\"");
    EXPECT_EQ(combine_where_clauses(L"a = 1", L"b = 2"), L"(a = 1) AND (b = 2)");
    EXPECT_EQ(combine_where_clauses(L" ", L"b = 2"), L"b = 2");
    EXPECT_THROW(combine_where_clauses(L"a = 1) OR (1 = 1", L"b = 2"), _com_error);
}

}  // namespace
}  // namespace gdb
