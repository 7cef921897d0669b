// Build tool: turns a picture list (icons/pictures.txt) into the
// initialisers of a svg_picture_entry array, one SVG document per bitmap
// id, of a velkor_cursor_entry array, one SVG document and hot spot per
// cursor id, and into the header of the ids' names (res::bmp, res::icon,
// res::cursor). A malformed list or a missing file stops the build with the
// file, line and reason.
//
// usage: velkor_picture_table_compiler pictures.txt entries.inc picture_ids.h|- [cursor_entries.inc]
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "resources/generated_file.h"

namespace {

// One accepted line of the list. Within a kind, both the name and the id are unique; read_list
// enforces this and the writers rely on it.
struct picture {
    std::string kind;  // "bitmap", "icon" or "cursor"
    std::string name;
    unsigned id = 0;
    std::string svg;  // empty: drawn by the windows layer
    // A cursor's hot spot, in the pixels of its 32 x 32 picture.
    unsigned hot_x = 0;
    unsigned hot_y = 0;
};

// Returns the document's text unchanged. The caller passes the list's file and line in `where`, so
// an error points at the line that named the picture.
std::string read_svg(const std::filesystem::path& file, const std::string& where)
{
    std::string svg = velkor::resources::read_source_file(file);
    if (svg.find("<svg") == std::string::npos)
        throw std::runtime_error(where + file.filename().string() + " is not an SVG document");
    // The writers put the text into a raw string literal with the delimiter svg. This sequence
    // inside the document would end that literal early and break the generated file.
    if (svg.find(")svg\"") != std::string::npos)
        throw std::runtime_error(where + file.filename().string() + " holds the literal's end mark");
    return svg;
}

// Turns each line that is neither empty nor a # comment into a picture, in list order. The first
// bad line throws, so a returned list is wholly checked. Picture files are looked up relative to
// the list's folder.
std::vector<picture> read_list(const std::filesystem::path& path)
{
    // Groups are kind, name, id and an optional file. The closing \s* also takes the carriage
    // return that getline leaves on lines with CRLF ends, since the file is read in binary mode.
    static const std::regex line_form(R"(^(bitmap|icon)\s+([A-Za-z_]\w*)\s+(\d+)(?:\s+(\S+\.svg))?\s*$)");
    static const std::regex cursor_form(R"(^cursor\s+([A-Za-z_]\w*)\s+(\d+)\s+(\S+\.svg)\s+(\d+)\s+(\d+)\s*$)");
    std::vector<picture> pictures;
    std::set<std::string> names;
    std::set<std::pair<std::string, unsigned>> ids;
    std::istringstream lines(velkor::resources::read_source_file(path));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Captures the line number by reference, so the prefix fits the current line, for example
        // "pictures.txt:12: ".
        const auto where = [&] { return path.string() + ":" + std::to_string(number) + ": "; };
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch m;
        picture p;
        if (std::regex_match(line, m, cursor_form)) {
            p = {"cursor",
                 m[1],
                 static_cast<unsigned>(std::stoul(m[2])),
                 read_svg(path.parent_path() / std::string(m[3]), where()),
                 static_cast<unsigned>(std::stoul(m[4])),
                 static_cast<unsigned>(std::stoul(m[5]))};
            // Pixels count from 0, so 31 is the last coordinate accepted and 32 is refused. The
            // values are unsigned, and the pattern admits no minus sign.
            if (p.hot_x >= 32 || p.hot_y >= 32)
                throw std::runtime_error(where() + "the hot spot lies outside the 32 x 32 cursor");
        } else if (std::regex_match(line, m, line_form)) {
            // The svg starts empty and stays so when no file is given. Such an entry still gets
            // its name in the header, but write_entries leaves it out.
            p = {m[1], m[2], static_cast<unsigned>(std::stoul(m[3])), {}};
            if (m[4].matched) {
                if (p.kind != "bitmap")
                    throw std::runtime_error(where() + "only a bitmap has a picture file");
                p.svg = read_svg(path.parent_path() / std::string(m[4]), where());
            }
        } else {
            throw std::runtime_error(
                where() + "expected \"bitmap|icon NAME ID [FILE.svg]\" or \"cursor NAME ID FILE.svg HOTX HOTY\"");
        }
        // The kind is part of both keys because each kind has its own namespace and ids. A bitmap
        // and an icon may both be called OPEN with id 5; a second bitmap called OPEN, or one with
        // id 5, stops the run.
        if (!names.insert(p.kind + " " + p.name).second)
            throw std::runtime_error(where() + "the name " + p.name + " is given twice");
        if (!ids.insert({p.kind, p.id}).second)
            throw std::runtime_error(where() + "the id " + std::to_string(p.id) + " is given twice");
        pictures.push_back(std::move(p));
    }
    return pictures;
}

