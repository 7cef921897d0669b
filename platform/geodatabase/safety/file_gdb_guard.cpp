/*
 * Puts a file geodatabase right from the backup folder and the edit record found in it.
 * restore_from_backup decides whose backup it is and whether the edit was being saved, then either
 * drops the backup or first restores the tables whose copies the record proves whole. It works in
 * a fixed order, tables, then backup, then record, so that a run killed midway leaves enough for
 * the next one to go on. The other functions deal with tables an edit added, an empty backup
 * folder and copies cut short.
 */
#include "platform/geodatabase/safety/file_gdb_guard.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_gdb_edit_record.h"
#include "platform/geodatabase/utf8.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void raise_with(const std::wstring& text, int error)
{
    raise(E_FAIL, text + from_utf8(std::strerror(error)));
}

// File by file, then the folder: what a kill leaves is read again at the
// next start.
void remove_backup(const fs::path& backup, const std::wstring& failed)
{
    std::error_code error;
    // The names are gathered before anything is unlinked, because a folder walk need not be
    // reliable while its entries are being removed.
    std::vector<fs::path> files;
    for (fs::directory_iterator it(backup, error), end; !error && it != end; it.increment(error))
        files.push_back(it->path());
    if (error)
        raise(E_FAIL, failed + from_utf8(error.message()));
    // A file that is already gone counts as removed, so the removal can be repeated after a kill.
    for (const fs::path& file : files)
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            raise_with(failed, errno);
    // rmdir takes only an empty folder, so a file that appeared since the walk makes this raise
    // instead of being lost.
    if (::rmdir(backup.c_str()) != 0 && errno != ENOENT)
        raise_with(failed, errno);
    win::sync_folder(backup.parent_path());
}

// The table's files as the backup holds them; files the table gained
// since (a new spatial index, a free list) go. Each restored file is
// synced before the backup may go.
void restore_table(const fs::path& gdb, const std::string& table, const std::wstring& failed)
{
    const fs::path backup = gdb / transaction_backup_folder;
    std::error_code error;
    // With a00000009.gdbtable in the backup and a00000009.gdbtable and a00000009.spx in the
    // geodatabase, the .spx is the gained file: it describes rows of the edit and would not fit
    // the restored table.
    std::vector<fs::path> gained;
    for (fs::directory_iterator it(gdb, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && table_of_file(it->path()) == table &&
            !fs::exists(backup / it->path().filename()))
            gained.push_back(it->path());
    if (error)
        raise(E_FAIL, failed + L"its folder could not be read: " + from_utf8(error.message()));
    // Removing these first is no risk to the repair: the backup is still untouched, so a kill here
    // lets the next start do the same work again.
    for (const fs::path& file : gained)
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            raise_with(failed + L"'" + com::path_text(file) + L"' could not be removed: ", errno);
    for (fs::directory_iterator it(backup, error), end; !error && it != end; it.increment(error)) {
        if (table_of_file(it->path()) != table)
            continue;
        const fs::path live = gdb / it->path().filename();
        std::error_code copy_error;
        // Copied, not moved, so the backup stays complete until all tables are restored and
        // synced.
        fs::copy_file(it->path(), live, fs::copy_options::overwrite_existing, copy_error);
        if (copy_error || !sync_file(live))
            raise(E_FAIL, failed + L"'" + com::path_text(live.filename()) + L"' could not be restored from '" +
                              com::path_text(backup) + L"': " +
                              from_utf8(copy_error ? copy_error.message() : std::strerror(errno)));
    }
    if (error)
        raise(E_FAIL, failed + L"its backup could not be read: " + from_utf8(error.message()));
}

// Tables restored, tables kept as they are. Nothing is restored, and the
// backup stays, when the backup cannot be read.
std::pair<std::vector<std::string>, std::vector<std::string>> restore_proven_tables(const fs::path& gdb,
                                                                                   const FileGdbEditRecord& record,
                                                                                   const std::wstring& failed)
{
    std::vector<std::string> restored;
    std::vector<std::string> kept;
    std::error_code error;
    // Read in full before a table is touched, so an unreadable copy raises while the geodatabase
    // is still as it was found.
    const std::map<std::string, bool> tables = backup_tables(gdb, record, error);
    if (error)
        raise(E_FAIL, failed + L"its backup could not be read: " + from_utf8(error.message()));
    // A table whose copies do not match the record is kept as it stands, since a copy cut short
    // would put a damaged file in the place of a readable one.
    for (const auto& [table, whole] : tables)
        (whole ? restored : kept).push_back(table);
    for (const std::string& table : restored)
        restore_table(gdb, table, failed);
    // Makes the removed and newly created names last before the caller deletes the backup.
    win::sync_folder(gdb);
    return {restored, kept};
}

std::wstring listed(const std::vector<std::string>& tables)
{
    std::wstring text;
    for (const std::string& table : tables)
        text += (text.empty() ? L"" : L", ") + from_utf8(table);
    return text;
}

}  // namespace

