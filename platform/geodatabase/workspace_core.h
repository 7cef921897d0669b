#pragma once
// The state behind one open workspace: its GDAL dataset, the tables opened
// from it (so that a table opened twice is one object), and its edit
// session. The COM workspace object owns it.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/geodatabase/disk_stamp.h"
#include "platform/geodatabase/open_table.h"
#include "platform/geodatabase/safety/file_gdb_edit_record.h"
#include "platform/geodatabase/safety/file_gdb_free_lists.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_kind.h"

class GDALDataset;
class OGRLayer;
struct sqlite3;

namespace gdb {

class DeferredSpatialIndex;
class FileLock;
class FreshFileSync;
class GeoPackageBusyHandler;
class GeoPackageReadGuard;
class ShapefileEditCopy;
class WriteRecord;

class WorkspaceCore {
public:
    WorkspaceCore(WorkspaceKind kind, std::filesystem::path path, GDALDataset* dataset);
    ~WorkspaceCore();
    WorkspaceCore(const WorkspaceCore&) = delete;
    WorkspaceCore& operator=(const WorkspaceCore&) = delete;

    WorkspaceKind kind() const { return kind_; }
    const std::filesystem::path& path() const { return path_; }
    // The folder the workspace's files are made and removed in.
    std::filesystem::path folder() const;
    GDALDataset& dataset() const;
    bool has_dataset() const { return dataset_ != nullptr; }
    // A GeoPackage's SQLite connection; null for other kinds.
    sqlite3* sqlite_connection() const;
    // Held until the read-only dataset is closed, or opened for update.
    void hold_read_guard(std::unique_ptr<GeoPackageReadGuard> guard);

    // A GeoPackage or file geodatabase is opened read-only until something
    // writes into it: an edit session, a write batch, a new or changed
    // class. Then it is opened again for update, each open table reading its
    // layer there (a file geodatabase after taking its writer's lock, held
    // until its write ends: end_write). Raises when it cannot be, keeping
    // the read-only dataset.
    void open_for_update();
    // A file geodatabase written here outside an edit session, once the
    // write ended (a tool's run, its edit kept or discarded): what the
    // driver holds reaches the files and the workspace reads them read-only
    // again, letting go of the writer's lock, so that other programs read
    // and write it meanwhile. False, changing nothing, while it is edited or
    // a change of it is open, or when it cannot be read again.
    bool end_write();
    // Whether a workspace read read-only now may be opened for update.
    bool may_open_for_update() const;
    // Whether this workspace holds a GeoPackage's write lock now (a session or batch).
    bool holds_write_lock() const { return transaction_lock_ != nullptr; }

    // The COM object that owns this core.
    IWorkspace* object() const { return object_; }
    void set_object(IWorkspace* object) { object_ = object; }

    // Tables currently open, by layer name.
    OpenTable* find_table(const std::string& layer_name) const;
    void register_table(OpenTable& table);
    void unregister_table(OpenTable& table);

