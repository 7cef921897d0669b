#include "platform/geodatabase/file_gdb_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <set>
#include <thread>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// The driver's table files: "a" and eight hexadecimal digits.
bool is_table_file(const fs::path& file)
{
    const std::string stem = file.stem().string();
    if (stem.size() != 9 || stem[0] != 'a')
        return false;
    for (std::size_t i = 1; i < stem.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(stem[i])))
            return false;
    return true;
}

}  // namespace

FileLock::FileLock(const fs::path& path, std::chrono::milliseconds timeout, const std::wstring& what)
{
    descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0)
        raise(E_FAIL, L"Cannot open '" + com::path_text(path) + L"' to lock it.");
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(descriptor_);
            raise(E_FAIL, L"Cannot lock '" + com::path_text(path) + L"'.");
        }
        if (std::chrono::steady_clock::now() >= give_up) {
            close(descriptor_);
            raise(STG_E_LOCKVIOLATION,
                  what + L" is in use by another run; it was still in use after " +
                      std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) +
                      L" seconds. Try again when that run has finished.");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileLock::~FileLock()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

std::wstring recover_interrupted_transaction(const fs::path& gdb)
{
    const fs::path backup = gdb / transaction_backup_folder;
    std::error_code error;
    if (!fs::is_directory(backup, error))
        return {};
    // The driver copies the system tables and each table before its first
    // change; files a table gained since (a new spatial index) have no copy.
    std::set<fs::path> saved;
    std::set<std::string> saved_tables;
    for (const auto& entry : fs::directory_iterator(backup, error))
        if (entry.is_regular_file()) {
            saved.insert(entry.path().filename());
            saved_tables.insert(entry.path().stem().string());
        }
    const std::wstring where = L"The file geodatabase '" + com::path_text(gdb) + L"' ";
    if (saved.empty()) {
        fs::remove_all(backup, error);
        if (error)
            raise(E_FAIL,
                  where + L"holds the empty backup folder '" + com::path_text(backup) +
                      L"' of an earlier edit, which could not be removed: " + from_utf8(error.message()));
        return {};
    }
    const std::wstring failed = where + L"holds the backup of an edit that was interrupted, and ";
    for (const auto& entry : fs::directory_iterator(gdb, error)) {
        const fs::path file = entry.path();
        if (entry.is_regular_file() && is_table_file(file) && saved_tables.count(file.stem().string()) &&
            !saved.count(file.filename()) && !fs::remove(file, error))
            raise(E_FAIL,
                  failed + L"'" + com::path_text(file) + L"' could not be removed: " + from_utf8(error.message()));
    }
    for (const auto& name : saved) {
        fs::copy_file(backup / name, gdb / name, fs::copy_options::overwrite_existing, error);
        if (error)
            raise(E_FAIL,
                  failed + L"'" + com::path_text(name) + L"' could not be restored from '" + com::path_text(backup) +
                      L"': " + from_utf8(error.message()));
    }
    fs::remove_all(backup, error);
    if (error)
        raise(E_FAIL, failed + L"the backup could not be removed: " + from_utf8(error.message()));
    return where +
        L"held the backup of an edit that was interrupted; the tables that edit changed were restored "
        L"to their state from before it.";
}

bool remove_empty_transaction_backup(const fs::path& gdb)
{
    const fs::path backup = gdb / transaction_backup_folder;
    std::error_code error;
    return fs::is_directory(backup, error) && fs::is_empty(backup, error) && fs::remove(backup, error);
}

}  // namespace gdb
