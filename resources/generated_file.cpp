/*
 * File reading and writing for the resource compilers, byte for byte, with errors thrown as
 * exceptions that name the file.
 */
#include "resources/generated_file.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velkor::resources {

std::string read_source_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_generated_file(const std::filesystem::path& path, const std::string& text)
{
    {
        // The inner scope closes this reader before the rename replaces the file.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        if (in && (old << in.rdbuf()) && old.str() == text)
            return;
    }
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // The partial file sits in the target's own folder, so the rename stays within one file
    // system.
    const auto partial = std::filesystem::path(path).concat(".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings out write errors while the old target is still intact.
        if (!out.flush())
            throw std::runtime_error(partial.string() + ": cannot be written");
    }
    std::filesystem::rename(partial, path);
}

}  // namespace velkor::resources
