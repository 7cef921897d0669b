#include "platform/geodatabase/workspace_core.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/index/deferred_spatial_index.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_gdb_guard.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/safety/geopackage_busy_handler.h"
#include "platform/geodatabase/safety/file_gdb_read_back.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"
#include "platform/geodatabase/safety/geopackage_run_lock.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/safety/file_gdb_take_back.h"
#include "platform/geodatabase/folder_access.h"
#include "platform/geodatabase/safety/fresh_file_sync.h"
#include "platform/geodatabase/safety/geopackage_read_guard.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/shapefile/shapefile_edit_copy.h"
#include "platform/geodatabase/shapefile/shapefile_packing.h"
#include "platform/geodatabase/geopackage/sqlite_mapped_reads.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_dataset.h"
#include "platform/geodatabase/safety/write_record.h"
#include "platform/geodatabase/safety/workspace_lock_waits.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>

namespace gdb {
namespace {

const char* const savepoint_name = "velkor_edit_operation";
// Negative: KiB, not pages.
const char* const cache_pragma = "PRAGMA cache_size = -8192";
// While new tables fill: their pages are new to the file, so no journal
// holds them and a large cache would only hold them until the commit. The
// first spill still syncs the journal, and the commit then syncs its new
// part again: up to 8 MiB are held so that a middling output (contours,
// hulls) costs only the commit's syncs; past the first spill 4 MiB bound
// the heap of a large one.
const char* const filling_cache_pragma = "PRAGMA cache_size = -8192";
const char* const spilled_filling_cache_pragma = "PRAGMA cache_size = -4096";

// A commit while a transaction of ours is held can only be a statement that
// commits on its own: it is turned into a rollback.
int refuse_commit_in_transaction(void* held)
{
    return *static_cast<const bool*>(held) ? 1 : 0;
}

}  // namespace

WorkspaceCore::WorkspaceCore(WorkspaceKind kind, std::filesystem::path path, GDALDataset* dataset)
    : kind_(kind), path_(std::move(path)), dataset_(dataset), stamp_(current_stamp())
{
    if (dataset_ && kind_ == WorkspaceKind::GeoPackage)
        watch_connection();
}

DiskStamp WorkspaceCore::current_stamp() const
{
    switch (kind_) {
    case WorkspaceKind::ShapefileFolder: return DiskStamp({path_});
    case WorkspaceKind::GeoPackage: return DiskStamp({path_, std::filesystem::path(path_.string() + "-wal")});
    case WorkspaceKind::FileGdb: return DiskStamp({path_, path_ / "a00000001.gdbtable"});
    case WorkspaceKind::RasterFolder: break;
    }
    return DiskStamp();
}

bool WorkspaceCore::reread_if_changed()
{
    return stamp_.changed() && reread_files();
}

bool WorkspaceCore::reread_files()
{
    if (!dataset_ || editing_ || batch_transaction_)
        return false;
    if (kind_ == WorkspaceKind::ShapefileFolder) {
        try {
            reopen_folder();
        } catch (const _com_error&) {
            return false;
        }
        stamp_ = current_stamp();
        return true;
    }
    if ((kind_ != WorkspaceKind::GeoPackage && kind_ != WorkspaceKind::FileGdb) ||
        dataset_->GetAccess() == GA_Update)
        return false;
    // A writer holds a file geodatabase's lock until its run ends: read what
    // it wrote after that.
    std::unique_ptr<FileLock> reading;
    if (kind_ == WorkspaceKind::FileGdb) {
        try {
            reading = std::make_unique<FileLock>(path_, std::chrono::milliseconds(0), std::wstring(),
                                                 FileLock::Mode::shared);
        } catch (const _com_error&) {
            return false;
        }
    }
    try {
        detach_streams();
        write_held_rows();
    } catch (const _com_error&) {
        return false;
    }
    std::unique_ptr<GeoPackageReadGuard> guard;
    if (kind_ == WorkspaceKind::GeoPackage)
        guard = GeoPackageReadGuard::open(path_);
    const DiskStamp stamp = current_stamp();
    GDALDataset* reopened = open_read_only_dataset(kind_, path_);
    if (!reopened)
        return false;
    take_dataset(reopened);
    if (kind_ == WorkspaceKind::GeoPackage) {
        read_guard_ = std::move(guard);
        watch_connection();
    }
    stamp_ = stamp;
    return true;
}

void WorkspaceCore::watch_connection()
{
    // Another writer holds the file only for its commit: wait for it
    // instead of failing at once with "database is locked".
    if (auto* db = sqlite_connection()) {
        if (!busy_handler_)
            busy_handler_ = std::make_unique<GeoPackageBusyHandler>(path_, geopackage_busy_wait());
        busy_handler_->install(db);
        sqlite3_commit_hook(db, refuse_commit_in_transaction, &transaction_held_);
        read_without_map(db);
        watch_statements(db);
        if (dataset_->GetAccess() == GA_Update) {
            // Opened for update before it was recorded (a GeoPackage without
            // classes): recorded now, where it can be.
            try {
                record_geopackage_write();
            } catch (const _com_error&) {
                // Its next writer still rolls back what a kill leaves.
            }
            fresh_file_ = std::make_unique<FreshFileSync>(db, path_);
        }
    }
    // SQLite's default 2 MiB page cache spills a middling transaction's
    // pages to the file mid-way, syncing the journal each time. A cache
    // much larger than 8 MiB saves few of those syncs: a large update
    // spills anyway, and the cache's fresh pages cost more than the syncs.
    // A read-only connection has nothing to spill and keeps the default:
    // a scan reads each page once, and a larger cache only held them.
    if (dataset_->GetAccess() != GA_Update)
        return;
    GdalErrorScope quiet;
    if (OGRLayer* result = dataset_->ExecuteSQL(cache_pragma, nullptr, nullptr))
        dataset_->ReleaseResultSet(result);
}

void WorkspaceCore::record_geopackage_write()
{
    if (kind_ != WorkspaceKind::GeoPackage || write_record_)
        return;
    try {
        write_record_ = WriteRecord::geopackage(path_);
    } catch (const std::system_error& error) {
        raise(E_FAIL, L"Cannot write to '" + com::path_text(path_) + L"': " +
                          com::path_text(std::filesystem::path(error.what())) + L".");
    }
}

void WorkspaceCore::open_for_update()
{
    if (!dataset_ || dataset_->GetAccess() == GA_Update || update_refused_)
        return;
    if (kind_ == WorkspaceKind::FileGdb)
        open_file_gdb_for_update();
    if (kind_ != WorkspaceKind::GeoPackage)
        return;
    detach_streams();
    // The driver writes to the file while it opens it for update, and waits
    // for another run's transaction like any other write.
    const std::unique_ptr<FileLock> opening =
        lock_geopackage(path_, geopackage_write_timeout, L"The GeoPackage '" + com::path_text(path_) + L"'");
    // The read-only connections share a view of the -shm that cannot be
    // written: they all go before the file is opened for update.
    record_geopackage_write();
    reopen_for_update();
    watch_connection();
}

// The dataset closed and opened again for update, each open table reading
// its layer there. A file or folder this process may not write stays
// read-only: its tables and transactions refuse the writes as they would
// have.
void WorkspaceCore::reopen_for_update()
{
    {
        GdalErrorScope quiet;
        GDALClose(dataset_);
        dataset_ = nullptr;
    }
    read_guard_.reset();
    GDALDataset* reopened = open_workspace_dataset(kind_, path_);
    const std::wstring reason = reopened ? std::wstring() : from_utf8(CPLGetLastErrorMsg());
    if (!reopened)
        reopened = open_read_only_dataset(kind_, path_);
    dataset_ = reopened;
    rebind_tables(reopened);
    if (!dataset_)
        raise(E_FAIL, L"'" + com::path_text(path_) + L"' could not be opened again" +
                          (reason.empty() ? L"." : L": " + reason));
    update_refused_ = dataset_->GetAccess() != GA_Update;
}

void WorkspaceCore::open_file_gdb_for_update()
{
    // The driver opens the tables of a geodatabase this user cannot write
    // for update without a word, and then fails to read them: such a one
    // stays read-only, its writes refused.
    if (faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 ||
        faccessat(AT_FDCWD, (path_ / "a00000001.gdbtable").c_str(), W_OK, AT_EACCESS) != 0) {
        update_refused_ = true;
        return;
    }
    detach_streams();
    // Still held when a rollback whose backup could not go opened the
    // geodatabase again read-only: that backup is this run's own.
    std::unique_ptr<FileLock> lock = lock_file_gdb_for_writing(path_, std::move(lock_));
    record_file_gdb_write();
    reopen_for_update();
    // Only a geodatabase opened for update keeps the writer's lock.
    if (!update_refused_)
        lock_ = std::move(lock);
    else
        write_record_.reset();
}

bool WorkspaceCore::end_write()
{
    if (kind_ != WorkspaceKind::FileGdb || !lock_ || !dataset_ || dataset_->GetAccess() != GA_Update || editing_ ||
        edit_record_ || catalog_free_lists_)
        return false;
    try {
        detach_streams();
        write_held_rows();
    } catch (const _com_error&) {
        return false;
    }
    GDALDataset* reopened = nullptr;
    {
        GdalErrorScope quiet;
        // The driver writes the headers and spatial indexes it holds only
        // when synced: the read-only dataset and other programs read them.
        dataset_->FlushCache(false);
        if (CPLGetLastErrorType() >= CE_Failure)
            return false;
        reopened = open_read_only_dataset(kind_, path_);
    }
    if (!reopened)
        return false;
    take_dataset(reopened);
    classes_written_since_sync_.clear();
    stamp_ = current_stamp();
    write_record_.reset();
    lock_.reset();
    return true;
}

// So that the next start settles an edit a kill leaves, before other
// programs read its tables half written.
void WorkspaceCore::record_file_gdb_write()
{
    if (write_record_)
        return;
    try {
        write_record_ = WriteRecord::file_gdb(path_);
    } catch (const std::system_error& error) {
        raise(E_FAIL, L"Cannot write to '" + com::path_text(path_) + L"': " +
                          com::path_text(std::filesystem::path(error.what())) + L".");
    }
}

WorkspaceCore::~WorkspaceCore()
{
    GdalErrorScope quiet;
    if (dataset_) {
        // A session or batch still open when the last reference goes: keep
        // what a batch wrote, drop what an unfinished session wrote.
        if (editing_ && kind_ == WorkspaceKind::ShapefileFolder) {
            // The unsaved copies go with the session (shapefile_session_).
        } else if (editing_) {
            try {
                discard_transaction();
            } catch (const _com_error&) {
                // The backup and its record stay for the next opening.
            }
            if (catalog_free_lists_)
                catalog_free_lists_->restore();
        } else if (kind_ == WorkspaceKind::GeoPackage && dataset_->GetAccess() == GA_Update) {
            // What GDAL writes at close (spatial indexes, extents, counts)
            // goes into one transaction instead of one per statement.
            if (!batch_transaction_) {
                try {
                    lock_for_transaction();
                } catch (const _com_error&) {
                    // Written statement by statement, each waiting for SQLite.
                }
            }
            const bool open = batch_transaction_ || dataset_->StartTransaction(TRUE) == OGRERR_NONE;
            bool indexed = true;
            try {
                write_held_rows();
                complete_spatial_indexes();
            } catch (...) {
                indexed = false;
            }
            dataset_->FlushCache(false);
            // A batch whose index could not be built is not kept without it.
            transaction_held_ = false;
            if (open && indexed)
                dataset_->CommitTransaction();
            else if (open)
                dataset_->RollbackTransaction();
        } else if (batch_transaction_) {
            transaction_held_ = false;
            dataset_->CommitTransaction();
        }
        // Row ids may move now that nothing here holds them.
        if (kind_ == WorkspaceKind::ShapefileFolder && !editing_)
            for (const std::string& name : layers_with_deleted_records_)
                pack_deleted_records(*dataset_, name);
        GDALClose(dataset_);
        // Closing may write too; nothing is left to report a failure to.
        if (fresh_file_)
            fresh_file_->sync_closed();
    }
}

void WorkspaceCore::sync_fresh_file()
{
    if (fresh_file_ && !fresh_file_->sync())
        raise_write_failure(E_FAIL, L"Cannot save the edits of '" + com::path_text(path_) +
                                        L"': the system could not write them to the disk");
}

void WorkspaceCore::note_renamed(const std::string& from, const std::string& to)
{
    if (kind_ == WorkspaceKind::FileGdb && in_transaction())
        renamed_in_transaction_.emplace_back(from, to);
    for (std::set<std::string>* names : {&classes_written_since_sync_, &layers_with_deleted_records_})
        if (names->erase(from) > 0)
            names->insert(to);
}

void WorkspaceCore::note_schema_changed()
{
    if (kind_ == WorkspaceKind::GeoPackage && in_transaction())
        schema_changed_in_transaction_ = true;
}

void WorkspaceCore::note_class_written(const std::string& layer_name)
{
    if (kind_ == WorkspaceKind::FileGdb)
        classes_written_since_sync_.insert(layer_name);
}

bool WorkspaceCore::class_written_since_sync(const std::string& layer_name) const
{
    return classes_written_since_sync_.contains(layer_name);
}

bool WorkspaceCore::may_open_for_update() const
{
    return (kind_ == WorkspaceKind::GeoPackage || kind_ == WorkspaceKind::FileGdb) && dataset_ && dataset_->GetAccess() != GA_Update && !update_refused_ &&
        faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) == 0;
}

