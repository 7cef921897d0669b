// Build tool: checks the dialog scripts (resources/dialogs/*.rcs) and turns
// them into the initialisers of a velkor_dialog_entry array, sorted by id,
// one dialog's script text per entry, and into the header of the names of
// the templates' ids (a namespace res::NAME per named template, with IDD and
// its named controls). A malformed script, an id or a template name used by
// two dialogs stops the build with the file, line and reason.
//
// usage: velkor_dialog_table_compiler entries.inc dialog_ids.h script.rcs...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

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

std::string names_header(const std::map<std::string, ui::dialog_template>& named)
{
    std::ostringstream text;
    text << "#pragma once\n// Generated from resources/dialogs/*.rcs by velkor_dialog_table_compiler.\n";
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
        for (int i = 3; i < argc; ++i) {
            const std::filesystem::path path = argv[i];
            for (ui::dialog_template& dialog : ui::parse_dialog_script(velkor::resources::read_source_file(path), path.string())) {
                const auto [it, added] = scripts.emplace(dialog.id, std::make_pair(path.string(), ui::write_dialog(dialog)));
                if (!added)
                    throw std::runtime_error(path.string() + ": the dialog id " + std::to_string(dialog.id) + " is already used in " + it->second.first);
                if (dialog.name.empty())
                    continue;
                if (const auto [other, first] = file_of_name.emplace(dialog.name, path.string()); !first)
                    throw std::runtime_error(path.string() + ": the dialog name " + dialog.name + " is already used in " + other->second);
                std::string name = dialog.name;
                named.emplace(std::move(name), std::move(dialog));
            }
        }
        std::ostringstream text;
        text << "// Generated from resources/dialogs/*.rcs by velkor_dialog_table_compiler.\n";
        for (const auto& [id, script] : scripts)
            text << "{" << id << "u, " << c_literal(script.second) << ", " << script.second.size() << "u},\n";

        velkor::resources::write_generated_file(argv[1], text.str());
        velkor::resources::write_generated_file(argv[2], names_header(named));
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
