#pragma once
// The small text records that runs keep beside the registry while they
// change the user's files (replacements, saves of edit sessions): one
// "key=value" line a value, closed by the line "end", written whole at each
// change so that a killed writer leaves the earlier text or the new one.
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win/file_identity.h"

namespace gdb {

// A value on one line: backslashes and line ends escaped.
std::string escaped(std::string_view text);
std::string unescaped(std::string_view text);

// Bytes as lower-case hexadecimal digits, two a byte, and back; nothing
// when the text is not that.
std::string hex(std::string_view bytes);
std::optional<std::string> from_hex(std::string_view text);

// Reads the number that starts `text` up to `separator` (or the end) and
// takes both off; false, `text` as it was, when no number stands there.
template <typename Number>
bool next_number(std::string_view& text, Number& value, char separator = ' ')
{
    const std::size_t end = text.find(separator);
    const std::string_view word = text.substr(0, end);
    const auto [last, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || last != word.data() + word.size() || word.empty())
        return false;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return true;
}

// A file's identity as records write it: its numbers parted by `separator`.
std::string identity_text(const win::file_identity& id, char separator = ' ');
// Reads one written so at the start of `text` and takes it off.
bool next_identity(std::string_view& text, win::file_identity& id, char separator = ' ');

struct RecordLine {
    std::string key;
    std::string value;  // unescaped
};

// The lines of a record before its line "end"; whatever follows that line
// is not read. Nothing when the text is cut short (no "end", or a last line
// without its line end) or a line holds no "=".
std::optional<std::vector<RecordLine>> record_lines(std::string_view text);

// This host's name as records give it: a record of another host is left
// to that host. "localhost" when it has none.
std::string record_host();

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
// start that finds a draft thus knows that nothing was changed under it. A
// record already under that name is never replaced: another draft name is
// tried. On failure nothing of the record is left.
NewRecord new_record(const std::filesystem::path& folder, std::string_view draft_suffix, std::string_view record_suffix,
                     const std::string& text);

// Puts `text` in place of the record at `path`, which `fd` holds open and
// locked: the text is written, synced and locked under a fresh draft name
// beside it, the draft is renamed over the record and the folder synced,
// so that the record holds the earlier text or the new one, whole, at any
// moment. `fd` then holds the new record (the old descriptor is closed).
// False, errno set, when it cannot: the record is as it was, or, when only
// the folder's sync failed, holds the new text that may not last.
bool replace_record(int& fd, const std::filesystem::path& path, std::string_view draft_suffix, const std::string& text);

// A draft older than this is not one being made: its writer died before it
// became a record.
inline constexpr long draft_age_limit_seconds = 60;

// Removes the draft `name` in the folder open as `folder` when it is a
// regular file that its writer left long ago and nothing holds locked; a
// young one may be one whose writer has not locked it yet, and is never
// touched.
void remove_dead_draft(int folder, const std::string& name);

}  // namespace gdb