void WorkspaceCore::hold_read_guard(std::unique_ptr<GeoPackageReadGuard> guard)
{
    read_guard_ = std::move(guard);
}

GDALDataset& WorkspaceCore::dataset() const
{
    if (!dataset_)
        raise(E_UNEXPECTED, L"The workspace '" + com::path_text(path_) + L"' holds no vector data.");
    return *dataset_;
}

sqlite3* WorkspaceCore::sqlite_connection() const
{
    if (kind_ != WorkspaceKind::GeoPackage || !dataset_)
        return nullptr;
    return static_cast<sqlite3*>(dataset_->GetInternalHandle("SQLITE_HANDLE"));
}

std::filesystem::path WorkspaceCore::folder() const
{
    return kind_ == WorkspaceKind::GeoPackage ? path_.parent_path() : path_;
}

void WorkspaceCore::raise_write_failure(HRESULT hr, const std::wstring& description) const
{
    const std::filesystem::path where = folder();
    // The driver's own message then names a later statement's refusal.
    if (transaction_held_ && transaction_ended_by_database()) {
        const std::wstring discarded =
            description + L": a write failed and the database discarded the edits of '" + com::path_text(path_) +
            L"' (is the disk full?).";
        raise(hr, folder_is_writable(where) ? discarded : unwritable_folder_text(where) + L". " + discarded);
    }
    if (folder_is_writable(where))
        raise_gdal(hr, description);
    raise_gdal(hr, unwritable_folder_text(where) + L". " + description);
}

