#pragma once
// What an edit of a file geodatabase writes beside the driver's backup
// folder, so that a later start can tell what that folder proves: the size
// and checksum of each table's files just before the driver copies them
// (a copy that matches is whole), and, synced before the driver's commit
// begins, that the edit was being saved (the tables then hold the saved
// edit, whatever is left of the backup).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gdb {

// In the geodatabase's folder, beside the driver's backup folder.
inline constexpr const char* file_gdb_edit_record_name = ".velkor_edit_record";

struct FileMark {
    std::uintmax_t size = 0;
    std::uint64_t checksum = 0;
    bool operator==(const FileMark&) const = default;
};

// The size and checksum of what `file` holds now; nothing when it cannot be read.
std::optional<FileMark> file_mark(const std::filesystem::path& file);

// Syncs what `file` holds; false when it cannot be opened or synced.
bool sync_file(const std::filesystem::path& file);

// The record as a start reads it back; lines cut short by a kill are not read.
struct FileGdbEditRecord {
    bool found = false;
    // There, but it could not be opened or read.
    bool unreadable = false;
    bool saving = false;
    std::map<std::string, FileMark> files;
};
FileGdbEditRecord read_file_gdb_edit_record(const std::filesystem::path& gdb);

// The table ("a" and eight hexadecimal digits) a file of the driver belongs
// to, as the driver groups them; "" for any other file.
std::string table_of_file(const std::filesystem::path& file);

// The tables the backup folder holds copies of, each with whether the
// record proves its copies whole: the record lists the table, and each of
// its files listed has a copy of that size and checksum, and nothing else.
// `error` is set when the folder could not be read whole.
std::map<std::string, bool> backup_tables(const std::filesystem::path& gdb, const FileGdbEditRecord& record,
                                          std::error_code& error);

// Writes the record of one edit; raises when it cannot be written, as the
// edit could then not be told apart from a half-removed backup.
class FileGdbEditRecorder {
public:
    // Starts a new record (an earlier one is replaced), synced.
    explicit FileGdbEditRecorder(std::filesystem::path gdb);
    ~FileGdbEditRecorder();
    FileGdbEditRecorder(const FileGdbEditRecorder&) = delete;
    FileGdbEditRecorder& operator=(const FileGdbEditRecorder&) = delete;

    // Before the driver copies these tables: what their files hold now.
    // A table already noted in this edit is not noted again.
    void note_tables(const std::vector<std::string>& tables);
    const std::set<std::string>& noted() const { return noted_; }
    // Once every change is in the tables: they are synced, then the record
    // says the edit is being saved.
    void mark_saving();
    // The record goes when the backup folder has gone; false when it stays.
    bool finish() noexcept;
    // False when the record went but the folder could not be synced after.
    bool removal_synced() const { return removal_synced_; }

private:
    void append(const std::string& line);

    std::filesystem::path gdb_;
    int descriptor_ = -1;
    std::set<std::string> noted_;
    bool removal_synced_ = true;
};

// Removes the record; the folder is synced. False when it was removed but
// the folder could not be synced.
bool remove_file_gdb_edit_record(const std::filesystem::path& gdb) noexcept;

}  // namespace gdb
