/*
 * Turns values into record text and back, and puts records on disk through drafts. written_draft()
 * writes, syncs and locks a file under a random name; new_record() then renames it to a free name,
 * or replace_record() renames it over the old record, and both sync the folder afterwards. The
 * lock belongs to the open descriptor and not to the name, so it survives the rename and lasts
 * while the caller keeps that descriptor.
 */
#include "platform/geodatabase/safety/record_lines.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <utility>

#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {

std::string escaped(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        // The backslash is doubled as well, so that a value holding a backslash and an "n" reads
        // back as those two characters and not as a line end.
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
        // A lone backslash at the very end stands for itself. After a backslash, any character but
        // "n" yields itself, so two backslashes give one.
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            result += text[i] == 'n' ? '\n' : text[i];
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string hex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Taken as unsigned, since a negative char would give a negative index. Byte 0xe9 picks digits
    // 14 and 9: "e9".
    for (const unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::optional<std::string> from_hex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto parsed = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // Both digits must be used up: in "4g" from_chars() stops after the 4 without an error,
        // and only the pointer shows it.
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + i + 2)
            return std::nullopt;
        bytes += static_cast<char>(value);
    }
    return bytes;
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
        // Split at the first "=", so a value may hold more of them: "a=b=c" gives key "a" and
        // value "b=c". Only the value is unescaped.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        lines.push_back({std::string(line.substr(0, equals)), unescaped(line.substr(equals + 1))});
    }
}

// next_identity() reads the five numbers in this same order, so the two must change together.
std::string identity_text(const win::file_identity& id, char separator)
{
    return std::to_string(id.device) + separator + std::to_string(id.inode) + separator + std::to_string(id.born) +
        separator + std::to_string(id.size) + separator + std::to_string(id.modified);
}

bool next_identity(std::string_view& text, win::file_identity& id, char separator)
{
    // Works on a copy, so that `text` moves on only when all five numbers were read. `id` may be
    // partly filled after a failure.
    std::string_view rest = text;
    if (!next_number(rest, id.device, separator) || !next_number(rest, id.inode, separator) ||
        !next_number(rest, id.born, separator) || !next_number(rest, id.size, separator) ||
        !next_number(rest, id.modified, separator))
        return false;
    text = rest;
    return true;
}

std::string record_host()
{
    // The last byte is never handed to gethostname(), so the name stays terminated even when it is
    // cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

namespace {

bool write_synced(int fd, const std::string& text)
{
    // A short write counts as a failure too, so that part of a text is not taken for a whole one.
    return ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
}

struct Draft {
    int fd = -1;
    std::string path;
};

// `text`, written, synced and locked under a fresh draft name in `folder`;
// fd -1 (errno set) and nothing left when it cannot be.
Draft written_draft(const std::filesystem::path& folder, std::string_view draft_suffix, const std::string& text)
{
    Draft draft{-1, (folder / ("XXXXXX" + std::string(draft_suffix))).native()};
    // mkostemps() replaces the six X in place, so `draft.path` holds the real name afterwards; the
    // suffix length tells it where they stand.
    win::file_descriptor fd(::mkostemps(draft.path.data(), static_cast<int>(draft_suffix.size()), O_CLOEXEC));
    if (fd.get() < 0)
        return draft;
    // A start that looks at a draft holds its lock for a moment only.
    if (::flock(fd.get(), LOCK_EX) != 0 || !write_synced(fd.get(), text)) {
        // Kept because unlink() may overwrite errno, which the callers report.
        const int error = errno;
        ::unlink(draft.path.c_str());
        errno = error;
        return draft;
    }
    // From here the caller owns the descriptor; closing it gives up the lock.
    draft.fd = fd.release();
    return draft;
}

// Names taken by other records, one after another, are not met by chance:
// past these the folder is no place for a record.
constexpr int new_record_attempts = 16;

// A link count of 0 means that the opened file has lost its last name, and that the name may by
// now belong to another file.
bool still_linked(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
}

}  // namespace

NewRecord new_record(const std::filesystem::path& folder, std::string_view draft_suffix, std::string_view record_suffix,
                     const std::string& text)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // A record of that name (another run's, whose draft had another name)
    // is never written over: a fresh draft name is tried instead.
    for (int attempt = 0; attempt < new_record_attempts; ++attempt) {
        const Draft draft = written_draft(folder, draft_suffix, text);
        if (draft.fd < 0)
            return {-1, folder, errno};
        win::file_descriptor fd(draft.fd);
        const std::string& path = draft.path;
        // The stem stays: with the suffix ".draft", "ab12Cd.draft" becomes "ab12Cd" followed by
        // the record suffix.
        std::filesystem::path record = path.substr(0, path.size() - draft_suffix.size()) + std::string(record_suffix);
        std::error_code error;
        if (!win::rename_no_replace(path, record, error)) {
            ::unlink(path.c_str());
            // Only a taken name is worth another try. The draft is already unlinked, and `fd`
            // closes as this turn ends.
            if (error == std::errc::file_exists)
                continue;
            return {-1, record, error.value()};
        }
        // Until the folder is synced a crash could lose the new name, so on failure the record is
        // taken away again and the caller gets no descriptor.
        if (!win::sync_folder(folder)) {
            const int failure = errno;
            ::unlink(record.c_str());
            return {-1, folder, failure};
        }
        return {fd.release(), std::move(record), 0};
    }
    return {-1, folder, EEXIST};
}

bool replace_record(int& fd, const std::filesystem::path& path, std::string_view draft_suffix, const std::string& text)
{
    const std::filesystem::path folder = path.parent_path();
    const Draft draft = written_draft(folder, draft_suffix, text);
    if (draft.fd < 0)
        return false;
    // `fd` is untouched until this succeeds, so a failure leaves the caller with the old record,
    // still locked.
    if (::rename(draft.path.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(draft.path.c_str());
        ::close(draft.fd);
        errno = error;
        return false;
    }
    // The old record is gone from the folder; its descriptor held the lock
    // until the new one had its name.
    ::close(std::exchange(fd, draft.fd));
    if (!win::sync_folder(folder)) {
        errno = EIO;
        return false;
    }
    return true;
}

void remove_dead_draft(int folder, const std::string& name)
{
    struct stat status {};
    // At 59 seconds a draft is left alone, at 60 it goes on to the lock test. A link is judged as
    // itself here, not by its target, and so fails the regular file test.
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
        std::time(nullptr) - status.st_mtime < draft_age_limit_seconds)
        return;
    // The name may have come to mean something else since the check above: the flags keep a link
    // from being followed and a FIFO from blocking.
    win::file_descriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    // The link count is read under the lock, since another process may have removed or renamed the
    // draft between the opening and the locking.
    if (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && still_linked(fd.get()))
        ::unlinkat(folder, name.c_str(), 0);
}

}  // namespace gdb