OpenTable* WorkspaceCore::find_table(const std::string& layer_name) const
{
    auto it = tables_.find(layer_name);
    return it == tables_.end() ? nullptr : it->second;
}

void WorkspaceCore::register_table(OpenTable& table)
{
    tables_[table.layer_name()] = &table;
}

void WorkspaceCore::unregister_table(OpenTable& table)
{
    auto it = tables_.find(table.layer_name());
    if (it != tables_.end() && it->second == &table)
        tables_.erase(it);
}

void WorkspaceCore::detach_streams()
{
    for (auto& [name, table] : tables_)
        table->detach_stream();
}

void WorkspaceCore::write_held_rows()
{
    for (auto& [name, table] : tables_)
        table->write_held_rows();
    if (!unwritten_rows_.empty()) {
        const std::wstring reason = std::move(unwritten_rows_);
        unwritten_rows_.clear();
        raise(E_FAIL, reason);
    }
}

void WorkspaceCore::note_unwritten_rows(const std::wstring& reason)
{
    if (unwritten_rows_.empty())
        unwritten_rows_ = reason;
}

void WorkspaceCore::run_sql(const std::string& statement)
{
    GdalErrorScope quiet;
    OGRLayer* result = dataset().ExecuteSQL(statement.c_str(), nullptr, nullptr);
    if (result)
        dataset().ReleaseResultSet(result);
    if (CPLGetLastErrorType() >= CE_Failure)
        raise_gdal(E_FAIL, L"The edit operation of '" + com::path_text(path_) + L"' could not be changed");
}

void WorkspaceCore::lock_for_transaction()
{
    if (kind_ == WorkspaceKind::GeoPackage && !transaction_lock_)
        transaction_lock_ =
            lock_geopackage(path_, geopackage_write_timeout, L"The GeoPackage '" + com::path_text(path_) + L"'");
}

void WorkspaceCore::release_transaction_lock()
{
    if (!transaction_lock_)
        return;
    // What the driver writes after a transaction (feature counts, extents)
    // is written while the lock is still held.
    dataset().FlushCache(false);
    transaction_lock_.reset();
}

// SQLite refuses at once, without waiting, a transaction that read the file
// and then wants to write it while another connection writes; taking the
// write lock before anything is read makes it wait like any other write.
void WorkspaceCore::claim_write_lock()
{
    auto* db = static_cast<sqlite3*>(dataset().GetInternalHandle("SQLITE_HANDLE"));
    if (!db)
        return;
    if (sqlite3_exec(db, "UPDATE gpkg_contents SET table_name = table_name WHERE 0", nullptr, nullptr, nullptr) ==
        SQLITE_OK)
        return;
    const std::string reason = sqlite3_errmsg(db);
    GdalErrorScope quiet;
    dataset().RollbackTransaction();
    transaction_lock_.reset();
    CPLError(CE_Failure, CPLE_AppDefined, "%s", reason.c_str());
    raise_write_failure(E_FAIL, L"Cannot start a transaction in '" + com::path_text(path_) + L"'");
}

void WorkspaceCore::start_transaction()
{
    open_for_update();
    detach_streams();
    lock_for_transaction();
    // Left empty by an earlier edit of this run in a folder that could not
    // be written then; no other run can be editing, the workspace holds the
    // geodatabase's lock.
    if (kind_ == WorkspaceKind::FileGdb) {
        if (lock_)
            remove_empty_transaction_backup(path_);
        catalog_free_lists_.emplace(path_);
        begin_file_gdb_edit();
    }
    commit_stood_ = false;
    GdalErrorScope quiet;
    if (dataset().StartTransaction(TRUE) != OGRERR_NONE) {
        transaction_lock_.reset();
        end_file_gdb_edit();
        raise_write_failure(E_FAIL, L"Cannot start a transaction in '" + com::path_text(path_) + L"'");
    }
    if (kind_ == WorkspaceKind::GeoPackage)
        claim_write_lock();
    transaction_held_ = kind_ == WorkspaceKind::GeoPackage;
    schema_changed_in_transaction_ = false;
    ++transaction_serial_;
}

