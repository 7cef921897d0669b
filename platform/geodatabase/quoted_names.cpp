/*
 * Scans a where clause once from left to right and gathers its double-quoted names, so that text
 * inside quotes is not taken for a name or a keyword. A quoted run is consumed whole by
 * quoted_text, and positions between runs are tested for the start of a sub-query.
 */
#include "platform/geodatabase/quoted_names.h"

#include <cctype>

namespace gdb {
namespace {

bool is_word_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The quoted text from `open` (a quote) to its closing quote, with doubled
// quotes as one; `end` is left after the closing quote. Nullopt when it does
// not close.
std::optional<std::string> quoted_text(std::string_view text, std::size_t open, std::size_t& end)
{
    const char quote = text[open];
    std::string value;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != quote) {
            value.push_back(text[i]);
            continue;
        }
        // A doubled quote stands for one: "a""b" gives a"b, and the scan goes on after the pair.
        if (i + 1 < text.size() && text[i + 1] == quote) {
            value.push_back(quote);
            ++i;
            continue;
        }
        end = i + 1;
        return value;
    }
    return std::nullopt;
}

bool is_select_keyword(std::string_view text, std::size_t at)
{
    constexpr std::string_view keyword = "select";
    // A word character on either side makes it part of a longer name, so "selected" and
    // "preselect" do not count.
    if (at + keyword.size() > text.size() || (at > 0 && is_word_char(text[at - 1])))
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != keyword[i])
            return false;
    return at + keyword.size() == text.size() || !is_word_char(text[at + keyword.size()]);
}

}  // namespace

std::optional<std::vector<std::string>> double_quoted_names(std::string_view where)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < where.size();) {
        const char c = where[i];
        if (c == '\'' || c == '"') {
            std::size_t end = 0;
            auto text = quoted_text(where, i, end);
            if (!text)
                return std::nullopt;
            if (c == '"')
                names.push_back(std::move(*text));
            i = end;
            continue;
        }
        // The names gathered so far are dropped too, and the rest of the clause is not looked at.
        if (is_select_keyword(where, i))
            return std::vector<std::string>{};
        ++i;
    }
    return names;
}

}  // namespace gdb
