#include "platform/geodatabase/workspace_open.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <system_error>

#include <gdal_priv.h>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/folder_access.h"
#include "platform/geodatabase/gdal_drivers.h"
#include "platform/geodatabase/open_file_limit.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"
#include "platform/geodatabase/safety/lock_wait_notice.h"
#include "platform/geodatabase/safety/geopackage_lock_probe.h"
#include "platform/geodatabase/safety/geopackage_run_lock.h"
#include "platform/geodatabase/safety/geopackage_read_guard.h"
#include "platform/geodatabase/safety/workspace_lock_waits.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_dataset.h"
#include "platform/geodatabase/workspace_identity.h"
#include "platform/geodatabase/workspace_object.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// The workspaces open in this process, by circle and path. Entries are
// borrowed: a workspace removes itself when its last reference goes. Never
// destroyed, so that a workspace released by another static's destructor at
// exit still finds it.
using WorkspaceKey = std::pair<open_circle, fs::path>;
std::map<WorkspaceKey, IWorkspace*>& open_workspaces()
{
    static auto* workspaces = new std::map<WorkspaceKey, IWorkspace*>();
    return *workspaces;
}

// The catalog's previews open workspaces away from the window's thread.
std::mutex& open_workspaces_mutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

// One open of a workspace at a time: two threads opening the same file
// geodatabase at once would each miss the other's workspace, and the
// second would wait out the lock the first one holds. Other workspaces
// open meanwhile.
std::shared_ptr<std::mutex> opening_mutex(const fs::path& path)
{
    static auto* opening = new std::map<fs::path, std::weak_ptr<std::mutex>>();
    const fs::path key = workspace_identity(path);
    const std::lock_guard lock(open_workspaces_mutex());
    std::erase_if(*opening, [](const auto& entry) { return entry.second.expired(); });
    std::shared_ptr<std::mutex> mutex = (*opening)[key].lock();
    if (!mutex) {
        mutex = std::make_shared<std::mutex>();
        (*opening)[key] = mutex;
    }
    return mutex;
}

bool has_extension(const fs::path& path, const char* extension)
{
    return iequals(com::path_text(path.extension()), from_utf8(extension));
}

bool shape_of_kind(WorkspaceKind kind, const fs::path& path)
{
    switch (kind) {
    case WorkspaceKind::FileGdb: return fs::is_directory(path) && has_extension(path, ".gdb");
    case WorkspaceKind::GeoPackage: return fs::is_regular_file(path) && has_extension(path, ".gpkg");
    case WorkspaceKind::ShapefileFolder:
    case WorkspaceKind::RasterFolder: return fs::is_directory(path);
    }
    return false;
}

// The circle of this thread's opens: its OwnWorkspaceOpens's, else the
// process's.
thread_local open_circle thread_circle = process_circle;
std::atomic<open_circle> next_circle{process_circle + 1};

// Whether the driver reads the made workspace back.
bool opens_as(WorkspaceKind kind, const fs::path& path)
{
    const char* drivers[] = {workspace_driver_name(kind), nullptr};
    // Read-only, the driver refuses a GeoPackage without tables of data.
    GDALDatasetH dataset =
        GDALOpenEx(path.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers, nullptr, nullptr);
    if (dataset)
        GDALClose(dataset);
    return dataset != nullptr;
}

// The end of a driver's message: SQLite's failures quote the whole
// statement before their cause.
std::wstring write_failure_cause(const std::string& message)
{
    const std::string marker = ") failed: ";
    const auto at = message.rfind(marker);
    return from_utf8(at == std::string::npos ? message : message.substr(at + marker.size()));
}

// The driver could not open the workspace: out of descriptors, any file
// fails to open, whatever it holds.
[[noreturn]] void raise_not_opened(const std::wstring& text, WorkspaceKind kind)
{
    const std::string reason = CPLGetLastErrorMsg();
    CPLErrorReset();
    if (const auto limit = open_file_limit_reached())
        raise(E_FAIL, L"Cannot open '" + text + L"': " + *limit + L".");
    raise(E_INVALIDARG,
          L"'" + text + L"' is not " + workspace_kind_text(kind) + (reason.empty() ? L"." : L": " + from_utf8(reason)));
}

}  // namespace