void WorkspaceCore::commit_transaction()
{
    detach_streams();
    if (transaction_ended_by_database()) {
        rollback_transaction();
        raise(E_FAIL, L"Cannot save the edits of '" + com::path_text(path_) +
                          L"': a write failed and the database discarded them (is the disk full?).");
    }
    try {
        write_held_rows();
        complete_spatial_indexes();
    } catch (const _com_error& error) {
        // Committing would keep rows that the index misses.
        rollback_transaction();
        if (folder_is_writable(folder()))
            throw;
        raise(error.Error(), unwritable_folder_text(folder()) + L". " + std::wstring(error.Description()));
    } catch (...) {
        rollback_transaction();
        throw;
    }
    if (kind_ == WorkspaceKind::FileGdb && !folder_is_writable(path_))
        discard_unsaveable_edits();
    if (kind_ == WorkspaceKind::FileGdb) {
        // A class renamed, deleted or made in the session rewrote the catalog.
        if (const std::wstring problem = catalog_problem(); !problem.empty()) {
            try {
                rollback_transaction();
            } catch (const _com_error&) {
                // The catalog's failure is the one to report.
            }
            raise(E_FAIL, L"Cannot save the edits of '" + com::path_text(path_) + L"': " + problem + L".");
        }
        write_table_headers();
        try {
            mark_file_gdb_edit_saving();
        } catch (const _com_error&) {
            rollback_transaction();
            throw;
        }
    }
    GdalErrorScope quiet;
    // What the driver writes at the end of a write (feature counts,
    // extents) joins the transaction: after it, each would be a commit of
    // its own, with the file and its journal synced each time.
    if (kind_ == WorkspaceKind::GeoPackage)
        dataset().FlushCache(false);
    transaction_held_ = false;
    const OGRErr err = dataset().CommitTransaction();
    commit_stood_ = err == OGRERR_NONE;
    renamed_in_transaction_.clear();
    catalog_free_lists_.reset();
    release_transaction_lock();
    const unsigned sync_failures = folder_sync_failures_;
    end_file_gdb_edit();
    if (err != OGRERR_NONE)
        raise_write_failure(E_FAIL, L"Cannot save the edits of '" + com::path_text(path_) + L"'");
    if (kind_ == WorkspaceKind::FileGdb) {
        check_backup_removed();
        if (folder_sync_failures_ != sync_failures)
            raise(E_FAIL, L"The edits of '" + com::path_text(path_) +
                              L"' were saved, but the geodatabase's folder could not be synced after them.");
    }
}

// The file geodatabase driver writes a table's header (its row count among
// them) only when the dataset is synced or closed, and its commit does
// neither: a workspace kept open (a layer of the map) would leave other
// programs reading an empty class, for good once the process is killed.
// Synced while the backup still exists, a kill before the commit still
// restores the earlier state.
void WorkspaceCore::write_table_headers()
{
    detach_streams();
    std::string reason;
    {
        GdalErrorScope quiet;
        dataset().FlushCache(false);
        // The driver's message, before the rollback overwrites it.
        if (CPLGetLastErrorType() >= CE_Failure)
            reason = CPLGetLastErrorMsg();
        else if (const std::wstring problem = unwritten_file_gdb_rows(); !problem.empty())
            reason = to_utf8(problem);
        else if (const std::wstring unread = file_gdb_read_back_problem(dataset(), path_, classes_written_since_sync_);
                 !unread.empty())
            reason = to_utf8(L"What was written to '" + com::path_text(path_) + L"' does not read back whole: " + unread);
        else {
            classes_written_since_sync_.clear();
            return;
        }
    }
    try {
        rollback_transaction();
    } catch (const _com_error&) {
        // The write failure below is the one to report; the interrupted
        // edit is restored at the next opening.
    }
    GdalErrorScope quiet;
    CPLError(CE_Failure, CPLE_AppDefined, "%s", reason.c_str());
    raise_write_failure(E_FAIL, L"The edits of '" + com::path_text(path_) + L"' could not be written");
}

std::wstring WorkspaceCore::unwritten_file_gdb_rows()
{
    for (const std::string& name : classes_written_since_sync_) {
        OGRLayer* layer = dataset().GetLayerByName(name.c_str());
        if (!layer)
            continue;
        if (const std::wstring problem = file_gdb_table_problem(file_gdb_table_file(dataset(), path(), name), *layer);
            !problem.empty())
            return L"What was written to '" + from_utf8(name) +
                L"' did not all reach the disk (is it full?): " + problem;
    }
    return {};
}

void WorkspaceCore::start_catalog_change()
{
    open_for_update();
    detach_streams();
    if (lock_)
        remove_empty_transaction_backup(path_);
    catalog_free_lists_.emplace(path_);
    begin_file_gdb_edit();
    GdalErrorScope quiet;
    if (dataset().StartTransaction(TRUE) != OGRERR_NONE) {
        end_file_gdb_edit();
        raise_write_failure(E_FAIL, L"Cannot start a transaction in '" + com::path_text(path_) + L"'");
    }
}

std::wstring WorkspaceCore::catalog_problem()
{
    // GDB_SystemCatalog and GDB_Items: the same files in every geodatabase.
    for (const char* table : {"a00000001.gdbtable", "a00000004.gdbtable"}) {
        if (const std::wstring problem = file_gdb_small_table_problem(path_ / table); !problem.empty())
            return L"the geodatabase's catalog did not all reach the disk (is it full?): " + problem;
    }
    return {};
}

void WorkspaceCore::check_catalog(const std::wstring& what)
{
    if (const std::wstring problem = catalog_problem(); !problem.empty())
        raise(E_FAIL, what + L": " + problem + L".");
    if (const std::wstring problem = file_gdb_catalog_free_list_problem(path_); !problem.empty())
        raise(E_FAIL, what + L": the geodatabase's catalog did not all reach the disk (is it full?): " + problem + L".");
}

void WorkspaceCore::commit_catalog_change(const std::wstring& what)
{
    detach_streams();
    try {
        mark_file_gdb_edit_saving();
    } catch (const _com_error& error) {
        rollback_catalog_change();
        raise(error.Error(), what + L": " + std::wstring(error.Description()));
    }
    catalog_free_lists_.reset();
    GdalErrorScope quiet;
    const OGRErr err = dataset().CommitTransaction();
    end_file_gdb_edit();
    if (err != OGRERR_NONE)
        raise_write_failure(E_FAIL, what);
    check_backup_removed();
}