namespace {

// `discarding`: the edit is being discarded by its own run, which knows it
// was not saved whatever its record says.
std::wstring restore_from_backup(const fs::path& gdb, bool discarding)
{
    const fs::path backup = gdb / transaction_backup_folder;
    const FileGdbEditRecord record = read_file_gdb_edit_record(gdb);
    // Without the record it is unknown whether the edit was being saved and which copies are
    // whole, so nothing is changed.
    if (record.unreadable)
        raise(E_FAIL, L"The file geodatabase '" + com::path_text(gdb) + L"' holds the record '" +
                          com::path_text(gdb / file_gdb_edit_record_name) + L"' of an edit, which could not be read.");
    std::error_code error;
    // The held folder counts only when there is no backup folder under the driver's own name. It
    // is moved back first, so that the steps after this look in one place, and held remembers that
    // the backup is ours even without a record.
    const bool held = !fs::exists(backup, error) && fs::is_directory(gdb / held_backup_folder, error);
    if (held && ::rename((gdb / held_backup_folder).c_str(), backup.c_str()) != 0)
        raise_with(L"The file geodatabase '" + com::path_text(gdb) + L"' holds the backup of an edit in '" +
                       com::path_text(gdb / held_backup_folder) + L"', which could not be put back: ",
                   errno);
    // Also reached when the backup was removed but a kill came before the record went.
    if (!fs::is_directory(backup, error)) {
        // The edit ended; only its record was left.
        if (record.found)
            remove_file_gdb_edit_record(gdb);
        return {};
    }
    // A backup of no edit of ours (no record beside it, not held aside by
    // us) is another program's: its transaction may be under way, and its
    // rollback needs every copy.
    if (!record.found && !held)
        return {};
    const std::wstring where = L"The file geodatabase '" + com::path_text(gdb) + L"' ";
    // Nothing to restore from: either no table was copied or an earlier removal was stopped before
    // its last step. The folder still has to go, because the driver refuses edits while it exists.
    if (fs::is_empty(backup, error) && !error) {
        remove_backup(backup,
                      where + L"holds the empty backup folder '" + com::path_text(backup) +
                          L"' of an earlier edit, which could not be removed: ");
        remove_file_gdb_edit_record(gdb);
        return {};
    }
    const std::wstring failed =
        where + (discarding ? L"holds the backup of the edit being discarded, and "
                            : L"holds the backup of an edit that was interrupted, and ");
    // The mark is written only after the tables were synced, so they are complete here and
    // restoring would undo a saved edit. A discarding run skips this branch, since its commit may
    // have failed after the mark was written.
    if (record.saving && !discarding) {
        // The tables hold the saved edit; the backup was being removed.
        remove_backup(backup, failed + L"what is left of that backup could not be removed: ");
        remove_file_gdb_edit_record(gdb);
        return where +
            L"held what was left of the backup of an edit that was being saved; the saved tables were kept and "
            L"the rest of the backup was removed.";
    }
    // A held backup without a record has no marks to compare with, so its tables all land in kept:
    // they stay as they are and only the copies go.
    const auto [restored, kept] = restore_proven_tables(gdb, record, failed);
    // A kill during this removal is harmless to the tables: one with only some of its copies left
    // no longer matches the record, so the next start keeps it in its restored state.
    remove_backup(backup, failed + L"the backup could not be removed: ");
    // Last, because a backup left without its record would be taken for another program's and stay
    // there, blocking later edits.
    remove_file_gdb_edit_record(gdb);
    std::wstring note = where + L"held the backup of an edit that was interrupted; ";
    if (!restored.empty())
        note += L"the tables that edit changed were restored to their state from before it (" + listed(restored) +
            L")";
    if (!restored.empty() && !kept.empty())
        note += L"; ";
    if (!kept.empty())
        note += L"the copies of " + listed(kept) +
            L" could not be shown whole, so those tables were kept as they are and the copies removed";
    return note + L".";
}

}  // namespace

