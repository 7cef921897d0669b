#include "platform/geodatabase/safety/geopackage_read_guard.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <system_error>

#include "platform/geodatabase/geopackage/read_only_uri.h"
#include "platform/win/temp_files.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

fs::path beside(const fs::path& gpkg, const char* suffix)
{
    return fs::path(gpkg.string() + suffix);
}

// Why a read-only connection cannot read the file as it lies without
// losing committed rows: it would have to fold a -wal without its -shm into
// the file. Empty when it can.
std::string recovery_needed(const fs::path& gpkg)
{
    std::error_code error;
    if (fs::exists(beside(gpkg, "-wal"), error) && !fs::exists(beside(gpkg, "-shm"), error))
        return "its -wal has no -shm";
    // A rollback journal left by a writer that died is rolled back in the
    // file itself, as its next writer would: what it holds was never
    // committed, and a run that goes on to write must find the file whole.
    return {};
}

// The file, its -wal and its journal copied into a new private folder and
// recovered there: the log folded in, the journal rolled back. Returns the
// copy; throws std::runtime_error saying why it could not be made.
fs::path recovered_copy(const fs::path& gpkg, const fs::path& folder, const std::string& why)
{
    const fs::path copy = folder / gpkg.filename();
    const auto fail = [&](const std::string& reason) {
        return std::runtime_error("'" + gpkg.string() + "' cannot be read unchanged (" + why + "): " + reason);
    };
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path from = beside(gpkg, suffix);
        if ((*suffix && !fs::exists(from, error)) || fs::copy_file(from, beside(copy, suffix), error) || !error)
            continue;
        throw fail("no private copy could be made: " + error.message());
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK ||
        // The first read rolls a journal back or folds the log in.
        sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode = DELETE", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        throw fail(db ? sqlite3_errmsg(db.get()) : "out of memory");
    return copy;
}

}  // namespace

std::unique_ptr<GeoPackageReadGuard> GeoPackageReadGuard::open(const std::filesystem::path& gpkg)
{
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(read_only_sqlite_uri(gpkg).c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // A read maps the -shm, which the process's later connections share.
    if (opened == SQLITE_OK &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return std::unique_ptr<GeoPackageReadGuard>(new GeoPackageReadGuard(db, gpkg, {}));
    }
    sqlite3_close(db);
    // A journal that a live writer holds reads as it is; only a journal or
    // log left by a writer that died fails the read above.
    const std::string why = recovery_needed(gpkg);
    if (why.empty())
        return nullptr;
    fs::path folder;
    try {
        folder = win::create_unique_folder(win::user_temp_directory(), L"gpkg-read-");
    } catch (const std::system_error& failure) {
        throw std::runtime_error("'" + gpkg.string() + "' cannot be read unchanged (" + why +
                                 "): no private copy could be made: " + failure.what());
    }
    // Owned from here, so that a failed copy goes too.
    std::unique_ptr<GeoPackageReadGuard> guard(new GeoPackageReadGuard(nullptr, gpkg, folder));
    guard->file_ = recovered_copy(gpkg, folder, why);
    return guard;
}

GeoPackageReadGuard::~GeoPackageReadGuard()
{
    sqlite3_close(db_);
    if (!copy_folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(copy_folder_, ignored);
    }
}

}  // namespace gdb
