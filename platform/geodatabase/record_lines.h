#pragma once
// The small text records that runs keep beside the registry while they
// change the user's files (replacements, saves of edit sessions): one
// value a line, written whole at each change so that a killed writer
// leaves the earlier text or the new one.
#include <string>
#include <string_view>

namespace gdb {

// A value on one line: backslashes and line ends escaped.
std::string escaped(std::string_view text);
std::string unescaped(std::string_view text);

// Writes `text` as the whole content of the open file in one call and
// syncs it; false (errno set) when it cannot.
bool rewrite_synced(int fd, const std::string& text);

}  // namespace gdb
