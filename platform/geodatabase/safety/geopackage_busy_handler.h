#pragma once
// SQLite's wait for a GeoPackage another program is writing, told once when
// it begins: a run that would otherwise sit silent for seconds says what it
// waits for, as the geodatabase lock's wait does.
#include <chrono>
#include <filesystem>
#include <optional>

struct sqlite3;

namespace gdb {

class GeoPackageBusyHandler {
public:
    GeoPackageBusyHandler(std::filesystem::path geopackage, std::chrono::milliseconds limit);
    GeoPackageBusyHandler(const GeoPackageBusyHandler&) = delete;
    GeoPackageBusyHandler& operator=(const GeoPackageBusyHandler&) = delete;

    // Takes the place of the connection's busy timeout; the object must
    // outlive the connection.
    void install(sqlite3* db);

private:
    static int on_busy(void* self, int count);
    bool wait_once_more(int count);

    std::filesystem::path geopackage_;
    std::chrono::milliseconds limit_;
    std::optional<std::chrono::steady_clock::time_point> began_;
    bool told_ = false;
};

}  // namespace gdb
