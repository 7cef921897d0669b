#pragma once
// Whole text files: read with a size limit, written atomically.
#include <filesystem>
#include <string>

namespace carto {

// The file's bytes. `what` names the kind of file in messages ("map
// document"). Raises _com_error as document_file.h says.
std::string read_text_file(const std::filesystem::path& path, const std::wstring& what);
// Writes a new file beside `path` and renames it over `path` once complete;
// on failure `path` is as it was, and the new file is removed (by the next
// start when this run is killed or cannot remove it).
void write_text_file(const std::filesystem::path& path, const std::string& text, const std::wstring& what);

}  // namespace carto
