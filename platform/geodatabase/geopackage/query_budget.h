#pragma once
// Where clauses come from users and documents; in a GeoPackage they run as
// SQL, where a recursive sub-query can run for ever on the window's thread.
// SQL that a where clause starts is bounded by a budget of virtual machine
// steps, by time, by the size of the values it makes, and stops when the
// caller's cancel tracker says so. SQL without a where clause (the reading
// and writing of rows) has no size bound: a stored row may be large.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/com/track_cancel.h"

struct sqlite3;

namespace gdb {

// True when the clause holds a SELECT outside its literals and quoted names.
bool has_sub_query(const std::string& where);

// The most a value (a string, a blob, a row) may hold while a where clause
// runs: a bound on what one of its functions can make.
inline constexpr int largest_value_bytes = 256 << 20;
// The most heap SQLite may take in this process, all connections together:
// a query whose values stay below the bound above can still pile them up.
inline constexpr long long sqlite_heap_bytes = 1LL << 30;

// Lets the scopes below stop the SQL this process runs on the connection,
// bounds SQLite's heap, and makes printf() fail on its bound (bound_printf).
void watch_statements(sqlite3* db);

// Tells this thread's innermost QueryBudget that a function of its SQL met
// the bound on a value's size: the statement may fail without SQLite's
// words reaching the caller.
void note_value_too_big();

// How long the SQL of one where clause may run, all its rows together:
// 30 s, or the seconds that VELKOR_QUERY_SECONDS gives.
std::chrono::milliseconds query_time_limit();

// The time a query's SQL has run so far, over the budgets of its rows.
struct QueryTime {
    std::chrono::steady_clock::duration spent{};
};

// While alive, SQL that this thread runs on a watched connection is stopped
// (the statement fails as interrupted) once it used up `steps` virtual
// machine steps, once its time is up, or once the innermost QueryCancel's
// tracker says stop.
class QueryBudget {
public:
    // Far above what a where clause over millions of rows needs for one row.
    static constexpr std::uint64_t where_clause_steps = 100'000'000;
    // A plain predicate costs a bounded amount per row, so only the steps
    // bound it; a sub-query's work has no such bound (a recursion, a cross
    // join), and a slow build may need minutes for the steps alone.
    static constexpr std::chrono::milliseconds sub_query_time{1500};

    // The budget of the SQL that `where` starts on `db`: the steps, what is
    // left of query_time_limit() after `time` (the query's earlier rows),
    // the sub-query's time when the clause holds one, and values up to
    // largest_value_bytes. An empty clause gets the steps alone.
    QueryBudget(const std::string& where, sqlite3* db, QueryTime* time = nullptr);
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
    friend void note_value_too_big();
    QueryBudget* outer_;
    std::uint64_t remaining_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    // Set when the query's whole time, not a sub-query's, ends first.
    bool deadline_is_query_time_ = false;
    QueryTime* time_ = nullptr;
    std::chrono::steady_clock::time_point started_;
    sqlite3* limited_db_ = nullptr;
    int earlier_length_limit_ = 0;
    bool exhausted_ = false;
    bool timed_out_ = false;
    bool cancelled_ = false;
    bool too_big_ = false;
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
