#pragma once
// SQLite's printf() and format() give NULL, without a word, for a text
// longer than the connection's bound on values: a where clause then matches
// nothing and a layer draws empty. On a connection given to bound_printf
// they fail such a call as too big instead, as every other function does.
struct sqlite3;

namespace gdb {

// `too_big` is told of each call failed so, before the statement fails.
void bound_printf(sqlite3* db, void (*too_big)());

}  // namespace gdb
