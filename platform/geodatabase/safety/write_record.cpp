#include "platform/geodatabase/safety/write_record.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/file_gdb_edit_settle.h"
#include "platform/geodatabase/safety/file_gdb_guard.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"
#include "platform/geodatabase/safety/record_lines.h"
#include "platform/geodatabase/safety/record_store.h"
#include "platform/geodatabase/safety/run_id.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view record_suffix = ".write";
// A record is a few lines: anything larger is not one of ours.
constexpr std::size_t record_size_limit = 64 * 1024;
constexpr const char* geopackage_kind = "geopackage";
constexpr const char* temporary_kind = "temporary";
constexpr const char* file_gdb_kind = "file_gdb";

RecordStore store()
{
    return RecordStore("writes", {std::string(record_suffix)}, record_size_limit);
}

// `identity`: the GeoPackage as the run found it, so that a start acts on
// that file only. `run`: the id a temporary file's name carries.
std::string record_text(const char* kind, const fs::path& file, const std::optional<win::file_identity>& identity,
                        const std::string& run)
{
    std::string text = "host=" + escaped(record_host()) + "\nkind=" + kind + "\nfile=" + escaped(file.native()) + '\n';
    if (identity)
        text += "identity=" + identity_text(*identity) + '\n';
    if (!run.empty())
        text += "run=" + run + '\n';
    return text + "end\n";
}

// `prefix`, the run id and ".tmp": a name no user is expected to choose,
// and the only one a start removes for the record of that id.
fs::path temporary_name(const fs::path& folder, const std::string& prefix, const std::string& run)
{
    return folder / (prefix + run + ".tmp");
}