void write_entries(const std::vector<picture>& pictures, const std::string& source, const std::filesystem::path& path)
{
    // The map puts the entries in ascending id order, which the binary search in find_entry
    // depends on. It holds pointers into `pictures`, so that vector must not change while the map
    // is in use. No entry overwrites another, as ids are unique within a kind.
    std::map<unsigned, const picture*> by_id;
    for (const picture& p : pictures)
        if (p.kind == "bitmap" && !p.svg.empty())
            by_id[p.id] = &p;
    std::ostringstream text;
    text << "// Generated from " << source << " by velkor_picture_table_compiler.\n";
    // A raw literal keeps quotes, backslashes and line breaks of the document as they are. size()
    // counts bytes without the terminating NUL, matching the length field.
    for (const auto& [id, p] : by_id)
        text << "{" << id << "u, R\"svg(" << p->svg << ")svg\", " << p->svg.size() << "u},\n";
    velkor::resources::write_generated_file(path, text.str());
}

void write_cursors(const std::vector<picture>& pictures, const std::string& source, const std::filesystem::path& path)
{
    // Unlike bitmaps, cursors need no test for an empty document: their line form demands a file,
    // and read_svg rejects one without an svg element.
    std::map<unsigned, const picture*> by_id;
    for (const picture& p : pictures)
        if (p.kind == "cursor")
            by_id[p.id] = &p;
    std::ostringstream text;
    text << "// Generated from " << source << " by velkor_picture_table_compiler.\n";
    // The values follow the field order of velkor_cursor_entry: id, text, length, hot_x, hot_y.
    for (const auto& [id, p] : by_id)
        text << "{" << id << "u, R\"svg(" << p->svg << ")svg\", " << p->svg.size() << "u, " << p->hot_x << ", "
             << p->hot_y << "},\n";
    velkor::resources::write_generated_file(path, text.str());
}

// Names keep the order of the list, not that of the ids. A kind without entries still gets its
// empty namespace.
void write_names(const std::vector<picture>& pictures, const std::string& source, const std::filesystem::path& path)
{
    std::ostringstream text;
    text << "#pragma once\n// Generated from " << source << " by velkor_picture_table_compiler.\n";
    // Taking the kind as a std::string makes the comparisons below compare text rather than
    // pointers.
    for (const std::string kind : {"bitmap", "icon", "cursor"}) {
        const std::string space = kind == "bitmap" ? "bmp" : kind;
        text << "\nnamespace res::" << space << " {\n\n";
        for (const picture& p : pictures)
            if (p.kind == kind)
                text << "inline constexpr unsigned " << p.name << " = " << p.id << ";\n";
        text << "\n}  // namespace res::" << space << "\n";
    }
    velkor::resources::write_generated_file(path, text.str());
}

}  // namespace

// Returns 2 for a wrong argument count, 1 for a failed run and 0 on success. The whole list is
// read before the first output is written, so a malformed list leaves the generated files as they
// were.
int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "velkor_picture_table_compiler")
                  << " pictures.txt entries.inc picture_ids.h|- [cursor_entries.inc]\n";
        return 2;
    }
    try {
        const std::filesystem::path list = argv[1];
        const auto pictures = read_list(list);
        // Only the last folder and the file name go into the generated text:
        // /work/icons/pictures.txt becomes icons/pictures.txt. The output is thus the same
        // wherever the tree lies, and unchanged files are not rewritten.
        const std::string source = list.parent_path().filename().string() + "/" + list.filename().string();
        write_entries(pictures, source, argv[2]);
        const bool has_cursors =
            std::any_of(pictures.begin(), pictures.end(), [](const picture& p) { return p.kind == "cursor"; });
        // With a fifth argument the cursor file is written even when the list has no cursors, so
        // an include of it still finds a file. Without one, a list with cursors is an error rather
        // than a silent loss.
        if (argc == 5)
            write_cursors(pictures, source, argv[4]);
        else if (has_cursors)
            throw std::runtime_error(list.string() + ": the cursors need a cursor_entries.inc to go to");
        // A dash in place of the header's path skips the names.
        if (std::string(argv[3]) != "-")
            write_names(pictures, source, argv[3]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