void WorkspaceCore::rollback_catalog_change() noexcept
{
    GdalErrorScope quiet;
    try {
        discard_transaction();
        // The driver keeps in memory the names and classes the change gave,
        // whatever its files hold again.
        if (kind_ == WorkspaceKind::FileGdb)
            reopen_if_it_opens();
    } catch (const _com_error&) {
        // The backup and its record stay for the next opening.
    }
    if (catalog_free_lists_)
        catalog_free_lists_->restore();
    catalog_free_lists_.reset();
}

// The file geodatabase driver's commit removes the backup folder of the
// edit last, and says nothing when it cannot: the next edit would then fail
// on a "previous backup directory", and the next opening take the folder
// for an interrupted edit. In a folder that can no longer be written, the
// edits are discarded instead (the driver only copies over files it has).
void WorkspaceCore::discard_unsaveable_edits()
{
    const std::wstring unwritable = unwritable_folder_text(path_);
    const std::wstring edits = L"the edits of '" + com::path_text(path_) + L"'";
    try {
        rollback_transaction();
    } catch (const _com_error& error) {
        raise(E_FAIL, unwritable + L"; " + edits + L" could not be saved, nor discarded: " + error.Description());
    }
    raise(E_FAIL, unwritable + L"; " + edits + L" were not saved.");
}

void WorkspaceCore::begin_file_gdb_edit()
{
    tables_before_edit_ = file_gdb_tables(path_);
    // A backup left by an earlier edit keeps its own record; the driver
    // refuses the new transaction.
    std::error_code error;
    if (std::filesystem::exists(path_ / transaction_backup_folder, error) || error)
        return;
    try {
        edit_record_ = std::make_unique<FileGdbEditRecorder>(path_);
    } catch (const _com_error& error) {
        if (folder_is_writable(path_))
            throw;
        raise(error.Error(), unwritable_folder_text(path_) + L". " + std::wstring(error.Description()));
    }
}

void WorkspaceCore::end_file_gdb_edit() noexcept
{
    // Kept while the backup is there: the next opening reads both.
    if (edit_record_ && edit_record_->finish() && !edit_record_->removal_synced())
        ++folder_sync_failures_;
    edit_record_.reset();
}

void WorkspaceCore::note_backup(const std::vector<std::string>& tables)
{
    if (edit_record_)
        edit_record_->note_tables(tables);
}

bool WorkspaceCore::backup_cut_short() const
{
    return edit_record_ && backup_has_cut_copies(path_, edit_record_->noted());
}

void WorkspaceCore::mark_file_gdb_edit_saving()
{
    if (edit_record_)
        edit_record_->mark_saving();
}

bool WorkspaceCore::discard_transaction()
{
    if (kind_ == WorkspaceKind::FileGdb)
        return discard_file_gdb_edit();
    return dataset().RollbackTransaction() == OGRERR_NONE;
}

// The driver's rollback deletes a table's files before it reads their
// copies, and removes the backup whatever it could put back: a refused
// write, or a backup folder that would not open, loses the class. The edit
// is undone here the way the next opening undoes one a kill left: the
// backup held aside, the driver's transaction ended without a change to any
// file and the dataset closed, then each table the record proves put back
// from its copies and synced before the backup goes (a copy cut short, made
// before the driver changed that table, keeps the table as it is). What
// cannot be put back stays, with the backup and the record, for the next
// opening.
bool WorkspaceCore::discard_file_gdb_edit()
{
    const std::filesystem::path backup = path_ / transaction_backup_folder;
    const std::filesystem::path held = path_ / held_backup_folder;
    std::error_code error;
    // Nothing was written: the driver has nothing to put back.
    if (!std::filesystem::exists(backup, error) && !error) {
        const bool discarded = dataset().RollbackTransaction() == OGRERR_NONE;
        end_file_gdb_edit();
        return discarded;
    }
    {
        GdalErrorScope quiet;
        dataset().FlushCache(false);
        if (::rename(backup.c_str(), held.c_str()) != 0) {
            // A folder where no name can be removed keeps every file the
            // driver's rollback would delete, and its backup.
            if (errno == EACCES || errno == EPERM || errno == EROFS) {
                const bool discarded = dataset().RollbackTransaction() == OGRERR_NONE;
                end_file_gdb_edit();
                return discarded;
            }
            // Any closing of the dataset would be the driver's rollback: it
            // is let go unclosed, and the backup put back where it lies.
            abandon_dataset();
        } else {
            dataset().CommitTransaction();
            GDALClose(dataset_);
            dataset_ = nullptr;
        }
    }
    edit_record_.reset();
    try {
        restore_discarded_edit(path_);
    } catch (const _com_error& error) {
        reopen_dataset();
        // The reason, for the caller's failure to name.
        const std::wstring reason = std::wstring(error.Description()) +
            L" The backup stays: the next start of velkorgp or velkormap, or the next opening of the geodatabase, "
            L"puts the tables back.";
        CPLError(CE_Failure, CPLE_AppDefined, "%s", to_utf8(reason).c_str());
        return false;
    }
    remove_tables_made_since(path_, tables_before_edit_);
    reopen_dataset();
    return true;
}

// Leaked on purpose: its handle is in a transaction whose rollback would
// destroy what the backup is to put back.
void WorkspaceCore::abandon_dataset() noexcept
{
    [[maybe_unused]] GDALDataset* abandoned = std::exchange(dataset_, nullptr);
}

void WorkspaceCore::reopen_dataset()
{
    if (dataset_) {
        GdalErrorScope quiet;
        GDALClose(dataset_);
        dataset_ = nullptr;
    }
    GDALDataset* reopened = nullptr;
    {
        GdalErrorScope quiet;
        reopened = open_workspace_dataset(kind_, path_);
    }
    dataset_ = reopened;
    rebind_tables(reopened);
}

void WorkspaceCore::check_backup_removed() const
{
    const std::filesystem::path backup = path_ / transaction_backup_folder;
    std::error_code error;
    if (!std::filesystem::exists(backup, error) && !error)
        return;
    std::wstring text = L"The edits of '" + com::path_text(path_) + L"' were saved, but their backup '" +
        com::path_text(backup) + L"' could not be removed.";
    if (!folder_is_writable(path_))
        text = unwritable_folder_text(path_) + L". " + text;
    raise(E_FAIL, text);
}