    // Edit sessions: transactions of geodatabases; for shapefile folders,
    // copies of the shapefiles the session uses (ShapefileEditCopy).
    bool is_being_edited() const { return editing_; }
    bool has_edits() const { return dirty_; }
    void start_editing();
    void stop_editing(bool save);
    void start_operation();
    void stop_operation();
    void abort_operation();
    // The layer a table of `layer` reads and writes: inside a shapefile
    // session, the session's copy once the session wrote to it.
    OGRLayer& layer_for_table(OGRLayer& layer);
    // Before a table writes: inside a shapefile session, the table moves
    // onto the session's copy of its files (made now, at its first write).
    void prepare_write(OpenTable& table);
    // A shapefile made now is used in place, also inside a session.
    void made_in_place(const std::string& layer_name);
    // Whether this folder's dataset made the shapefile: the driver then
    // does not know its .prj, and would rename the shapefile without it.
    bool made_here(const std::string& layer_name) const { return made_here_.count(layer_name) > 0; }
    // The driver knows the shapefile's .prj now.
    void forget_made_here(const std::string& layer_name) { made_here_.erase(layer_name); }
    // Shapefile folders outside a session: the folder's dataset is opened
    // anew, reading every shapefile from disk, and each open table reads its
    // layer there. Raises when the folder cannot be opened again; the
    // tables then keep the earlier dataset.
    void reopen_folder();
    // Shapefile folders outside a session: the folder's dataset is closed
    // (the driver writes what it holds), `between` acts on the files, and
    // the folder is opened anew, each open table reading its layer there.
    // Raises when the folder cannot be opened again.
    void close_folder_while(const std::function<void()>& between);
    // A shapefile of the folder that this process may only read: opened
    // for update, the folder's dataset refuses its files, so it is read from
    // the folder opened read-only. Null when it is not there either.
    OGRLayer* read_only_layer(const std::string& name);
    // The folder holding the files of a shapefile now.
    std::filesystem::path files_folder(const std::string& layer_name) const;
    // Raises `what` and why when a shapefile session works on a copy of the
    // dataset: renamed or deleted beside the session, the files and the
    // session's copy would no longer match.
    void check_outside_session(const std::wstring& dataset, const std::wstring& what) const;
    // Whether a shapefile session works on a copy of the dataset.
    bool session_holds(const std::wstring& dataset) const;

    // Every write goes through here: inside a session it marks the session
    // dirty; outside one, a GeoPackage write joins the open batch.
    void note_write()
    {
        dirty_ = true;
        ++write_serial_;
        if (filling_cache_ == FillingCache::held && ++writes_since_spill_check_ == spill_check_interval)
            check_first_spill();
    }

    // Counts the writes made here: 0 while the workspace is only read.
    unsigned long write_serial() const { return write_serial_; }
    // Another program may write the workspace while this one reads it. The
    // workspace's files (a folder's list, a GeoPackage, a geodatabase's
    // catalog) changed since it read them: it reads them again
    // (reread_files); true when it did.
    bool reread_if_changed();
    // Opens the dataset anew as it was opened (read-only, or a shapefile
    // folder), each open table reading its layer there. False, changing
    // nothing, while it is written here (a session, a batch, a writer's
    // lock) or another run writes a file geodatabase, or when it cannot be
    // opened again.
    bool reread_files();

    // File geodatabases: the driver rewrites a class's .spx only when the
    // dataset is synced or closed, so until then the .spx of a class
    // written since may miss rows or list them at their old place.
    void note_class_written(const std::string& layer_name);
    // What is noted of the dataset below follows it to its new name.
    void note_renamed(const std::string& from, const std::string& to);
    // A field added or deleted in the open transaction: the GeoPackage
    // driver keeps it in its description of the table after a rollback.
    void note_schema_changed();
    // Shapefile records deleted in the class: packed out when the workspace closes.
    void note_records_deleted(const std::string& layer_name) { layers_with_deleted_records_.insert(layer_name); }
    bool class_written_since_sync(const std::string& layer_name) const;
    void note_class_synced(const std::string& layer_name) { classes_written_since_sync_.erase(layer_name); }
    // File geodatabases outside a transaction, after a sync of the class
    // found rows that did not reach the disk: the dataset is closed, the
    // class's files left as they were before those rows, and the dataset
    // opened again, each open table reading its layer there. "" when taken
    // back; else why not (the dataset then stays as it is).
    std::wstring take_back_unwritten_rows(const std::string& layer_name);

    // Raises like raise_gdal; when the workspace's folder can no longer be
    // written, the error says that first.
    [[noreturn]] void raise_write_failure(HRESULT hr, const std::wstring& description) const;

    // Insert and update cursors batch their writes into one transaction
    // when no session is open (GeoPackage): begin on first write, commit
    // when the last batching cursor ends.
    // Returns true when the caller joined a batch and must end it.
    bool begin_batch();
    // `output_complete`: the batch's commit ends an output, which must then
    // be on the disk.
    void end_batch(bool output_complete = false);

