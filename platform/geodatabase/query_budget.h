#pragma once
// Where clauses come from users and documents; in a GeoPackage they run as
// SQL, where a recursive sub-query can run for ever on the window's thread.
// SQL that a where clause starts is bounded by a budget of virtual machine
// steps, by time when the clause holds a sub-query, and stops when the
// caller's cancel tracker says so.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/com/track_cancel.h"

struct sqlite3;

namespace gdb {

// True when the clause holds a SELECT outside its literals and quoted names.
bool has_sub_query(const std::string& where);

// The most a value (a string, a blob, a row) may hold on a watched
// connection: far above a stored shape's size, and a bound on what one
// function of a where clause can make.
inline constexpr int largest_value_bytes = 256 << 20;
// The most heap SQLite may take in this process, all connections together:
// a query whose values stay below the bound above can still pile them up.
inline constexpr long long sqlite_heap_bytes = 1LL << 30;

// Lets the scopes below stop the SQL this process runs on the connection,
// and bounds the size of its values and SQLite's heap.
void watch_statements(sqlite3* db);

// While alive, SQL that this thread runs on a watched connection is stopped
// (the statement fails as interrupted) once it used up `steps` virtual
// machine steps, or once the innermost QueryCancel's tracker says stop.
class QueryBudget {
public:
    // Far above what a where clause over millions of rows needs for one row.
    static constexpr std::uint64_t where_clause_steps = 100'000'000;
    // A plain predicate costs a bounded amount per row, so only the steps
    // bound it; a sub-query's work has no such bound (a recursion, a cross
    // join), and a slow build may need minutes for the steps alone.
    static constexpr std::chrono::milliseconds sub_query_time{1500};

    // The budget of the SQL that `where` starts: the steps, and the time
    // when the clause holds a sub-query.
    explicit QueryBudget(const std::string& where);
    explicit QueryBudget(std::uint64_t steps = where_clause_steps,
                         std::optional<std::chrono::milliseconds> time = std::nullopt);
    ~QueryBudget();
    QueryBudget(const QueryBudget&) = delete;
    QueryBudget& operator=(const QueryBudget&) = delete;

    // Raises E_ABORT when the budget stopped the SQL, naming `where`, or when
    // the tracker did, or when the SQL failed on the bounds of a value's size
    // or of SQLite's heap.
    void raise_if_stopped(const std::string& where) const;

private:
    friend int on_sqlite_progress(void*);
    QueryBudget* outer_;
    std::uint64_t remaining_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool exhausted_ = false;
    bool cancelled_ = false;
};

// While alive, watched SQL that this thread runs under a QueryBudget also
// stops once `cancel` returns false from Continue.
class QueryCancel {
public:
    explicit QueryCancel(ITrackCancel* cancel);
    ~QueryCancel();
    QueryCancel(const QueryCancel&) = delete;
    QueryCancel& operator=(const QueryCancel&) = delete;

private:
    friend int on_sqlite_progress(void*);
    QueryCancel* outer_;
    ITrackCancelPtr cancel_;
};

}  // namespace gdb