// For a run that finds the edit of an earlier one, so a saving mark in the record is believed. The
// caller should hold the geodatabase's lock, as settle_interrupted_file_gdb_edit does. The text
// returned is a note of what was done, empty when there was nothing to tell.
std::wstring recover_interrupted_transaction(const fs::path& gdb)
{
    return restore_from_backup(gdb, false);
}

// Differs from the recovery in one point: a saving mark is ignored, and the tables go back to
// their state from before the edit.
std::wstring restore_discarded_edit(const fs::path& gdb)
{
    return restore_from_backup(gdb, true);
}

// Taken before an edit, this is the set that remove_tables_made_since compares with afterwards.
std::set<std::string> file_gdb_tables(const fs::path& gdb)
{
    std::set<std::string> tables;
    std::error_code error;
    for (fs::directory_iterator it(gdb, error), end; !error && it != end; it.increment(error))
        if (const std::string table = table_of_file(it->path()); !table.empty())
            tables.insert(table);
    return tables;
}

// The backup holds only copies of tables that existed, so those an edit created have to be removed
// separately. Each table missing from `before` loses its files, so the set must be a full listing
// of this same geodatabase. Files that cannot be removed are passed over.
void remove_tables_made_since(const fs::path& gdb, const std::set<std::string>& before) noexcept
{
    std::error_code error;
    std::vector<fs::path> made;
    for (fs::directory_iterator it(gdb, error), end; !error && it != end; it.increment(error))
        if (const std::string table = table_of_file(it->path()); !table.empty() && !before.contains(table))
            made.push_back(it->path());
    for (const fs::path& file : made)
        ::unlink(file.c_str());
    if (!made.empty())
        win::sync_folder(gdb);
}

// True only when the folder was there, empty and has been removed. The tests run in this order,
// and the last step takes only an empty folder, so a copy made in between is not deleted. The
// record itself stays.
bool remove_empty_transaction_backup(const fs::path& gdb)
{
    const fs::path backup = gdb / transaction_backup_folder;
    std::error_code error;
    // Another program's, begun and not yet written to, has no record of ours.
    return fs::is_regular_file(gdb / file_gdb_edit_record_name, error) && fs::is_directory(backup, error) &&
        fs::is_empty(backup, error) && fs::remove(backup, error);
}

// Tells whether the driver's own rollback would put a cut copy in a table's place. Only tables in
// `noted` are judged, since the record has no marks for others. A copy that cannot be read makes
// backup_tables report the tables it found as unproven, which counts as cut here.
bool backup_has_cut_copies(const fs::path& gdb, const std::set<std::string>& noted)
{
    std::error_code error;
    for (const auto& [table, whole] : backup_tables(gdb, read_file_gdb_edit_record(gdb), error))
        if (!whole && noted.contains(table))
            return true;
    return false;
}

}  // namespace gdb
