#include "resources/string_table_source.h"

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
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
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
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            throw source_error("the text is not valid UTF-8");
        }
        if (i + extra >= bytes.size() && extra > 0)
            throw source_error("the text is not valid UTF-8");
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                throw source_error("the text is not valid UTF-8");
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            throw source_error("the text is not valid UTF-8");
        out += cp;
        i += 1 + extra;
    }
    return out;
}

}  // namespace

std::vector<string_table_entry> parse_string_table(std::string_view text, const std::string& source)
{
    std::vector<string_table_entry> entries;
    std::map<unsigned, int> line_of_id;
    std::size_t begin = 0;
    for (int number = 1; begin < text.size(); ++number) {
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
            string_table_entry e{parse_id(line.substr(0, tab)), decode_utf8(unescape(line.substr(tab + 1))), number};
            if (const auto [it, added] = line_of_id.emplace(e.id, number); !added)
                throw source_error("the id " + std::to_string(e.id) + " is already used on line " + std::to_string(it->second));
            entries.push_back(std::move(e));
        } catch (const source_error& error) {
            throw std::runtime_error(source + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    if (entries.empty())
        throw std::runtime_error(source + ": holds no entries");
    std::sort(entries.begin(), entries.end(), [](const string_table_entry& a, const string_table_entry& b) { return a.id < b.id; });
    return entries;
}

}  // namespace velkor::resources
