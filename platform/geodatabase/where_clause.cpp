#include "platform/geodatabase/where_clause.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/message_excerpt.h"

namespace gdb {
namespace {

[[noreturn]] void invalid(const std::wstring& where, const wchar_t* reason)
{
    raise(E_INVALIDARG, L"Invalid where clause \"" + message_excerpt(where) + L"\": " + reason + L".");
}

std::wstring quoted(const std::wstring& text, wchar_t quote)
{
    std::wstring out(1, quote);
    for (wchar_t c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    return out + quote;
}

}  // namespace

std::wstring quote_identifier(const std::wstring& name)
{
    return quoted(name, L'"');
}

std::wstring quote_literal(const std::wstring& text)
{
    return quoted(text, L'\'');
}

void check_where_clause(const std::wstring& where)
{
    int depth = 0;
    for (std::size_t i = 0; i < where.size(); ++i) {
        const wchar_t c = where[i];
        if (c == L'\'' || c == L'"') {
            // A literal or quoted name runs to its closing quote; a doubled
            // quote inside stands for itself.
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= where.size())
                    invalid(where, c == L'\'' ? L"unterminated text literal" : L"unterminated quoted name");
                if (where[j] == c) {
                    if (j + 1 < where.size() && where[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            i = j;
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            if (--depth < 0)
                invalid(where, L"unbalanced parentheses");
        } else if (c == L';') {
            invalid(where, L"a statement separator is not allowed");
        } else if ((c == L'-' && i + 1 < where.size() && where[i + 1] == L'-') ||
                   (c == L'/' && i + 1 < where.size() && where[i + 1] == L'*')) {
            invalid(where, L"comments are not allowed");
        }
    }
    if (depth != 0)
        invalid(where, L"unbalanced parentheses");
}

std::wstring combine_where_clauses(const std::wstring& a, const std::wstring& b)
{
    check_where_clause(a);
    check_where_clause(b);
    auto blank = [](const std::wstring& s) { return s.find_first_not_of(L" \t\r\n") == std::wstring::npos; };
    if (blank(a))
        return b;
    if (blank(b))
        return a;
    return L"(" + a + L") AND (" + b + L")";
}

}  // namespace gdb
