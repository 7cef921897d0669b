/*
 * Keeps a small text file beside the driver's backup folder and reads it back to judge what that
 * folder holds. FileGdbEditRecorder starts the file, note_tables adds a size and checksum line for
 * the files of tables about to change, mark_saving adds a line once the tables are on the disk,
 * and finish removes the file after the backup folder has gone. A later start parses the lines
 * with read_file_gdb_edit_record, and backup_tables compares them with the copies. Additions are
 * synced before the call returns, because the proof rests on the record being on the disk before
 * the driver takes its next step.
 */
#include "platform/geodatabase/safety/file_gdb_edit_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_gdb_backup_folders.h"
#include "platform/geodatabase/utf8.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Longer than any honest record of one edit's tables.
constexpr std::size_t record_limit = 1 << 20;

const char* const saving_line = "saving";

// 64-bit FNV-1a, one byte at a time. The running hash is passed in and returned, so a file read in
// chunks gives the same result wherever the chunks are cut.
std::uint64_t fnv1a(std::uint64_t hash, const unsigned char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// write may take only part of the text, so the loop goes on from the first byte not yet written; a
// call interrupted by a signal is repeated.
bool write_all(int descriptor, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool sync_file(const fs::path& file)
{
    // O_NOFOLLOW makes a symbolic link fail here, so only a file that really lies at this path is
    // synced.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

std::optional<FileMark> file_mark(const fs::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return std::nullopt;
    // The checksum starts from the FNV-1a offset basis, so an empty file gives size 0 and that
    // basis, a valid mark that differs from the nullopt of a failed read.
    FileMark mark{0, 14695981039346656037ull};
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0)
            break;
        mark.size += static_cast<std::uintmax_t>(got);
        mark.checksum = fnv1a(mark.checksum, buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return mark;
}

std::string table_of_file(const fs::path& file)
{
    // Only the last extension is dropped: "a00000009.gdbtable" gives "a00000009". The digits are
    // kept in the case they have, so names that differ in case count as different tables.
    const std::string stem = file.stem().string();
    if (stem.size() != 9 || stem[0] != 'a')
        return {};
    for (std::size_t i = 1; i < stem.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(stem[i])))
            return {};
    return stem;
}

FileGdbEditRecord read_file_gdb_edit_record(const fs::path& gdb)
{
    FileGdbEditRecord record;
    const int descriptor = ::open((gdb / file_gdb_edit_record_name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) {
        // No record is the ordinary case and leaves found false. Any other failure, a symbolic
        // link included, sets both flags, so that restore_from_backup raises instead of taking the
        // backup for another program's.
        record.unreadable = errno != ENOENT;
        record.found = record.unreadable;
        return record;
    }
    record.found = true;
    // Cleared because the test after the read takes a nonzero errno as a failed read, and an older
    // error must not be mistaken for one.
    errno = 0;
    const std::optional<std::string> text = win::read_at_most(descriptor, record_limit);
    // Longer than the limit it is no record of ours, and proves nothing.
    record.unreadable = !text && errno != 0;
    ::close(descriptor);
    if (!text)
        return record;
    std::size_t start = 0;
    // Only whole lines: a kill may cut the last one short.
    for (std::size_t end = text->find('\n'); end != std::string::npos; start = end + 1, end = text->find('\n', start)) {
        const std::string line = text->substr(start, end - start);
        if (line == saving_line) {
            record.saving = true;
            continue;
        }
        // A line such as "file a00000009.gdbtable 4096 77" becomes one entry of files. A line that
        // does not parse is skipped, and so is a name with a slash, since the names stand for
        // files directly in the folder. A name listed twice keeps its later mark.
        std::istringstream fields(line);
        std::string kind, name;
        FileMark mark;
        if (fields >> kind >> name >> mark.size >> mark.checksum && kind == "file" &&
            name.find('/') == std::string::npos)
            record.files[name] = mark;
    }
    return record;
}

// First marks each copy in the backup folder, grouped by table, then compares each group with the
// lines the record has for that table. A table without copies is not in the result.
std::map<std::string, bool> backup_tables(const fs::path& gdb, const FileGdbEditRecord& record,
                                          std::error_code& error)
{
    std::map<std::string, std::map<std::string, FileMark>> copies;
    error.clear();
    for (fs::directory_iterator it(gdb / transaction_backup_folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string table = table_of_file(it->path());
        if (table.empty())
            continue;
        auto& of_table = copies[table];
        const bool regular = it->is_regular_file();
        // file_mark reports no reason, so errno is cleared here to tell a failed read from a file
        // that is merely not usable.
        errno = 0;
        if (const auto mark = regular ? file_mark(it->path()) : std::nullopt) {
            of_table[it->path().filename().string()] = *mark;
        } else if (regular && errno != 0 && errno != ELOOP) {
            // A copy that could not be read is not shown to be cut short.
            error = std::error_code(errno, std::generic_category());
            // The copies after this one are not looked at, so with error set the list of tables
            // may be incomplete as well.
            break;
        } else {
            // A folder, a link or another odd entry gets a mark with the largest possible size,
            // which no real file has, so its table fails the comparison and is not restored.
            of_table[it->path().filename().string()] = FileMark{~std::uintmax_t(0), 0};
        }
    }
    std::map<std::string, bool> tables;
    for (const auto& [table, files] : copies) {
        std::map<std::string, FileMark> noted;
        for (const auto& [name, mark] : record.files)
            if (table_of_file(name) == table)
                noted[name] = mark;
        // The maps must agree in names and marks both ways. With .gdbtable and .gdbtablx noted, a
        // backup holding only the .gdbtable gives false, as does an extra file or one shorter
        // copy. The test for empty covers tables the record does not list, and an error makes each
        // table false.
        tables[table] = !error && !noted.empty() && noted == files;
    }
    return tables;
}

FileGdbEditRecorder::FileGdbEditRecorder(fs::path gdb) : gdb_(std::move(gdb))
{
    const fs::path file = gdb_ / file_gdb_edit_record_name;
    descriptor_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    // The file is synced for its contents and the folder for its name; without the second a power
    // cut could lose the new record while the backup folder stays.
    if (descriptor_ < 0 || ::fsync(descriptor_) != 0 || !win::sync_folder(gdb_)) {
        // Read before close, which may change errno.
        const std::wstring reason = from_utf8(std::strerror(errno));
        // A destructor does not run for a constructor that throws, so the descriptor is closed
        // here.
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
        raise(E_FAIL, L"Cannot start an edit of '" + com::path_text(gdb_) + L"': its record '" +
                          com::path_text(file) + L"' could not be written (" + reason + L").");
    }
}

// Closes the descriptor but leaves the file: an edit that ends without finish keeps its record for
// the next repair.
FileGdbEditRecorder::~FileGdbEditRecorder()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// When this returns, the text is on the disk. A line cut by a failed write has no newline and is
// ignored when the record is read.
void FileGdbEditRecorder::append(const std::string& line)
{
    if (!write_all(descriptor_, line) || ::fsync(descriptor_) != 0)
        raise(E_FAIL, L"The record of the edit of '" + com::path_text(gdb_) + L"' could not be written (" +
                          from_utf8(std::strerror(errno)) + L").");
}

// Must be called before the driver changes these tables, since the marks have to describe the same
// bytes the driver copies. Noting a table again after a change would list the new contents, and
// the good copy would then look cut short.
void FileGdbEditRecorder::note_tables(const std::vector<std::string>& tables)
{
    std::set<std::string> fresh;
    for (const std::string& table : tables)
        if (!noted_.contains(table))
            fresh.insert(table);
    // Saves the folder walk and the sync when an edit goes on changing tables it has already
    // noted.
    if (fresh.empty())
        return;
    std::string lines;
    std::error_code error;
    for (fs::directory_iterator it(gdb_, error), end; !error && it != end; it.increment(error)) {
        if (!fresh.contains(table_of_file(it->path())) || !it->is_regular_file())
            continue;
        // One the driver cannot copy either: the copy, if any, then matches nothing.
        if (const auto mark = file_mark(it->path()))
            lines += "file " + it->path().filename().string() + " " + std::to_string(mark->size) + " " +
                std::to_string(mark->checksum) + "\n";
    }
    append(lines);
    // Only after the append succeeded: if it raises, the tables still count as fresh and the next
    // call notes them again.
    noted_.insert(fresh.begin(), fresh.end());
}

// Syncs the files of all tables, not just the noted ones, then the folder, and writes the mark
// last. The order matters because restore_from_backup drops the backup once it reads the mark; a
// mark that reached the disk before the tables could cost both the old rows and the new.
void FileGdbEditRecorder::mark_saving()
{
    // A power cut after the mark must find the saved tables on the disk.
    std::error_code error;
    for (fs::directory_iterator it(gdb_, error), end; !error && it != end; it.increment(error))
        if (!table_of_file(it->path()).empty() && it->is_regular_file() && !sync_file(it->path()))
            raise(E_FAIL, L"The edits of '" + com::path_text(gdb_) + L"' could not be written to the disk ('" +
                              com::path_text(it->path().filename()) + L"': " + from_utf8(std::strerror(errno)) +
                              L").");
    if (error || !win::sync_folder(gdb_))
        raise(E_FAIL, L"The edits of '" + com::path_text(gdb_) + L"' could not be written to the disk.");
    append(std::string(saving_line) + "\n");
}

bool FileGdbEditRecorder::finish() noexcept
{
    std::error_code error;
    // The record must outlast the backup it explains. While the folder is there, or cannot be
    // checked, the record and its descriptor stay as they are, so the call can be repeated.
    if (fs::exists(gdb_ / transaction_backup_folder, error) || error)
        return false;
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    removal_synced_ = remove_file_gdb_edit_record(gdb_);
    return true;
}

bool remove_file_gdb_edit_record(const fs::path& gdb) noexcept
{
    // When unlink fails, for instance because there is no record, the result is true: only a
    // removal whose folder sync failed gives false.
    return ::unlink((gdb / file_gdb_edit_record_name).c_str()) != 0 || win::sync_folder(gdb);
}

}  // namespace gdb
