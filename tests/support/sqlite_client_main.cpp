// Another program on a GeoPackage, through SQLite alone, as the sqlite3
// shell: it opens the file for reading and writing, runs the statements it
// is given (none: it reads the schema), closes the file and ends; the last
// connection to close folds the log into the file and deletes it. Busy is not waited for: a write that another connection's
// lock keeps out fails at once. Prints "ok" or SQLite's reason.
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: velkor_sqlite_client FILE [STATEMENTS]\n");
        return 2;
    }
    const bool reads = argc == 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::printf("%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    const int status =
        sqlite3_exec(db, reads ? "SELECT count(*) FROM sqlite_master" : argv[2], nullptr, nullptr, nullptr);
    std::printf("%s\n", status == SQLITE_OK ? "ok" : sqlite3_errmsg(db));
    sqlite3_close(db);
    return status == SQLITE_OK ? 0 : 1;
}
