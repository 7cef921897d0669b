#pragma once
// The page cache a finished scan leaves behind.
struct sqlite3;

namespace gdb {

// A scan that outgrew the connection's page cache leaves it full of the
// table's last pages, which a later scan from the start would push out
// before it reaches them: they are let go now instead of being held for
// the rest of the run. A cache the scan did not fill is kept.
void let_go_of_scanned_pages(sqlite3* db);

}  // namespace gdb
