#pragma once
// Where clauses: the system's own identifiers are quoted, and user text is
// checked on its own before it is combined with anything else, so that it
// cannot reach outside its brackets.
#include <string>

namespace gdb {

// "name" with inner quotes doubled.
std::wstring quote_identifier(const std::wstring& name);
// 'text' with inner quotes doubled.
std::wstring quote_literal(const std::wstring& text);

// Raises E_INVALIDARG ("Invalid where clause ...") for text with unbalanced
// parentheses, an unterminated literal or quoted name, a comment or a
// statement separator outside literals.
void check_where_clause(const std::wstring& where);

// "(a) AND (b)" after checking each part; an empty part drops out.
std::wstring combine_where_clauses(const std::wstring& a, const std::wstring& b);

}  // namespace gdb