std::wstring normalized_path(const std::wstring& path)
{
    std::wstring text = path;
    for (auto& c : text)
        if (c == L'\\')
            c = L'/';
    while (text.size() > 1 && text.back() == L'/')
        text.pop_back();
    return text;
}

IWorkspacePtr find_open_workspace(const fs::path& path, open_circle circle)
{
    const WorkspaceKey key{circle, workspace_identity(path)};
    const std::lock_guard lock(open_workspaces_mutex());
    auto& open = open_workspaces();
    auto it = open.find(key);
    // The entry outlives the last reference until the destructor takes it
    // out, which waits for this lock meanwhile.
    return it == open.end() ? nullptr : reference_unless_gone(it->second);
}

bool is_shared_open(const std::wstring& path)
{
    return find_open_workspace(fs::absolute(com::to_path(normalized_path(path))).lexically_normal()) != nullptr;
}

void reread_shared_workspace(const std::wstring& path)
{
    const IWorkspacePtr open =
        find_open_workspace(fs::absolute(com::to_path(normalized_path(path))).lexically_normal());
    if (WorkspaceCore* core = workspace_core_of(open.get()))
        core->reread_files();
}

void end_finished_writes()
{
    std::vector<IWorkspacePtr> shared;
    {
        const std::lock_guard lock(open_workspaces_mutex());
        for (const auto& [key, workspace] : open_workspaces())
            if (key.first == process_circle)
                if (IWorkspacePtr open = reference_unless_gone(workspace))
                    shared.push_back(std::move(open));
    }
    for (const IWorkspacePtr& workspace : shared) {
        try {
            if (WorkspaceCore* core = workspace_core_of(workspace.get()))
                core->end_write();
        } catch (const _com_error&) {
            // Kept for update: its next write or its close lets it go.
        }
    }
}

void register_open_workspace(const fs::path& path, IWorkspace* workspace, open_circle circle)
{
    const WorkspaceKey key{circle, workspace_identity(path)};
    const std::lock_guard lock(open_workspaces_mutex());
    open_workspaces()[key] = workspace;
}

void unregister_open_workspace(const fs::path& path, IWorkspace* workspace, open_circle circle)
{
    const WorkspaceKey key{circle, workspace_identity(path)};
    const std::lock_guard lock(open_workspaces_mutex());
    auto& open = open_workspaces();
    auto it = open.find(key);
    if (it != open.end() && it->second == workspace)
        open.erase(it);
}

std::wstring workspace_kind_text(WorkspaceKind kind)
{
    switch (kind) {
    case WorkspaceKind::FileGdb: return L"a file geodatabase";
    case WorkspaceKind::GeoPackage: return L"a personal geodatabase (GeoPackage)";
    case WorkspaceKind::ShapefileFolder: return L"a shapefile folder";
    case WorkspaceKind::RasterFolder: break;
    }
    return L"a raster folder";
}

bool is_workspace_at(WorkspaceKind kind, const std::wstring& path)
{
    const fs::path where = com::to_path(normalized_path(path));
    std::error_code ec;
    if (!shape_of_kind(kind, where))
        return false;
    if (kind == WorkspaceKind::ShapefileFolder || kind == WorkspaceKind::RasterFolder)
        return true;
    // The driver takes any folder named *.gdb for one; only a folder with
    // the system catalog table is a file geodatabase.
    if (kind == WorkspaceKind::FileGdb && !fs::is_regular_file(where / "a00000001.gdbtable", ec))
        return false;
    register_gdal_drivers();
    const char* drivers[] = {workspace_driver_name(kind), nullptr};
    GdalErrorScope quiet;
    return GDALIdentifyDriverEx(where.string().c_str(), GDAL_OF_VECTOR, drivers, nullptr) != nullptr;
}

