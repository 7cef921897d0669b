// A writer of another program that leaves a GeoPackage's -wal and -shm
// behind: it writes in WAL mode without checkpoints, says "ready" and waits
// to be killed.
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velkor_wal_writer FILE\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const char* const writes = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                               "CREATE TABLE other_programs_notes(note TEXT); "
                               "INSERT INTO other_programs_notes VALUES ('written, never checkpointed');";
    if (sqlite3_exec(db, writes, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
