#pragma once
// Scratch files and folders made safely: always in the user's temporary
// folder (or one the caller names), created exclusively, never reused.
#include <filesystem>
#include <string_view>

namespace win {

// $TMPDIR when it is an absolute path to a folder, else /tmp; never the
// current folder.
std::filesystem::path user_temp_directory();

// A new empty file "<first three characters of prefix><4 hex digits>.tmp" in
// `folder`, made with O_CREAT | O_EXCL and mode 0600. Throws
// std::invalid_argument for a prefix holding a path separator, and
// std::system_error when the file cannot be made (EEXIST when every name is
// taken).
std::filesystem::path create_unique_file(const std::filesystem::path& folder, std::wstring_view prefix);

// The same in user_temp_directory().
std::filesystem::path create_unique_file(std::wstring_view prefix);

// A new folder "<stem><6 random characters>" in `parent`, made by mkdtemp
// (mode 0700). Throws as create_unique_file does.
std::filesystem::path create_unique_folder(const std::filesystem::path& parent, std::wstring_view stem);

}  // namespace win