IWorkspacePtr open_workspace(IWorkspaceFactory& factory, WorkspaceKind kind, const std::wstring& path)
{
    const std::wstring text = normalized_path(path);
    if (text.empty())
        raise(E_INVALIDARG, L"No workspace path was given.");
    const fs::path where = fs::absolute(com::to_path(text)).lexically_normal();
    std::error_code ec;
    if (!fs::exists(where, ec))
        raise(STG_E_FILENOTFOUND, L"The workspace '" + text + L"' does not exist.");
    if (!shape_of_kind(kind, where))
        raise(E_INVALIDARG, L"'" + text + L"' is not " + workspace_kind_text(kind) + L".");
    const std::shared_ptr<std::mutex> one_open = opening_mutex(where);
    const std::lock_guard one_open_lock(*one_open);
    const open_circle circle = thread_circle;
    const bool own = circle != process_circle;
    const IWorkspacePtr open = find_open_workspace(where);
    if (open && !own)
        return open;
    // Every layer of a document drawn in a batch run opens its data: one
    // dataset each would hold the same files open a thousand times.
    if (own)
        if (IWorkspacePtr ours = find_open_workspace(where, circle))
            return ours;
    const auto special = special_data_file(kind, where);
    if (special && kind == WorkspaceKind::FileGdb)
        raise(E_INVALIDARG,
              L"The workspace '" + text + L"' cannot be opened: '" + com::path_text(special->filename()) +
                  L"' is not a regular file.");
    std::unique_ptr<FileLock> reading;
    // Held by this process's shared workspace, the lock would only keep an
    // own open waiting on itself.
    if (kind == WorkspaceKind::FileGdb && !(own && open))
        reading = lock_file_gdb_for_reading(where);
    if (kind == WorkspaceKind::GeoPackage &&
        geopackage_lock_reason(where, geopackage_access::read, workspace_lock_wait(where, geopackage_write_timeout))) {
        note_workspace_lock_outlasted(where);
        raise(STG_E_LOCKVIOLATION, geopackage_locked_text(text));
    }
    // A GeoPackage is read read-only until something writes into it
    // (WorkspaceCore::open_for_update).
    GDALDataset* dataset = nullptr;
    std::unique_ptr<GeoPackageReadGuard> read_guard;
    if (kind == WorkspaceKind::GeoPackage) {
        try {
            read_guard = GeoPackageReadGuard::open(where);
        } catch (const std::runtime_error& failure) {
            raise(E_FAIL, L"The GeoPackage " + from_utf8(failure.what()));
        }
        const bool copy = read_guard && read_guard->file() != where;
        dataset = open_read_only_dataset(kind, copy ? read_guard->file() : where);
        // Opened for update, the file itself would be recovered.
        if (!dataset && copy)
            raise(E_INVALIDARG, L"'" + text + L"' is not " + workspace_kind_text(kind) + L".");
        if (!dataset)
            read_guard.reset();
    }
    // A file geodatabase is read read-only until something writes into it.
    if (kind == WorkspaceKind::FileGdb) {
        dataset = open_read_only_dataset(kind, where);
        if (!dataset)
            raise_not_opened(text, kind);
    }
    // The driver writes to a GeoPackage while it opens it for update (one
    // without classes opens no other way); that write waits for another
    // run's transaction like any other.
    std::unique_ptr<FileLock> opening;
    if (!dataset && kind == WorkspaceKind::GeoPackage && !own && sqlite_database_file(where))
        opening = lock_geopackage(where, geopackage_write_timeout, L"The GeoPackage '" + text + L"'");
    if (!dataset && kind != WorkspaceKind::RasterFolder) {
        const bool hide_special_files = special.has_value();
        dataset = open_dataset_of(kind, where, hide_special_files, own);
        // A GeoPackage is locked only while another writer commits. The wait
        // is bounded by the clock: each failed open may itself wait a while.
        const auto give_up = std::chrono::steady_clock::now() + geopackage_busy_wait();
        bool told = false;
        while (!dataset && kind == WorkspaceKind::GeoPackage && mentions_lock(CPLGetLastErrorMsg()) &&
               std::chrono::steady_clock::now() < give_up) {
            if (!told) {
                tell_lock_wait(L"Waiting for another program to finish writing the GeoPackage '" + text +
                               L"' (up to " + busy_wait_text(geopackage_busy_wait()) + L").");
                told = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            dataset = open_dataset_of(kind, where, hide_special_files, own);
        }
        if (!dataset) {
            if (mentions_lock(CPLGetLastErrorMsg())) {
                CPLErrorReset();
                raise(STG_E_LOCKVIOLATION, L"The workspace '" + text + L"' is locked by another program.");
            }
            raise_not_opened(text, kind);
        }
    }
    auto core = std::make_unique<WorkspaceCore>(kind, where, dataset);
    core->hold_read_guard(std::move(read_guard));
    return new_workspace_object(std::move(core), &factory, circle);
}

OwnWorkspaceOpens::OwnWorkspaceOpens() : outer_(thread_circle)
{
    thread_circle = next_circle++;
}

OwnWorkspaceOpens::~OwnWorkspaceOpens()
{
    thread_circle = outer_;
}

std::wstring create_workspace_at(WorkspaceKind kind, const std::wstring& parent, const std::wstring& name)
{
    const std::wstring folder = normalized_path(parent);
    if (name.empty())
        raise(E_INVALIDARG, L"No workspace name was given.");
    if (name.find(L'/') != std::wstring::npos || name.find(L'\\') != std::wstring::npos || name == L"." ||
        name == L"..")
        raise(E_INVALIDARG, L"The workspace name '" + name + L"' is not a plain name.");
    fs::path target =
        fs::absolute(com::to_path(folder.empty() ? L"." : folder)).lexically_normal() / com::to_path(name);
    if (kind == WorkspaceKind::FileGdb && !has_extension(target, ".gdb"))
        target += ".gdb";
    if (kind == WorkspaceKind::GeoPackage && !has_extension(target, ".gpkg"))
        target += ".gpkg";
    std::error_code ec;
    if (!fs::is_directory(target.parent_path(), ec))
        raise(STG_E_FILENOTFOUND, L"The folder '" + com::path_text(target.parent_path()) + L"' does not exist.");
    if (fs::exists(target, ec))
        raise(E_INVALIDARG, L"'" + com::path_text(target) + L"' already exists.");
    // The driver's failure there reads like a full disk.
    if (!folder_is_writable(target.parent_path()))
        raise(E_ACCESSDENIED, cannot_write_text(target.parent_path()));
    if (kind == WorkspaceKind::ShapefileFolder || kind == WorkspaceKind::RasterFolder) {
        if (!fs::create_directory(target, ec))
            raise(E_FAIL, L"Cannot create the folder '" + com::path_text(target) + L"': " + from_utf8(ec.message()));
        return com::path_text(target);
    }
    register_gdal_drivers();
    GdalErrorScope quiet;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(workspace_driver_name(kind));
    if (!driver)
        raise(E_FAIL, L"The GDAL driver for " + workspace_kind_text(kind) + L" is missing.");
    const std::wstring what = L"Cannot create " + workspace_kind_text(kind) + L" '" + com::path_text(target) + L"'";
    GDALDataset* dataset = driver->Create(target.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (dataset)
        GDALClose(dataset);
    // The driver may report a made file whose writes failed (a full disk):
    // it would later read as no workspace at all, hiding the cause.
    const bool write_failed = !dataset || CPLGetLastErrorType() >= CE_Failure;
    const std::wstring cause = write_failed ? write_failure_cause(CPLGetLastErrorMsg()) : std::wstring();
    if (write_failed || !opens_as(kind, target)) {
        CPLErrorReset();
        fs::remove_all(target, ec);
        raise(E_FAIL,
              what + L": it could not be written whole (is the disk full?)" + (cause.empty() ? L"." : L": " + cause));
    }
    return com::path_text(target);
}

}  // namespace gdb