    // A class or feature dataset made in a file geodatabase outside a
    // session is made in a transaction of its own: the driver then backs the
    // catalog's tables up,
    // and the rollback restores them where the commit finds them not whole
    // (the driver does not report the failed writes of a full disk).
    void start_catalog_change();
    // Raises `what` and the reason when the catalog's tables are not whole.
    void check_catalog(const std::wstring& what);
    void commit_catalog_change(const std::wstring& what);
    void rollback_catalog_change() noexcept;
    // File geodatabases inside a transaction: before the driver first
    // copies these tables (named like "a00000009"), their record is written.
    void note_backup(const std::vector<std::string>& tables);
    // Whether a copy the driver made of a table noted so was cut short (a full disk).
    bool backup_cut_short() const;

    // Counts the transactions begun (GeoPackage, sessions and batches), so a
    // table can tell whether it has been written in the current one.
    unsigned transaction_serial() const { return transaction_serial_; }
    // A session or batch is open: writes reach other readers at its end.
    bool in_transaction() const { return editing_ || batch_transaction_; }
    // File geodatabases: whether the last transaction's commit went
    // through, also when what followed it failed.
    bool last_commit_stood() const { return commit_stood_; }
    // File geodatabases: how often a sync of the folder after an edit
    // failed, so that what was to last may not.
    unsigned folder_sync_failures() const { return folder_sync_failures_; }
    // A GeoPackage class that first fills inside a transaction has its
    // spatial index built once, before anything reads it through the index
    // and before the transaction commits.
    void defer_spatial_index(OpenTable& table);
    void complete_spatial_indexes();

    // Cursors that stream a layer lose their read position at transaction
    // boundaries; they first collect the ids still to come.
    void detach_streams();

    // Rows that tables hold back (TableCore::update_attributes) reach the
    // database: before SQL the tables do not see and at the end of every
    // transaction and edit operation. Raises when a table could not write
    // them, also for a table closed since.
    void write_held_rows();
    // A table closed while its held rows could not be written.
    void note_unwritten_rows(const std::wstring& reason);

private:
    void start_shapefile_session();
    void stop_shapefile_session(bool save);
    // The folder's dataset opened anew once a save replaced its files;
    // raises, keeping the session, when it cannot be.
    GDALDataset* reopen_after_save();
    // What the tables of the folder's own files (not a session's copies)
    // hold back reaches the files, before the folder is opened anew.
    void sync_folder_tables();
    // Each open table (or, with session_copies_only, each of a session's
    // copies) reads its layer of `source` from now on; one whose layer is
    // not there, or without a source, is deleted.
    void rebind_tables(GDALDataset* source, bool session_copies_only = false);
    // The tables read `reopened`, which takes the place of the dataset, closed.
    void take_dataset(GDALDataset* reopened);
    // What the workspace does with a GeoPackage connection it reads and writes.
    void watch_connection();
    void start_transaction();
    void commit_transaction();
    void rollback_transaction();
    bool transaction_ended_by_database() const;
    // File geodatabases: "" when the catalog's tables read back whole.
    std::wstring catalog_problem();
    // What the last sync of the classes written since left out of their files.
    std::wstring unwritten_file_gdb_rows();
    void run_sql(const std::string& statement);
    void after_rollback();
    // File geodatabases: the driver's rollback puts the catalog's files
    // back but keeps in memory the names the edit gave (also by a rename
    // that failed): each table renamed in it takes its earlier name again,
    // and the dataset is opened anew.
    void take_back_renames();
    // reopen_dataset(), unless the dataset cannot be opened again.
    void reopen_if_it_opens();
    void forget_spatial_indexes();
    // A smaller page cache while new tables fill.
    void size_page_cache();
    // Once the filling tables spilled their first pages, the next spills
    // sync nothing: the cache goes down to bound the heap.
    void check_first_spill();
    [[noreturn]] void discard_unsaveable_edits();
    void write_table_headers();
    void check_backup_removed() const;
    // File geodatabases: the edit's record, begun before the driver's
    // transaction and ended with it.
    void begin_file_gdb_edit();
    void end_file_gdb_edit() noexcept;
    // Synced before the driver's commit; raises when it could not be.
    void mark_file_gdb_edit_saving();
    // The driver's rollback; in a file geodatabase the edit's tables put
    // back from their copies by our own restore (reopening the dataset).
    // False when the driver reported a failure; raises when the tables
    // could not be put back (the backup then stays for the next opening).
    bool discard_transaction();
    bool discard_file_gdb_edit();
    void abandon_dataset() noexcept;
    // The dataset closed and opened anew; each open table reads its layer there.
    void reopen_dataset();