// SQLite ends a transaction by itself after some failed writes (a full
// disk), while GDAL still counts it open.
bool WorkspaceCore::transaction_ended_by_database() const
{
    if (kind_ != WorkspaceKind::GeoPackage)
        return false;
    auto* db = static_cast<sqlite3*>(dataset().GetInternalHandle("SQLITE_HANDLE"));
    return db && sqlite3_get_autocommit(db) != 0;
}

void WorkspaceCore::rollback_transaction()
{
    detach_streams();
    GdalErrorScope quiet;
    // The edits are gone already; GDAL's rollback still writes its feature
    // counts first, which would then be kept on their own: a transaction
    // opened for it takes them back.
    if (transaction_ended_by_database())
        sqlite3_exec(static_cast<sqlite3*>(dataset().GetInternalHandle("SQLITE_HANDLE")), "BEGIN", nullptr, nullptr,
                     nullptr);
    const bool discarded = discard_transaction();
    // The reason, kept past the reopenings below.
    const std::string reason = discarded ? std::string() : std::string(CPLGetLastErrorMsg());
    take_back_renames();
    transaction_held_ = false;
    if (catalog_free_lists_)
        catalog_free_lists_->restore();
    catalog_free_lists_.reset();
    release_transaction_lock();
    forget_spatial_indexes();
    after_rollback();
    // The tables are read anew from the database, without the fields the
    // rollback took away; what they held was dropped with the edits first.
    if (std::exchange(schema_changed_in_transaction_, false)) {
        reopen_if_it_opens();
        after_rollback();
    }
    if (!discarded) {
        CPLErrorReset();
        if (!reason.empty())
            CPLError(CE_Failure, CPLE_AppDefined, "%s", reason.c_str());
        raise_write_failure(E_FAIL, L"Cannot discard the edits of '" + com::path_text(path_) + L"'");
    }
}

void WorkspaceCore::take_back_renames()
{
    // Also a rename that failed may have renamed the class in its memory.
    if (kind_ != WorkspaceKind::FileGdb)
        return;
    for (auto it = renamed_in_transaction_.rbegin(); it != renamed_in_transaction_.rend(); ++it) {
        const auto found = tables_.find(it->second);
        if (found == tables_.end())
            continue;
        OpenTable* table = found->second;
        tables_.erase(found);
        table->rename(it->first);
        tables_[it->first] = table;
    }
    renamed_in_transaction_.clear();
    reopen_if_it_opens();
}

void WorkspaceCore::reopen_if_it_opens()
{
    // Kept as it is while its folder is read-only: opened again now, its
    // next edit would fail once the folder is writable again. A GeoPackage
    // is a file: its folder is the one it lies in.
    if (!folder_is_writable(kind_ == WorkspaceKind::GeoPackage ? path_.parent_path() : path_))
        return;
    GDALDataset* reopened = nullptr;
    {
        GdalErrorScope quiet;
        reopened = open_workspace_dataset(kind_, path_);
    }
    // Kept as it is when it cannot be opened.
    if (!reopened)
        return;
    if (dataset_) {
        GdalErrorScope quiet;
        GDALClose(dataset_);
    }
    dataset_ = reopened;
    rebind_tables(reopened);
}

void WorkspaceCore::after_rollback()
{
    unwritten_rows_.clear();
    for (auto& [name, table] : tables_)
        table->reload_after_rollback();
}

void WorkspaceCore::defer_spatial_index(OpenTable& table)
{
    if (kind_ != WorkspaceKind::GeoPackage || !(editing_ || batch_transaction_) || !table.is_spatial())
        return;
    auto* db = static_cast<sqlite3*>(dataset().GetInternalHandle("SQLITE_HANDLE"));
    OGRLayer& layer = table.layer();
    if (auto deferred =
            DeferredSpatialIndex::begin(db, table.layer_name(), layer.GetFIDColumn(), layer.GetGeometryColumn())) {
        deferred_indexes_.push_back(std::move(deferred));
        size_page_cache();
    }
}

void WorkspaceCore::size_page_cache()
{
    auto* db = static_cast<sqlite3*>(dataset().GetInternalHandle("SQLITE_HANDLE"));
    if (!db)
        return;
    // Only the cache's size: a refusal leaves the reads and writes as they are.
    if (deferred_indexes_.empty()) {
        filling_cache_ = FillingCache::none;
        sqlite3_exec(db, cache_pragma, nullptr, nullptr, nullptr);
    } else if (filling_cache_ == FillingCache::none) {
        int spilled = 0;
        int unused = 0;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_SPILL, &spilled, &unused, 1);
        filling_cache_ = FillingCache::held;
        writes_since_spill_check_ = 0;
        sqlite3_exec(db, filling_cache_pragma, nullptr, nullptr, nullptr);
    }
}

void WorkspaceCore::check_first_spill()
{
    writes_since_spill_check_ = 0;
    auto* db = static_cast<sqlite3*>(dataset().GetInternalHandle("SQLITE_HANDLE"));
    int spilled = 0;
    int unused = 0;
    if (!db || sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_SPILL, &spilled, &unused, 0) != SQLITE_OK || spilled == 0)
        return;
    filling_cache_ = FillingCache::spilled;
    sqlite3_exec(db, spilled_filling_cache_pragma, nullptr, nullptr, nullptr);
    // Dirty pages stay in the cache whatever its size until they are
    // written; written now, the cache shrinks at once. A failure here leaves
    // them to the next spill or the commit, which report it.
    sqlite3_db_cacheflush(db);
}

void WorkspaceCore::complete_spatial_indexes()
{
    if (deferred_indexes_.empty())
        return;
    while (!deferred_indexes_.empty()) {
        deferred_indexes_.back()->complete();
        deferred_indexes_.pop_back();
    }
    size_page_cache();
}

void WorkspaceCore::forget_spatial_indexes()
{
    // The rollback put the triggers back with the empty tables.
    if (deferred_indexes_.empty())
        return;
    deferred_indexes_.clear();
    size_page_cache();
}

