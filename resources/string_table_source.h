#pragma once
// The source text of the string table (resources/strings.txt): one entry a
// line, the numeric id, optionally a space and the id's name (a C++
// identifier, unique in the table), a tab and the text with \n \r \t and
// backslash escapes, in UTF-8; "#" lines and empty lines are ignored.
#include <string>
#include <string_view>
#include <vector>

namespace velkor::resources {

struct string_table_entry {
    unsigned id = 0;
    std::string name;  // empty: the id has no name in the generated header
    std::u32string text;
    int line = 0;
};

// The entries sorted by id. A malformed text raises std::runtime_error
// naming `source`, the line and the reason.
std::vector<string_table_entry> parse_string_table(std::string_view text, const std::string& source);

}  // namespace velkor::resources
