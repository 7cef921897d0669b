/*
 * Writes and reads the line-based text of a record and creates record files on disk. Escaping
 * keeps a value on one line, record_lines splits a text back into keys and values, and new_record
 * stores a text through rewrite_synced before the file gets its final name.
 */
#include "platform/geodatabase/record_lines.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {

std::string escaped(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        if (c == '\\')
            result += "\\\\";
        else if (c == '\n')
            result += "\\n";
        else
            result += c;
    }
    return result;
}

std::string unescaped(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An "n" after a backslash is a line end and another character stands for itself; a lone
        // backslash at the end of the text is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            result += text[i] == 'n' ? '\n' : text[i];
        } else {
            result += text[i];
        }
    }
    return result;
}

std::optional<std::vector<RecordLine>> record_lines(std::string_view text)
{
    std::vector<RecordLine> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line == "end")
            return lines;
        // Split at the first equals sign, so a value may hold more of them: "a=b=c" gives the key
        // "a" and the value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        lines.push_back({std::string(line.substr(0, equals)), unescaped(line.substr(equals + 1))});
    }
}

bool rewrite_synced(int fd, const std::string& text)
{
    // The cut to the new length follows the write, so that the tail of a longer earlier text goes.
    return ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
        ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
}

NewRecord new_record(const std::filesystem::path& folder, std::string_view draft_suffix,
                     std::string_view record_suffix, const std::string& text)
{
    // A folder that cannot be made shows up as the failure of mkostemps below.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string draft = (folder / ("XXXXXX" + std::string(draft_suffix))).native();
    win::file_descriptor fd(::mkostemps(draft.data(), static_cast<int>(draft_suffix.size()), O_CLOEXEC));
    if (fd.get() < 0)
        return {-1, folder, errno};
    std::filesystem::path record = draft.substr(0, draft.size() - draft_suffix.size()) + std::string(record_suffix);
    const auto failed = [&](const std::filesystem::path& made, const std::filesystem::path& where) {
        // Kept before unlink can change errno.
        const int error = errno;
        ::unlink(made.c_str());
        return NewRecord{-1, where, error};
    };
    // A start that looks at a draft holds its lock for a moment only.
    if (::flock(fd.get(), LOCK_EX) != 0 || !rewrite_synced(fd.get(), text))
        return failed(draft, draft);
    if (::rename(draft.c_str(), record.c_str()) != 0)
        return failed(draft, record);
    if (!win::sync_folder(folder))
        return failed(record, folder);
    // The open descriptor passes to the caller, and the lock lasts while it stays open.
    return {fd.release(), std::move(record), 0};
}

}  // namespace gdb
