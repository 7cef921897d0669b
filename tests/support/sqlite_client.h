#pragma once
// Another program opening a GeoPackage through SQLite, as sqlite3 or a
// script would: it opens the file, reads or writes, and closes it.
#include <filesystem>
#include <string>

namespace velkor::test {

// Runs the other program on `gpkg`: the statements, or a read of the
// schema when there are none. Returns "ok", or SQLite's reason why the
// statements failed.
std::string run_sqlite_client(const std::filesystem::path& gpkg, const std::string& statements = "");

}  // namespace velkor::test
