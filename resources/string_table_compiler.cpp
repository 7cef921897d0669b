// Build tool: turns strings.txt into the initialisers of a velkor_string_entry
// array (sorted by id, texts as wide literals). A malformed source stops the
// build with the file, line and reason.
//
// usage: velkor_string_table_compiler strings.txt entries.inc
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct source_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct entry {
    unsigned id = 0;
    std::u32string text;
    int line = 0;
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

std::vector<entry> read_source(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot be read");
    std::vector<entry> entries;
    std::map<unsigned, int> line_of_id;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line.front() == '#')
                continue;
            const auto tab = line.find('\t');
            if (tab == std::string::npos)
                throw source_error("expected an id, a tab and the text");
            entry e{parse_id(line.substr(0, tab)), decode_utf8(unescape(line.substr(tab + 1))), number};
            if (const auto [it, added] = line_of_id.emplace(e.id, number); !added)
                throw source_error("the id " + std::to_string(e.id) + " is already used on line " + std::to_string(it->second));
            entries.push_back(std::move(e));
        } catch (const source_error& error) {
            throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    if (entries.empty())
        throw std::runtime_error(path.string() + ": holds no entries");
    std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.id < b.id; });
    return entries;
}

// A wide literal that means the same whatever the compiler's source charset.
std::string wide_literal(const std::u32string& text)
{
    std::string out = "L\"";
    char buffer[16];
    for (const char32_t c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(c));
            out += buffer;
        } else {
            std::snprintf(buffer, sizeof buffer, "\\U%08X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

void write_entries(const std::vector<entry>& entries, const std::filesystem::path& path)
{
    std::ostringstream text;
    text << "// Generated from resources/strings.txt by velkor_string_table_compiler.\n";
    for (const entry& e : entries)
        text << "{" << e.id << "u, " << wide_literal(e.text) << ", " << e.text.size() << "u},\n";

    // Written aside and renamed, so a failed run never leaves half a table.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    const auto partial = std::filesystem::path(path).concat(".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush())
            throw std::runtime_error(partial.string() + ": cannot be written");
    }
    std::filesystem::rename(partial, path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "velkor_string_table_compiler") << " strings.txt entries.inc\n";
        return 2;
    }
    try {
        write_entries(read_source(argv[1]), argv[2]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
