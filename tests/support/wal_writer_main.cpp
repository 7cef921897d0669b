// A writer of another program that leaves a GeoPackage's -wal and -shm
// behind: it writes in WAL mode without checkpoints, says "ready" and waits
// to be killed. Given "journal", it leaves a rollback journal instead: its
// unfinished transaction has already spilled pages into the file.
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool journal = argc == 3 && std::strcmp(argv[2], "journal") == 0;
    if (argc != 2 && !journal) {
        std::fprintf(stderr, "usage: velkor_wal_writer FILE [journal]\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const char* const writes = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                               "CREATE TABLE other_programs_notes(note TEXT); "
                               "INSERT INTO other_programs_notes VALUES ('written, never checkpointed');";
    const char* const unfinished = "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2; BEGIN; "
                                   "CREATE TABLE other_programs_notes(note TEXT); "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                   "INSERT INTO other_programs_notes SELECT 'never committed ' || i FROM n;";
    if (sqlite3_exec(db, journal ? unfinished : writes, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
