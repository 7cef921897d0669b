/*
 * Turns the text of the string table into entries sorted by id, refusing the whole text at the
 * first line that breaks a rule. parse_string_table cuts out one line at a time, splits it at its
 * first tab and passes the parts to the helpers, which check the id, resolve the escapes and
 * decode the UTF-8. The helpers throw source_error without knowing the position; the loop catches
 * it and throws again with the source and line in front.
 */
#include "resources/string_table_source.h"

#include "platform/com/text_encoding.h"
#include "platform/ui/dialog_template.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace velkor::resources {
namespace {

struct source_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

unsigned parse_id(const std::string& digits)
{
    // The limit of five digits keeps std::stoul within its range, and the digit check refuses
    // signs and blanks that it would accept. Leading zeros count as digits: 00042 gives 42, 000042
    // is refused.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw source_error("the id \"" + digits + "\" is not a number from 1 to 65535");
    const unsigned long id = std::stoul(digits);
    if (id == 0 || id > 65535)
        throw source_error("the id " + digits + " is outside 1 to 65535");
    return static_cast<unsigned>(id);
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size())
            throw source_error("the text ends with a lone backslash");
        // The index moves past the escaped character, so two backslashes and an n give a backslash
        // and an n, not a newline.
        switch (text[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        default: throw source_error(std::string("unknown escape \\") + text[i]);
        }
    }
    return out;
}

std::u32string decode_utf8(const std::string& bytes)
{
    const auto text = com::wide_from_utf8(bytes);
    if (!text)
        throw source_error("the text is not valid UTF-8");
    return std::u32string(text->begin(), text->end());
}

}  // namespace

std::vector<string_table_entry> parse_string_table(std::string_view text, const std::string& source)
{
    std::vector<string_table_entry> entries;
    std::map<unsigned, int> line_of_id;
    std::map<std::string, int> line_of_name;
    std::size_t begin = 0;
    // Skipped lines raise the number as well, so errors name the line as an editor counts it.
    for (int number = 1; begin < text.size(); ++number) {
        // A last line without a newline ends at the text's size: for three characters end is 3 and
        // begin becomes 4, which stops the loop.
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        std::string line(text.substr(begin, end - begin));
        begin = end + 1;
        try {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line.front() == '#')
                continue;
            const auto tab = line.find('\t');
            if (tab == std::string::npos)
                throw source_error("expected an id, a tab and the text");
            std::string key = line.substr(0, tab);
            std::string name;
            if (const auto space = key.find(' '); space != std::string::npos) {
                name = key.substr(space + 1);
                key.erase(space);
                if (!ui::is_resource_name(name))
                    throw source_error("the name \"" + name + "\" is not an identifier");
            }
            string_table_entry e{parse_id(key), std::move(name), decode_utf8(unescape(line.substr(tab + 1))), number};
            // On a duplicate, emplace leaves the existing entry alone, so `it` still holds the
            // line that used the id first.
            if (const auto [it, added] = line_of_id.emplace(e.id, number); !added)
                throw source_error("the id " + std::to_string(e.id) + " is already used on line " +
                                   std::to_string(it->second));
            if (!e.name.empty()) {
                if (const auto [it, added] = line_of_name.emplace(e.name, number); !added)
                    throw source_error("the name " + e.name + " is already used on line " + std::to_string(it->second));
            }
            entries.push_back(std::move(e));
        } catch (const source_error& error) {
            throw std::runtime_error(source + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    if (entries.empty())
        throw std::runtime_error(source + ": holds no entries");
    // No two ids are equal here, so the order is fully determined although std::sort is not
    // stable.
    std::sort(entries.begin(), entries.end(),
              [](const string_table_entry& a, const string_table_entry& b) { return a.id < b.id; });
    return entries;
}

}  // namespace velkor::resources
