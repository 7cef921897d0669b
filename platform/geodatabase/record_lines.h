#pragma once
// The small text records that runs keep beside the registry while they
// change the user's files (replacements, saves of edit sessions): one
// "key=value" line a value, closed by the line "end", written whole at each
// change so that a killed writer leaves the earlier text or the new one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gdb {

// A value on one line: backslashes and line ends escaped.
std::string escaped(std::string_view text);
std::string unescaped(std::string_view text);

struct RecordLine {
    std::string key;
    std::string value;  // unescaped
};

// The lines of a record before its line "end"; whatever follows that line
// is not read. Nothing when the text is cut short (no "end", or a last line
// without its line end) or a line holds no "=".
std::optional<std::vector<RecordLine>> record_lines(std::string_view text);

// Writes `text` as the whole content of the open file in one call and
// syncs it; false (errno set) when it cannot.
bool rewrite_synced(int fd, const std::string& text);

// A record file as new_record() left it.
struct NewRecord {
    int descriptor = -1;  // open and locked; -1 when the record was not made
    std::filesystem::path path;  // the record, or what its making failed on
    int error = 0;  // errno of that failure
};

// Makes a record of `text` in `folder`, lasting before it is seen: the text
// is written and synced under a fresh draft name ("XXXXXX" and
// `draft_suffix`), locked, and only then does the draft take its own name
// (the same stem and `record_suffix`), which the folder's sync makes last. A
// start that finds a draft thus knows that nothing was changed under it. On
// failure nothing of the record is left.
NewRecord new_record(const std::filesystem::path& folder, std::string_view draft_suffix,
                     std::string_view record_suffix, const std::string& text);

}  // namespace gdb
