#pragma once
// Reading the sources of the resource compilers and writing the files they
// generate.
#include <filesystem>
#include <string>

namespace velkor::resources {

// Writes `text` to `path` through a file beside it and a rename, so a failed
// run never leaves half a file. A file that already holds `text` is left
// untouched, so that what includes it is not rebuilt.
// The whole file; throws std::runtime_error "<path>: cannot be read".
std::string read_source_file(const std::filesystem::path& path);

void write_generated_file(const std::filesystem::path& path, const std::string& text);

}  // namespace velkor::resources
