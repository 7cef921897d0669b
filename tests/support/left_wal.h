#pragma once
// A GeoPackage as another writer leaves it when it is killed: its last
// writes only in the -wal, beside the -shm, or half written into the file
// with the rollback journal that undoes them.
#include <filesystem>
#include <map>
#include <string>

namespace velkor::test {

// Runs a writer process on the file and kills it (SIGKILL) once it wrote.
// Throws std::runtime_error when the writer fails.
void leave_wal_frames(const std::filesystem::path& gpkg);

// Runs a writer process that starts a transaction in rollback-journal mode
// and kills it once the transaction has written into the file: the -journal
// it leaves must be rolled back before the file is read.
void leave_rollback_journal(const std::filesystem::path& gpkg);

// The length and a hash of the bytes of the file and of its -wal, -shm and
// -journal, by file name; a missing file has no entry.
std::map<std::string, std::string> geopackage_files(const std::filesystem::path& gpkg);

}  // namespace velkor::test