// Whether the journal holds pages to put back: SQLite writes its header
// only once the pages in it are synced, and never rolls back one without.
bool journal_is_hot(const fs::path& journal)
{
    const win::file_descriptor fd(::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    char first = 0;
    return fd.get() >= 0 && ::pread(fd.get(), &first, 1, 0) == 1 && first != 0;
}

// Rolls back what the run left uncommitted in the GeoPackage: a connection
// that may write rolls a hot journal back when it first locks the file. A
// journal left that no one needs (its run died before it synced it) goes
// too, while the write lock keeps every other writer out. False, with a
// note, when it cannot.
bool roll_back(const fs::path& gpkg, std::vector<std::wstring>& notes)
{
    const fs::path journal(gpkg.native() + "-journal");
    struct stat status {};
    if (::lstat(journal.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        ::lstat(gpkg.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return true;
    const bool hot = journal_is_hot(journal);
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(gpkg.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (db)
        sqlite3_busy_timeout(db.get(), static_cast<int>(geopackage_busy_wait().count()));
    bool done = opened == SQLITE_OK && sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    int unremoved = 0;
    if (done) {
        if (::lstat(journal.c_str(), &status) == 0 && S_ISREG(status.st_mode) && !hot &&
            ::unlink(journal.c_str()) != 0 && errno != ENOENT)
            unremoved = errno;
        done = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The record stays, so that the next start tries again.
    if (done && unremoved != 0) {
        notes.push_back(L"The journal " + com::quoted_path(journal) + L" that a run that did not finish left beside the "
                        L"GeoPackage cannot be removed: " + com::system_error_text(unremoved) +
                        L". The next start tries again.");
        return false;
    }
    if (!done) {
        notes.push_back(L"The GeoPackage " + com::quoted_path(gpkg) +
                        L", which a run that did not finish was writing, cannot be rolled back to its last "
                        L"commit: " +
                        com::wide_from_utf8_replacing(db ? sqlite3_errmsg(db.get()) : "out of memory") + L".");
        return false;
    }
    if (hot)
        notes.push_back(L"What a run that did not finish had not committed in the GeoPackage " +
                        com::quoted_path(gpkg) + L" was rolled back.");
    return true;
}

// Removes a temporary file a dead run left: one whose name carries the
// record's run id. False, with a note, when it stays.
bool remove_temporary(const fs::path& file, const std::string& run, std::vector<std::wstring>& notes)
{
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
        return true;
    if (!S_ISREG(status.st_mode) || !carries_run_id(file.filename().native(), run, ".tmp")) {
        notes.push_back(com::quoted_path(file) + L", named by the record of a run that did not finish, is no "
                                                 L"temporary file of a run; it was left alone.");
        return true;
    }
    if (::unlink(file.c_str()) != 0) {
        notes.push_back(L"The temporary file " + com::quoted_path(file) +
                        L" that a run that did not finish left cannot be removed: " +
                        com::system_error_text(errno) + L".");
        return false;
    }
    notes.push_back(L"The temporary file " + com::quoted_path(file) + L" that a run that did not finish left was "
                                                                      L"removed.");
    return true;
}

struct Pending {
    std::string host;
    std::string kind;
    fs::path file;
    std::optional<win::file_identity> identity;
    std::string run;
};

// Rolls back the GeoPackage only when it is the file the run recorded.
bool roll_back_recorded(const Pending& pending, std::vector<std::wstring>& notes)
{
    const auto now = win::regular_file_identity(pending.file);
    if (!now)
        return true;
    if (!pending.identity || !win::same_file(*pending.identity, *now)) {
        notes.push_back(com::quoted_path(pending.file) + L", named by the record of a run that did not finish, is "
                                                         L"not the file that run wrote; it was left alone.");
        return true;
    }
    return roll_back(pending.file, notes);
}

std::optional<Pending> parse_record(std::string_view text)
{
    const auto lines = record_lines(text);
    if (!lines)
        return std::nullopt;
    Pending pending;
    for (const auto& [key, value] : *lines) {
        if (key == "host")
            pending.host = value;
        else if (key == "kind")
            pending.kind = value;
        else if (key == "file")
            pending.file = value;
        else if (key == "run")
            pending.run = value;
        else if (key == "identity") {
            std::string_view rest = value;
            win::file_identity identity;
            if (!next_identity(rest, identity) || !rest.empty())
                return std::nullopt;
            pending.identity = identity;
        }
    }
    if ((pending.kind != geopackage_kind && pending.kind != temporary_kind && pending.kind != file_gdb_kind) ||
        !pending.file.is_absolute())
        return std::nullopt;
    return pending;
}

// Acts on the record of a dead run; true when the record can go.
bool finish_record(const RecordEntry& entry, std::vector<std::wstring>& notes)
{
    if (entry.odd != RecordEntry::Odd::none) {
        notes.push_back(com::quoted_path(entry.path) + L" is not a record of a run's writes; it was left alone.");
        return false;
    }
    if (entry.alive)
        return false;
    const auto pending = entry.text ? parse_record(*entry.text) : std::nullopt;
    if (!pending) {
        notes.push_back(L"The record " + com::quoted_path(entry.path) +
                        L" of a run's writes cannot be read; nothing was changed.");
        return false;
    }
    if (pending->host != record_host())
        return false;
    if (pending->kind == file_gdb_kind)
        return settle_interrupted_file_gdb_edit(pending->file, notes);
    return pending->kind == geopackage_kind ? roll_back_recorded(*pending, notes)
                                            : remove_temporary(pending->file, pending->run, notes);
}

}  // namespace

WriteRecord::WriteRecord(fs::path file, fs::path record, int descriptor, std::optional<win::file_identity> made)
    : file_(std::move(file)), record_(std::move(record)), descriptor_(descriptor), made_(made)
{
}

std::unique_ptr<WriteRecord> WriteRecord::geopackage(const fs::path& gpkg)
{
    const fs::path file = fs::absolute(gpkg);
    const NewRecord record =
        store().make(record_suffix, record_text(geopackage_kind, file, win::regular_file_identity(file), {}));
    if (record.descriptor < 0)
        throw std::system_error(record.error, std::generic_category(),
                                "cannot record the write in '" + record.path.string() + "'");
    return std::unique_ptr<WriteRecord>(new WriteRecord(file, record.path, record.descriptor, std::nullopt));
}

std::unique_ptr<WriteRecord> WriteRecord::file_gdb(const fs::path& gdb)
{
    const fs::path folder = fs::absolute(gdb);
    const NewRecord record =
        store().make(record_suffix, record_text(file_gdb_kind, folder, std::nullopt, {}));
    if (record.descriptor < 0)
        throw std::system_error(record.error, std::generic_category(),
                                "cannot record the write in '" + record.path.string() + "'");
    return std::unique_ptr<WriteRecord>(new WriteRecord(folder, record.path, record.descriptor, std::nullopt));
}

std::unique_ptr<WriteRecord> WriteRecord::temporary(const fs::path& folder, std::wstring_view prefix)
{
    const fs::path where = fs::absolute(folder);
    const std::string start = fs::path(prefix).string();
    // A name taken (by chance, or by another program meanwhile) is tried anew.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string run = new_run_id();
        const fs::path file = temporary_name(where, start, run);
        const NewRecord record = store().make(record_suffix, record_text(temporary_kind, file, std::nullopt, run));
        if (record.descriptor < 0)
            throw std::system_error(record.error, std::generic_category(),
                                    "cannot record a temporary file in '" + record.path.string() + "'");
        win::file_descriptor held(record.descriptor);
        const win::file_descriptor made(
            ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        const int failure = errno;
        if (made.get() >= 0)
            return std::unique_ptr<WriteRecord>(
                new WriteRecord(file, record.path, held.release(), win::regular_file_identity(file)));
        ::unlink(record.path.c_str());
        if (failure != EEXIST)
            throw std::system_error(failure, std::generic_category(),
                                    "cannot create a temporary file in '" + where.string() + "'");
    }
    throw std::system_error(EEXIST, std::generic_category(),
                            "every temporary file name tried is taken in '" + where.string() + "'");
}

WriteRecord::~WriteRecord()
{
    // A commit whose journal could not be deleted leaves it hot: readers
    // that may not write cannot open the GeoPackage until the next start
    // rolls it back.
    if (!made_ && journal_is_hot(file_.native() + "-journal"))
        return;
    // Likewise a geodatabase's edit backup that could not be removed, or
    // put back from where a discarded edit held it: the next start settles
    // it, as the geodatabase's next opening would.
    if (std::error_code error; !made_ && (fs::is_directory(file_ / transaction_backup_folder, error) ||
                                          fs::is_directory(file_ / held_backup_folder, error)))
        return;
    // Only the file this run made goes: its name may have gone to another
    // since (the temporary took a document's place). One that stays leaves
    // its record to the next start.
    if (made_) {
        const auto now = win::regular_file_identity(file_);
        if (now && win::same_file(*made_, *now) && ::unlink(file_.c_str()) != 0 && errno != ENOENT)
            return;
    }
    ::unlink(record_.c_str());
}

std::vector<std::wstring> finish_interrupted_writes()
{
    std::vector<std::wstring> notes;
    store().pass([&](RecordEntry& entry) {
        if (finish_record(entry, notes))
            entry.remove();
    });
    return notes;
}

}  // namespace gdb