void WorkspaceCore::start_editing()
{
    if (kind_ == WorkspaceKind::RasterFolder)
        raise(E_FAIL, L"The workspace '" + com::path_text(path_) + L"' has no edit sessions.");
    if (editing_)
        raise(E_FAIL, L"The workspace '" + com::path_text(path_) + L"' is already being edited.");
    if (kind_ == WorkspaceKind::ShapefileFolder) {
        start_shapefile_session();
        return;
    }
    if (batch_transaction_) {
        batch_transaction_ = false;
        commit_transaction();
    }
    start_transaction();
    editing_ = true;
    operation_open_ = false;
    dirty_ = false;
}

void WorkspaceCore::stop_editing(bool save)
{
    if (!editing_)
        raise(E_FAIL, L"The workspace '" + com::path_text(path_) + L"' is not being edited.");
    if (kind_ == WorkspaceKind::ShapefileFolder) {
        stop_shapefile_session(save);
        return;
    }
    // The session ends whatever happens below, so that no failed save
    // leaves it half open.
    editing_ = false;
    if (operation_open_) {
        operation_open_ = false;
        operation_uses_savepoint_ = false;
    }
    dirty_ = false;
    if (save) {
        commit_transaction();
        sync_fresh_file();
    } else {
        rollback_transaction();
    }
}

void WorkspaceCore::start_operation()
{
    if (!editing_)
        raise(E_FAIL, L"An edit operation needs an edit session on '" + com::path_text(path_) + L"'.");
    if (operation_open_)
        raise(E_FAIL, L"An edit operation is already open on '" + com::path_text(path_) + L"'.");
    // What the session wrote before stays out of this operation's undo.
    write_held_rows();
    operation_uses_savepoint_ = false;
    if (dirty_ && kind_ != WorkspaceKind::ShapefileFolder) {
        if (kind_ == WorkspaceKind::GeoPackage) {
            // Writes pending in GDAL's caches (a deferred spatial index)
            // must reach the database before the savepoint.
            detach_streams();
            dataset().FlushCache(false);
            run_sql(std::string("SAVEPOINT ") + savepoint_name);
            operation_uses_savepoint_ = true;
        } else {
            // File geodatabases have one emulated transaction level: the
            // session's earlier edits are kept from here on.
            commit_transaction();
            start_transaction();
            dirty_ = false;
        }
    }
    operation_open_ = true;
}

void WorkspaceCore::stop_operation()
{
    if (!operation_open_)
        raise(E_FAIL, L"No edit operation is open on '" + com::path_text(path_) + L"'.");
    // A failed write leaves the operation open, to be aborted.
    write_held_rows();
    operation_open_ = false;
    if (operation_uses_savepoint_) {
        operation_uses_savepoint_ = false;
        detach_streams();
        run_sql(std::string("RELEASE ") + savepoint_name);
    }
}

void WorkspaceCore::abort_operation()
{
    if (!operation_open_)
        raise(E_FAIL, L"No edit operation is open on '" + com::path_text(path_) + L"'.");
    operation_open_ = false;
    if (operation_uses_savepoint_ && transaction_ended_by_database()) {
        // The database discarded the whole session with the operation.
        operation_uses_savepoint_ = false;
        rollback_transaction();
        dirty_ = false;
        start_transaction();
        raise(E_FAIL, L"The unsaved edits of the edit session on '" + com::path_text(path_) +
                          L"' were discarded with the operation: a write failed (is the disk full?).");
    }
    if (operation_uses_savepoint_) {
        operation_uses_savepoint_ = false;
        detach_streams();
        run_sql(std::string("ROLLBACK TO ") + savepoint_name);
        run_sql(std::string("RELEASE ") + savepoint_name);
        after_rollback();
        return;
    }
    // A shapefile session keeps what the operation wrote into its copies;
    // discarding the session drops it.
    if (kind_ == WorkspaceKind::ShapefileFolder)
        return;
    // The operation began with the session's transaction: discarding it
    // means discarding that transaction and opening a new one.
    rollback_transaction();
    dirty_ = false;
    start_transaction();
}

OGRLayer& WorkspaceCore::layer_for_table(OGRLayer& layer)
{
    if (!shapefile_session_ || !shapefile_session_->has_copy(layer.GetName()))
        return layer;
    return shapefile_session_->copy_of(layer);
}

void WorkspaceCore::prepare_write(OpenTable& table)
{
    if (!shapefile_session_ || table.deleted() || shapefile_session_->left_out(table.layer_name()) ||
        shapefile_session_->has_copy(table.layer_name()))
        return;
    table.detach_stream();
    table.write_held_rows();
    table.switch_to_copy(shapefile_session_->copy_of(table.layer()));
}

void WorkspaceCore::made_in_place(const std::string& layer_name)
{
    made_here_.insert(layer_name);
    if (shapefile_session_)
        shapefile_session_->leave_out(layer_name);
}

void WorkspaceCore::reopen_folder()
{
    if (kind_ != WorkspaceKind::ShapefileFolder || editing_)
        return;
    detach_streams();
    write_held_rows();
    sync_folder_tables();
    GDALDataset* reopened = open_workspace_dataset(kind_, path_);
    if (!reopened)
        raise_gdal(E_FAIL, L"'" + com::path_text(path_) + L"' could not be opened again");
    rebind_tables(reopened);
    GDALClose(dataset_);
    dataset_ = reopened;
    made_here_.clear();
}

void WorkspaceCore::close_folder_while(const std::function<void()>& between)
{
    if (kind_ != WorkspaceKind::ShapefileFolder || editing_ || !dataset_)
        raise(E_UNEXPECTED, L"'" + com::path_text(path_) + L"' is no shapefile folder open outside a session");
    detach_streams();
    write_held_rows();
    {
        GdalErrorScope quiet;
        GDALClose(dataset_);
        dataset_ = nullptr;
    }
    between();
    reopen_dataset();
    made_here_.clear();
    if (!dataset_)
        raise(E_FAIL, L"'" + com::path_text(path_) + L"' could not be opened again");
}

void WorkspaceCore::sync_folder_tables()
{
    GdalErrorScope quiet;
    for (auto& [name, table] : tables_)
        if (!table->deleted() && !(shapefile_session_ && shapefile_session_->has_copy(name)))
            table->layer().SyncToDisk();
}

void WorkspaceCore::DatasetCloser::operator()(GDALDataset* dataset) const
{
    GdalErrorScope quiet;
    GDALClose(dataset);
}

