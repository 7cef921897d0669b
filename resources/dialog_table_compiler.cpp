// Build tool: checks the dialog scripts (resources/dialogs/*.rcs) and turns
// them into the initialisers of a velkor_dialog_entry array, sorted by id,
// one dialog's script text per entry. A malformed script or an id used by
// two dialogs stops the build with the file, line and reason.
//
// usage: velkor_dialog_table_compiler entries.inc script.rcs...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "platform/ui/dialog_script.h"

namespace {

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: velkor_dialog_table_compiler entries.inc script.rcs...\n";
        return 2;
    }
    try {
        std::map<int, std::pair<std::string, std::string>> scripts;  // id -> (file, text)
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path path = argv[i];
            for (const ui::dialog_template& dialog : ui::parse_dialog_script(read_file(path), path.string())) {
                const auto [it, added] = scripts.emplace(dialog.id, std::make_pair(path.string(), ui::write_dialog(dialog)));
                if (!added)
                    throw std::runtime_error(path.string() + ": the dialog id " + std::to_string(dialog.id) + " is already used in " + it->second.first);
            }
        }
        std::ostringstream text;
        text << "// Generated from resources/dialogs/*.rcs by velkor_dialog_table_compiler.\n";
        for (const auto& [id, script] : scripts)
            text << "{" << id << "u, " << c_literal(script.second) << ", " << script.second.size() << "u},\n";

        const std::filesystem::path out = argv[1];
        if (out.has_parent_path())
            std::filesystem::create_directories(out.parent_path());
        const auto partial = std::filesystem::path(out).concat(".partial");
        {
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            file << text.str();
            if (!file.flush())
                throw std::runtime_error(partial.string() + ": cannot be written");
        }
        std::filesystem::rename(partial, out);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
