/*
 * Quotes names and literals for SQL text, and checks free-form conditions before they are joined.
 * The check is one pass from left to right that skips quoted stretches whole, so brackets,
 * semicolons and the words AND and OR count only outside them. It looks at no column names or
 * operators, only at whether the text is closed in itself. Combining relies on this, since it
 * wraps each part in brackets of its own.
 */
#include "platform/geodatabase/where_clause.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/message_excerpt.h"

namespace gdb {
namespace {

// Far beyond a clause that people write, and within what every store's
// query engine evaluates at once: SQLite stops at a depth of 1,000, and
// GDAL's own engine for shapefiles slows with the square of the terms.
constexpr int most_joined_conditions = 500;
constexpr int most_nested_parentheses = 100;

bool is_word_character(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' || c > 0x7F;
}

// AND or OR as a whole word starting at `i`.
bool is_join(const std::wstring& where, std::size_t i)
{
    // Both ends must be word boundaries: the "and" in "brand" or "android" is no join.
    if (i > 0 && is_word_character(where[i - 1]))
        return false;
    const auto word_is = [&](const wchar_t* word, std::size_t length) {
        if (i + length > where.size() || (i + length < where.size() && is_word_character(where[i + length])))
            return false;
        // Setting bit 0x20 lowers ASCII capitals, so any mix of case matches.
        for (std::size_t k = 0; k < length; ++k)
            if ((where[i + k] | 0x20) != word[k])
                return false;
        return true;
    };
    return word_is(L"and", 3) || word_is(L"or", 2);
}

[[noreturn]] void invalid(const std::wstring& where, const wchar_t* reason)
{
    raise(E_INVALIDARG, L"Invalid where clause \"" + message_excerpt(where) + L"\": " + reason + L".");
}

std::wstring quoted(const std::wstring& text, wchar_t quote)
{
    std::wstring out(1, quote);
    for (wchar_t c : text) {
        // O'Hara between single quotes becomes 'O''Hara'.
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
    int joins = 0;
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
            // Left on the closing quote; the loop's own increment steps past it.
            i = j;
        } else if (c == L'(') {
            if (++depth > most_nested_parentheses)
                invalid(where, L"more than 100 nested parentheses");
        } else if (is_join(where, i)) {
            // One join links two conditions, so 499 joins pass and the 500th raises. The AND of a
            // BETWEEN counts as well.
            if (++joins >= most_joined_conditions)
                invalid(where, L"more than 500 conditions joined by AND or OR");
        } else if (c == L')') {
            // Raised at the first bracket that closes nothing: "a) OR (b" has equal counts, but
            // would break out of the brackets that combine_where_clauses adds.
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
    // AND binds tighter than OR: without the brackets, "x OR y" joined with "z" would mean x OR (y
    // AND z).
    return L"(" + a + L") AND (" + b + L")";
}

}  // namespace gdb