OGRLayer* WorkspaceCore::read_only_layer(const std::string& name)
{
    if (kind_ != WorkspaceKind::ShapefileFolder)
        return nullptr;
    if (!read_only_files_)
        read_only_files_.reset(open_read_only_dataset(kind_, path_));
    GdalErrorScope quiet;
    return read_only_files_ ? read_only_files_->GetLayerByName(name.c_str()) : nullptr;
}

void WorkspaceCore::take_dataset(GDALDataset* reopened)
{
    rebind_tables(reopened);
    {
        GdalErrorScope quiet;
        GDALClose(dataset_);
    }
    dataset_ = reopened;
}

void WorkspaceCore::rebind_tables(GDALDataset* source, bool session_copies_only)
{
    // The files read read-only are read anew as well; the earlier dataset
    // goes once no table reads it.
    OwnedDataset earlier_read_only;
    if (!session_copies_only)
        earlier_read_only = std::move(read_only_files_);
    for (auto& [name, table] : tables_) {
        if (table->deleted() || (session_copies_only && !shapefile_session_->has_copy(name)))
            continue;
        GdalErrorScope quiet;
        OGRLayer* layer = source ? source->GetLayerByName(name.c_str()) : nullptr;
        if (!layer && source && earlier_read_only)
            layer = read_only_layer(name);
        if (layer)
            table->switch_layer(*layer);
        else
            table->mark_deleted();
    }
}

std::wstring WorkspaceCore::take_back_unwritten_rows(const std::string& layer_name)
{
    if (kind_ != WorkspaceKind::FileGdb || !dataset_)
        return L"it is not a file geodatabase open here";
    // A session's own end keeps or drops its edits as a whole.
    if (in_transaction())
        return L"an edit session is open";
    const std::filesystem::path gdbtable = file_gdb_table_file(dataset(), path(), layer_name);
    if (gdbtable.empty())
        return L"its table file was not found";
    // Nothing may still be waiting to be written through the layers that go.
    try {
        detach_streams();
        write_held_rows();
    } catch (const _com_error& error) {
        return std::wstring(error.Description());
    }
    {
        GdalErrorScope quiet;
        GDALClose(dataset_);
        dataset_ = nullptr;
    }
    const std::wstring left = take_back_unrecorded_rows(gdbtable);
    reopen_dataset();
    // The others were synced at the close; their next search checks them.
    classes_written_since_sync_.erase(layer_name);
    if (!dataset_)
        return L"'" + com::path_text(path_) + L"' could not be opened again";
    return left;
}

std::filesystem::path WorkspaceCore::files_folder(const std::string& layer_name) const
{
    return shapefile_session_ ? shapefile_session_->files_folder(layer_name) : path_;
}

void WorkspaceCore::start_shapefile_session()
{
    // Saving replaces the files in the folder: refused at the start, not
    // after the edits were made.
    if (!folder_is_writable(path_))
        raise(E_FAIL, unwritable_folder_text(path_) + L". Cannot start editing '" + com::path_text(path_) + L"'.");
    // Rows written before the session reach the files, which other
    // programs read meanwhile; each table moves onto a copy of its files
    // at its first write.
    detach_streams();
    write_held_rows();
    sync_folder_tables();
    shapefile_session_ = std::make_unique<ShapefileEditCopy>(path_);
    editing_ = true;
    operation_open_ = false;
    dirty_ = false;
}

bool WorkspaceCore::session_holds(const std::wstring& dataset) const
{
    return shapefile_session_ && shapefile_session_->holds(dataset);
}

void WorkspaceCore::check_outside_session(const std::wstring& dataset, const std::wstring& what) const
{
    if (session_holds(dataset))
        raise(E_FAIL,
              what + L": it is being edited in the edit session on '" + com::path_text(path_) +
                  L"'. Save or discard the edits first.");
}

void WorkspaceCore::stop_shapefile_session(bool save)
{
    detach_streams();
    write_held_rows();
    // A failed save keeps the session and its edits: the user may try
    // again or discard them.
    if (save)
        shapefile_session_->save();
    // The folder's dataset still reads the replaced files: it is opened
    // anew, and every table reads the new files. What the tables of the
    // folder itself wrote reaches the files first.
    GDALDataset* reopened = nullptr;
    if (shapefile_session_->saved()) {
        sync_folder_tables();
        reopened = reopen_after_save();
    }
    editing_ = false;
    operation_open_ = false;
    dirty_ = false;
    // Not reopened, only the tables of the session's copies change layers.
    GDALDataset& source = reopened ? *reopened : dataset();
    rebind_tables(&source, !reopened);
    shapefile_session_.reset();
    if (reopened) {
        GDALClose(dataset_);
        dataset_ = reopened;
    }
}

GDALDataset* WorkspaceCore::reopen_after_save()
{
    GDALDataset* reopened = open_workspace_dataset(kind_, path_);
    std::wstring problem;
    if (!reopened) {
        problem = from_utf8(CPLGetLastErrorMsg());
        CPLErrorReset();
        if (problem.empty())
            problem = L"the driver gave no reason";
    } else {
        // A table left without its layer would lose what is written to it.
        for (auto& [name, table] : tables_)
            if (!table->deleted() && shapefile_session_->has_copy(name) && !reopened->GetLayerByName(name.c_str())) {
                problem = L"'" + from_utf8(name) + L"' is not found in it";
                break;
            }
        if (!problem.empty())
            GDALClose(reopened);
    }
    if (problem.empty())
        return reopened;
    // The tables keep reading and writing the session's copies, which hold
    // what was saved; the next save or discard opens the folder again.
    raise(E_FAIL,
          L"The edits were written to the files in '" + com::path_text(path_) +
              L"', but the folder could not be opened again (" + problem +
              L"). The edit session stays open; stop editing again once the folder opens.");
}

bool WorkspaceCore::begin_batch()
{
    if (kind_ != WorkspaceKind::GeoPackage || editing_)
        return false;
    if (batch_users_ == 0 && !batch_transaction_) {
        start_transaction();
        batch_transaction_ = true;
    }
    ++batch_users_;
    return true;
}

void WorkspaceCore::end_batch(bool output_complete)
{
    if (kind_ != WorkspaceKind::GeoPackage || batch_users_ == 0)
        return;
    if (--batch_users_ == 0 && batch_transaction_) {
        batch_transaction_ = false;
        commit_transaction();
        if (output_complete)
            sync_fresh_file();
    }
}

}  // namespace gdb