    WorkspaceKind kind_;
    std::filesystem::path path_;
    GDALDataset* dataset_;
    unsigned long write_serial_ = 0;
    DiskStamp stamp_;
    DiskStamp current_stamp() const;
    IWorkspace* object_ = nullptr;
    std::map<std::string, OpenTable*> tables_;
    struct DatasetCloser {
        void operator()(GDALDataset* dataset) const;
    };
    using OwnedDataset = std::unique_ptr<GDALDataset, DatasetCloser>;
    // The shapefile folder opened read-only, for its files this process may
    // only read (read_only_layer).
    OwnedDataset read_only_files_;
    std::set<std::string> classes_written_since_sync_;
    // The renames of the open transaction, first to last: from, to.
    std::vector<std::pair<std::string, std::string>> renamed_in_transaction_;
    bool schema_changed_in_transaction_ = false;
    bool commit_stood_ = false;
    unsigned folder_sync_failures_ = 0;
    std::set<std::string> layers_with_deleted_records_;
    std::set<std::string> made_here_;
    std::optional<FreeListSnapshot> catalog_free_lists_;
    std::unique_ptr<FileGdbEditRecorder> edit_record_;
    // The tables of the file geodatabase when its edit began: those made
    // since go with the edit when it is discarded.
    std::set<std::string> tables_before_edit_;

    bool editing_ = false;
    bool operation_open_ = false;
    bool operation_uses_savepoint_ = false;
    bool dirty_ = false;
    int batch_users_ = 0;
    std::wstring unwritten_rows_;  // why a closed table's held rows were not written
    bool batch_transaction_ = false;
    // A GeoPackage transaction of ours is open: no statement may commit on
    // its own (after SQLite ended the transaction by itself on a failed
    // write, the driver's next statements would).
    bool transaction_held_ = false;
    unsigned transaction_serial_ = 0;
    std::vector<std::unique_ptr<DeferredSpatialIndex>> deferred_indexes_;
    enum class FillingCache { none, held, spilled };
    FillingCache filling_cache_ = FillingCache::none;
    static constexpr int spill_check_interval = 64;
    int writes_since_spill_check_ = 0;
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<GeoPackageReadGuard> read_guard_;
    // Lives as long as the workspace: every connection it opens waits through it.
    std::unique_ptr<GeoPackageBusyHandler> busy_handler_;
    bool update_refused_ = false;
    std::unique_ptr<ShapefileEditCopy> shapefile_session_;
    // GeoPackages: held from the start of a transaction until what the
    // driver writes after its end (counts, extents) is written, so that
    // writers of one file wait for each other instead of SQLite refusing one
    // at once to avoid a deadlock.
    std::unique_ptr<FileLock> transaction_lock_;
    // GeoPackages that hold no class yet: synced once, at the first save.
    std::unique_ptr<FreshFileSync> fresh_file_;
    // GeoPackages and file geodatabases opened for update: names the file
    // until it is closed, so that the next start rolls back what a kill left
    // uncommitted.
    std::unique_ptr<WriteRecord> write_record_;
    void record_geopackage_write();
    void record_file_gdb_write();
    void sync_fresh_file();
    void lock_for_transaction();
    void open_file_gdb_for_update();
    void reopen_for_update();
    void release_transaction_lock();
    void claim_write_lock();
};

}  // namespace gdb
