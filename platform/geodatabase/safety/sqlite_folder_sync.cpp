#include "platform/geodatabase/safety/sqlite_folder_sync.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <type_traits>
#include <utility>

namespace gdb {
namespace {

// A file of the wrapping access: SQLite's own file follows it in the same
// allocation.
struct CheckedFile {
    sqlite3_file base;
    sqlite3_io_methods methods;
    sqlite3_file* real;
    // A journal this open made, whose folder is synced at its first sync.
    const char* new_journal;
};

constexpr int real_file_offset = static_cast<int>((sizeof(CheckedFile) + 7) / 8 * 8);

sqlite3_file* real_file(sqlite3_file* file)
{
    return reinterpret_cast<CheckedFile*>(file)->real;
}

sqlite3_vfs* real_vfs(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// Calls through to SQLite's own method `Member`.
template <auto Member, typename Call>
struct FileCall;
template <auto Member, typename Result, typename... Args>
struct FileCall<Member, Result (*)(sqlite3_file*, Args...)> {
    static Result call(sqlite3_file* file, Args... args)
    {
        sqlite3_file* real = real_file(file);
        return (real->pMethods->*Member)(real, args...);
    }
};

template <auto Member, typename Call>
struct VfsCall;
template <auto Member, typename Result, typename... Args>
struct VfsCall<Member, Result (*)(sqlite3_vfs*, Args...)> {
    static Result call(sqlite3_vfs* vfs, Args... args) { return (real_vfs(vfs)->*Member)(real_vfs(vfs), args...); }
};

template <auto Member>
void pass_file_method(const sqlite3_io_methods& real, sqlite3_io_methods& wrapped)
{
    using Call = std::remove_cvref_t<decltype(real.*Member)>;
    wrapped.*Member = real.*Member ? &FileCall<Member, Call>::call : nullptr;
}

template <auto Member>
void pass_vfs_method(const sqlite3_vfs& real, sqlite3_vfs& wrapped)
{
    using Call = std::remove_cvref_t<decltype(real.*Member)>;
    wrapped.*Member = real.*Member ? &VfsCall<Member, Call>::call : nullptr;
}

// SQLite's own opening of a folder to sync, and whether this thread's sync
// of a new journal is under way: the folder is then synced here instead.
sqlite3_syscall_ptr sqlite_open_directory = nullptr;
thread_local bool folder_sync_ours = false;

int open_directory_unless_ours(const char* path, int* fd)
{
    // SQLite syncs no folder that it cannot open.
    if (folder_sync_ours)
        return SQLITE_CANTOPEN;
    return reinterpret_cast<int (*)(const char*, int*)>(sqlite_open_directory)(path, fd);
}

int sync_folder_of(const char* file)
{
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SQLITE_OK;
    // A file system that cannot sync folders says EINVAL; SQLite goes on
    // there, and so does this.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
}

int checked_sync(sqlite3_file* file, int flags)
{
    auto* checked = reinterpret_cast<CheckedFile*>(file);
    sqlite3_file* real = checked->real;
    if (!checked->new_journal)
        return real->pMethods->xSync(real, flags);
    folder_sync_ours = true;
    const int synced = real->pMethods->xSync(real, flags);
    folder_sync_ours = false;
    if (synced != SQLITE_OK)
        return synced;
    // Once, as SQLite does.
    return sync_folder_of(std::exchange(checked->new_journal, nullptr));
}

bool makes_journal(int flags)
{
    const int type = flags & 0x0FFF00;
    return (flags & SQLITE_OPEN_CREATE) &&
        (type == SQLITE_OPEN_MAIN_JOURNAL || type == SQLITE_OPEN_SUPER_JOURNAL || type == SQLITE_OPEN_WAL);
}

int checked_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags)
{
    auto* checked = reinterpret_cast<CheckedFile*>(file);
    checked->base.pMethods = nullptr;
    checked->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + real_file_offset);
    checked->real->pMethods = nullptr;
    // SQLite keeps the name until it closes the file.
    checked->new_journal = name && makes_journal(flags) ? name : nullptr;
    const int opened = real_vfs(vfs)->xOpen(real_vfs(vfs), name, checked->real, flags, out_flags);
    // A file whose methods are set is closed through them even when its
    // open failed.
    if (const sqlite3_io_methods* real = checked->real->pMethods) {
        sqlite3_io_methods& methods = checked->methods;
        methods = {};
        methods.iVersion = real->iVersion;
        pass_file_method<&sqlite3_io_methods::xClose>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xRead>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xWrite>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xTruncate>(*real, methods);
        methods.xSync = checked_sync;
        pass_file_method<&sqlite3_io_methods::xFileSize>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xLock>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xUnlock>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xCheckReservedLock>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xFileControl>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xSectorSize>(*real, methods);
        pass_file_method<&sqlite3_io_methods::xDeviceCharacteristics>(*real, methods);
        if (real->iVersion >= 2) {
            pass_file_method<&sqlite3_io_methods::xShmMap>(*real, methods);
            pass_file_method<&sqlite3_io_methods::xShmLock>(*real, methods);
            pass_file_method<&sqlite3_io_methods::xShmBarrier>(*real, methods);
            pass_file_method<&sqlite3_io_methods::xShmUnmap>(*real, methods);
        }
        if (real->iVersion >= 3) {
            pass_file_method<&sqlite3_io_methods::xFetch>(*real, methods);
            pass_file_method<&sqlite3_io_methods::xUnfetch>(*real, methods);
        }
        checked->base.pMethods = &methods;
    }
    return opened;
}

sqlite3_vfs wrapping(sqlite3_vfs* real)
{
    sqlite3_vfs vfs{};
    vfs.iVersion = real->iVersion;
    vfs.szOsFile = real_file_offset + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = "velkor-checked-folder-sync";
    vfs.pAppData = real;
    vfs.xOpen = checked_open;
    pass_vfs_method<&sqlite3_vfs::xDelete>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xAccess>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xFullPathname>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xDlOpen>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xDlError>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xDlSym>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xDlClose>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xRandomness>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xSleep>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xCurrentTime>(*real, vfs);
    pass_vfs_method<&sqlite3_vfs::xGetLastError>(*real, vfs);
    if (real->iVersion >= 2)
        pass_vfs_method<&sqlite3_vfs::xCurrentTimeInt64>(*real, vfs);
    if (real->iVersion >= 3) {
        pass_vfs_method<&sqlite3_vfs::xSetSystemCall>(*real, vfs);
        pass_vfs_method<&sqlite3_vfs::xGetSystemCall>(*real, vfs);
        pass_vfs_method<&sqlite3_vfs::xNextSystemCall>(*real, vfs);
    }
    return vfs;
}

bool register_checked_vfs()
{
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    // Only SQLite's own file access for this system lets its folder sync be
    // taken over; any other is left as it is.
    if (!real || real->iVersion < 3 || !real->xGetSystemCall || !real->xSetSystemCall)
        return false;
    sqlite_open_directory = real->xGetSystemCall(real, "openDirectory");
    if (!sqlite_open_directory)
        return false;
    static sqlite3_vfs checked = wrapping(real);
    if (real->xSetSystemCall(real, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(open_directory_unless_ours)) !=
        SQLITE_OK)
        return false;
    return sqlite3_vfs_register(&checked, 1) == SQLITE_OK;
}

}  // namespace

void check_new_journal_folder_syncs()
{
    static const bool registered = register_checked_vfs();
    (void)registered;
}

namespace {

// As the library loads, before anything opens a database: PROJ wraps the
// default file access of its first open, and finds its files' ends by the
// default of each close, so the default may not change after that.
[[maybe_unused]] const bool registered_at_load = [] {
    check_new_journal_folder_syncs();
    return true;
}();

}  // namespace

}  // namespace gdb
