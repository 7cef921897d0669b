/*
 * Waits out a busy SQLite database in short sleeps up to a limit. After install, SQLite calls
 * on_busy whenever a lock is taken, and wait_once_more either sleeps and asks for another try or
 * gives up.
 */
#include "platform/geodatabase/safety/geopackage_busy_handler.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/com/path_text.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"
#include "platform/geodatabase/safety/lock_wait_notice.h"

namespace gdb {

GeoPackageBusyHandler::GeoPackageBusyHandler(std::filesystem::path geopackage, std::chrono::milliseconds limit)
    : geopackage_(std::move(geopackage)), limit_(limit)
{
}

void GeoPackageBusyHandler::install(sqlite3* db)
{
    // A connection has one busy handler: a later sqlite3_busy_timeout on db would replace this
    // one.
    sqlite3_busy_handler(db, &GeoPackageBusyHandler::on_busy, this);
}

int GeoPackageBusyHandler::on_busy(void* self, int count)
{
    return static_cast<GeoPackageBusyHandler*>(self)->wait_once_more(count) ? 1 : 0;
}

bool GeoPackageBusyHandler::wait_once_more(int count)
{
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // A count of 0 starts a new wait of a statement.
    if (count == 0 || !began_)
        began_ = now;
    const auto waited = duration_cast<milliseconds>(now - *began_);
    if (waited >= limit_)
        return false;
    // Not reset for a new wait, so later waits stay silent.
    if (!told_) {
        told_ = true;
        tell_lock_wait(L"Waiting for another program to finish writing the GeoPackage '" +
                       com::path_text(geopackage_) + L"' (up to " + busy_wait_text(limit_) + L").");
    }
    // As SQLite's own timeout: short sleeps first, then a tenth of a second.
    constexpr int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    // Count 3 sleeps 10 ms; 11 and above sleep 100 ms.
    const milliseconds step(steps[std::min<std::size_t>(static_cast<std::size_t>(count), std::size(steps) - 1)]);
    // Cut to the time left: 450 ms into a 500 ms limit, a 100 ms step sleeps 50.
    std::this_thread::sleep_for(std::min(step, limit_ - waited));
    return true;
}

}  // namespace gdb
