#pragma once
// File-system paths from wide text and back. Names on disk are UTF-8 whatever
// the process locale; the standard library's own wide conversions follow the
// locale and throw on anything beyond ASCII, so wide text never meets them.
#include <filesystem>
#include <string>
#include <string_view>

namespace com {

// The path whose bytes are the UTF-8 of `text`.
std::filesystem::path to_path(std::wstring_view text);

// Wide text of a path's UTF-8 bytes. A name that is not valid UTF-8 (written
// by another program) is read byte by byte as Latin-1, so no byte is dropped
// and every byte stays visible in messages.
std::wstring path_text(const std::filesystem::path& path);

// The path's text in single quotes, as messages name a file.
std::wstring quoted_path(const std::filesystem::path& path);

}  // namespace com
