// Build tool: turns strings.txt into the initialisers of a velkor_string_entry
// array (sorted by id, texts as wide literals) and into the header of the
// ids' names, res::str. A malformed source stops the build with the file,
// line and reason.
//
// usage: velkor_string_table_compiler strings.txt entries.inc string_ids.h
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/generated_file.h"
#include "resources/string_table_source.h"

namespace {

using velkor::resources::string_table_entry;

std::vector<string_table_entry> read_source(const std::filesystem::path& path)
{
    // Binary mode hands the bytes over unchanged; the parser itself drops the carriage return at
    // the end of a line.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot be read");
    std::ostringstream text;
    // An empty file leaves the text empty, which the parser then refuses as holding no entries.
    text << in.rdbuf();
    return velkor::resources::parse_string_table(text.str(), path.string());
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
            // Three octal digits are the most such an escape can take, so a digit that follows
            // stays a character of its own: 0x01 before a "1" becomes \0011, read as \001 and 1.
            std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(c));
            out += buffer;
        } else {
            // The eight-digit form has a fixed length too, so U+00E9 before an "a" becomes
            // \U000000E9a without the letter being taken for a further hex digit.
            std::snprintf(buffer, sizeof buffer, "\\U%08X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

void write_entries(const std::vector<string_table_entry>& entries, const std::filesystem::path& path)
{
    std::ostringstream text;
    text << "// Generated from resources/strings.txt by velkor_string_table_compiler.\n";
    // The length counts the decoded characters, not those of the literal: a lone newline is
    // written as L"\n" with 1u. The parser's order is kept, which gives the ascending ids the
    // table promises.
    for (const string_table_entry& e : entries)
        text << "{" << e.id << "u, " << wide_literal(e.text) << ", " << e.text.size() << "u},\n";
    velkor::resources::write_generated_file(path, text.str());
}

void write_names(const std::vector<string_table_entry>& entries, const std::filesystem::path& path)
{
    std::ostringstream text;
    text << "#pragma once\n// Generated from resources/strings.txt by velkor_string_table_compiler.\n\nnamespace "
            "res::str {\n\n";
    for (const string_table_entry& e : entries) {
        if (!e.name.empty())
            text << "inline constexpr unsigned " << e.name << " = " << e.id << ";\n";
    }
    text << "\n}  // namespace res::str\n";
    velkor::resources::write_generated_file(path, text.str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "velkor_string_table_compiler")
                  << " strings.txt entries.inc string_ids.h\n";
        return 2;
    }
    try {
        // The whole source is parsed first, so a malformed one throws before either output is
        // written.
        const auto entries = read_source(argv[1]);
        write_entries(entries, argv[2]);
        write_names(entries, argv[3]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        // A failed run exits with 1, a wrong call with 2.
        return 1;
    }
    return 0;
}
