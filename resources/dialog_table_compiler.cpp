// Build tool: checks the dialog scripts (resources/dialogs/*.rcs) and turns
// them into the initialisers of a velkor_dialog_entry array, sorted by id,
// one dialog's script text per entry, and into the header of the names of
// the templates' ids (a namespace res::NAME per named template, with IDD and
// its named controls). A malformed script, an id or a template name used by
// two dialogs stops the build with the file, line and reason.
//
// A block "controls NAME ... end" of "control NAME ID" lines names controls
// that several templates share, for the code of the base class they have in
// common (res::NAME); each id must be a control of two templates or more.
//
// usage: velkor_dialog_table_compiler entries.inc dialog_ids.h script.rcs...
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/dialog_script.h"
#include "resources/generated_file.h"

namespace {

std::string c_literal(const std::string& text)
{
    std::string out = "\"";
    char buffer[8];
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n\"\n  \"";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            std::snprintf(buffer, sizeof buffer, "\\%03o", byte);
            out += buffer;
        }
    }
    return out + "\"";
}

struct shared_controls {
    std::string file;
    int line = 0;
    std::vector<std::pair<std::string, int>> controls;  // name, id
};

bool is_name(const std::string& word)
{
    return !word.empty() && !std::isdigit(static_cast<unsigned char>(word[0])) &&
        std::all_of(word.begin(), word.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Takes the "controls" blocks out of a script, leaving empty lines so that
// the template reader's line numbers stay true.
std::string take_shared_controls(const std::string& text, const std::string& file,
                                 std::map<std::string, shared_controls>& blocks)
{
    std::istringstream in(text);
    std::string out;
    std::string line;
    shared_controls* open = nullptr;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
            tokens.push_back(word);
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error(file + ":" + std::to_string(number) + ": " + why);
        };
        if (!open && tokens.size() == 2 && tokens[0] == "controls") {
            if (!is_name(tokens[1]))
                fail("expected: controls NAME");
            const auto [it, added] = blocks.emplace(tokens[1], shared_controls{file, number, {}});
            if (!added)
                fail("the name " + tokens[1] + " is already used in " + it->second.file);
            open = &it->second;
        } else if (open && tokens.size() == 1 && tokens[0] == "end") {
            open = nullptr;
        } else if (open && !tokens.empty() && tokens[0][0] != '#') {
            if (tokens.size() != 3 || tokens[0] != "control" || !is_name(tokens[1]) ||
                tokens[2].find_first_not_of("0123456789") != std::string::npos)
                fail("expected: control NAME ID");
            open->controls.emplace_back(tokens[1], std::stoi(tokens[2]));
        } else if (!open) {
            out += line;
        }
        out += '\n';
    }
    if (open)
        throw std::runtime_error(file + ":" + std::to_string(open->line) + ": the controls block has no \"end\"");
    return out;
}

// A shared control belongs to no one template: two or more must have it.
void check_shared_controls(const std::map<std::string, shared_controls>& blocks,
                           const std::vector<ui::dialog_template>& dialogs)
{
    for (const auto& [name, block] : blocks) {
        std::set<std::string> names;
        for (const auto& [control, id] : block.controls) {
            const auto holders = std::count_if(dialogs.begin(), dialogs.end(), [id = id](const ui::dialog_template& d) {
                return d.find(id) != nullptr;
            });
            if (holders < 2)
                throw std::runtime_error(block.file + ": the shared control " + name + "::" + control + " (" +
                                         std::to_string(id) + ") is a control of " + std::to_string(holders) +
                                         " template(s); name it in its template instead");
            if (!names.insert(control).second || control == "IDD")
                throw std::runtime_error(block.file + ": the name " + control + " is used twice in " + name);
        }
    }
}

std::string names_header(const std::map<std::string, ui::dialog_template>& named,
                         const std::map<std::string, shared_controls>& shared)
{
    std::ostringstream text;
    text << "#pragma once\n// Generated from resources/dialogs/*.rcs by velkor_dialog_table_compiler.\n";
    for (const auto& [name, block] : shared) {
        text << "\nnamespace res::" << name << " {\n";
        for (const auto& [control, id] : block.controls)
            text << "inline constexpr int " << control << " = " << id << ";\n";
        text << "}  // namespace res::" << name << "\n";
    }
    for (const auto& [name, dialog] : named) {
        text << "\nnamespace res::" << name << " {\ninline constexpr int IDD = " << dialog.id << ";\n";
        for (const ui::control_template& control : dialog.controls) {
            if (!control.name.empty())
                text << "inline constexpr int " << control.name << " = " << control.id << ";\n";
        }
        text << "}  // namespace res::" << name << "\n";
    }
    return text.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: velkor_dialog_table_compiler entries.inc dialog_ids.h script.rcs...\n";
        return 2;
    }
    try {
        std::map<int, std::pair<std::string, std::string>> scripts;  // id -> (file, text)
        std::map<std::string, ui::dialog_template> named;
        std::map<std::string, std::string> file_of_name;
        std::map<std::string, shared_controls> shared;
        std::vector<ui::dialog_template> all;
        for (int i = 3; i < argc; ++i) {
            const std::filesystem::path path = argv[i];
            const std::string script =
                take_shared_controls(velkor::resources::read_source_file(path), path.string(), shared);
            for (ui::dialog_template& dialog : ui::parse_dialog_script(script, path.string())) {
                all.push_back(dialog);
                const auto [it, added] =
                    scripts.emplace(dialog.id, std::make_pair(path.string(), ui::write_dialog(dialog)));
                if (!added)
                    throw std::runtime_error(path.string() + ": the dialog id " + std::to_string(dialog.id) +
                                             " is already used in " + it->second.first);
                if (dialog.name.empty())
                    continue;
                if (const auto [other, first] = file_of_name.emplace(dialog.name, path.string()); !first)
                    throw std::runtime_error(path.string() + ": the dialog name " + dialog.name +
                                             " is already used in " + other->second);
                std::string name = dialog.name;
                named.emplace(std::move(name), std::move(dialog));
            }
        }
        check_shared_controls(shared, all);
        for (const auto& [name, block] : shared) {
            if (named.count(name))
                throw std::runtime_error(block.file + ": the name " + name + " is already used by a dialog in " +
                                         file_of_name[name]);
        }
        std::ostringstream text;
        text << "// Generated from resources/dialogs/*.rcs by velkor_dialog_table_compiler.\n";
        for (const auto& [id, script] : scripts)
            text << "{" << id << "u, " << c_literal(script.second) << ", " << script.second.size() << "u},\n";

        velkor::resources::write_generated_file(argv[1], text.str());
        velkor::resources::write_generated_file(argv[2], names_header(named, shared));
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
