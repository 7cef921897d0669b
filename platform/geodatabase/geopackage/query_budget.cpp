/*
 * Stops SQL under a where clause that takes too many steps, too much time or memory, or is
 * cancelled. QueryBudget and QueryCancel objects form a stack for each thread, and the progress
 * handler asks only the innermost of each. The handler stops a statement by returning 1 and leaves
 * a flag in the budget, from which raise_if_stopped words the error. The connection must have gone
 * through watch_statements, and scopes must end on their own thread in reverse order.
 */
#include "platform/geodatabase/geopackage/query_budget.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>

#include <cpl_error.h>

#include "platform/geodatabase/geopackage/bounded_printf.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/message_excerpt.h"
#include "platform/win/seconds_setting.h"

namespace gdb {
namespace {

// Steps between two calls of the handler: few, as one step may call a
// function that runs for seconds.
constexpr int steps_per_call = 10;

thread_local QueryBudget* current_budget = nullptr;
thread_local QueryCancel* current_cancel = nullptr;

}  // namespace

int on_sqlite_progress(void*)
{
    // Without a budget nothing is bounded, and the cancel tracker is not asked either.
    QueryBudget* budget = current_budget;
    if (!budget)
        return 0;
    // A stopped budget stays stopped: further statements under it are interrupted as well.
    if (budget->exhausted_ || budget->cancelled_)
        return 1;
    // Tested before subtracting, as the unsigned count would wrap. Of 100,000,000 steps, the call
    // numbered 10,000,000 finds 10 left and stops.
    if (budget->remaining_ <= steps_per_call) {
        budget->exhausted_ = true;
        return 1;
    }
    budget->remaining_ -= steps_per_call;
    // The flag chooses the message: the query's whole time reports the limit in seconds, any other
    // deadline reports too much work.
    if (budget->deadline_ && std::chrono::steady_clock::now() > *budget->deadline_) {
        (budget->deadline_is_query_time_ ? budget->timed_out_ : budget->exhausted_) = true;
        return 1;
    }
    if (current_cancel && current_cancel->cancel_ && !current_cancel->cancel_->Continue()) {
        budget->cancelled_ = true;
        return 1;
    }
    return 0;
}

void note_value_too_big()
{
    if (QueryBudget* budget = current_budget)
        budget->too_big_ = true;
}

void watch_statements(sqlite3* db)
{
    sqlite3_progress_handler(db, steps_per_call, on_sqlite_progress, nullptr);
    bound_printf(db, note_value_too_big);
    static std::once_flag heap_bounded;
    // The heap limit holds for the whole process, so setting it once is enough.
    std::call_once(heap_bounded, [] { sqlite3_hard_heap_limit64(sqlite_heap_bytes); });
}

bool has_sub_query(const std::string& where)
{
    const auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t i = 0; i < where.size(); ++i) {
        const char c = where[i];
        // Skips literals and quoted names. A doubled quote, as in 'it''s', reads as two literals
        // side by side, so nothing inside is taken for a word.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = where.find(close, i + 1);
            if (end == std::string::npos)
                return false;
            i = end;
            continue;
        }
        // Only a whole word counts: "(select 1)" does, "selected" and "my_select" do not.
        if ((i == 0 || !is_word(where[i - 1])) && where.size() - i >= 6 &&
            (i + 6 == where.size() || !is_word(where[i + 6]))) {
            std::string word = where.substr(i, 6);
            for (char& letter : word)
                letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
            if (word == "SELECT")
                return true;
        }
    }
    return false;
}

std::chrono::milliseconds query_time_limit()
{
    return win::seconds_from_environment("VELKOR_QUERY_SECONDS", std::chrono::milliseconds(30000));
}

namespace {

std::wstring seconds_text(std::chrono::milliseconds time)
{
    // 1500 ms becomes "1.5 s" and 30000 ms "30 s".
    wchar_t text[32];
    std::swprintf(text, sizeof text / sizeof *text, L"%g s", static_cast<double>(time.count()) / 1000);
    return text;
}

}  // namespace

QueryBudget::QueryBudget(const std::string& where, sqlite3* db, QueryTime* time)
    : QueryBudget(where_clause_steps, has_sub_query(where) ? std::optional(sub_query_time) : std::nullopt)
{
    if (where.empty())
        return;
    time_ = time;
    started_ = std::chrono::steady_clock::now();
    const auto spent = time ? time->spent : std::chrono::steady_clock::duration{};
    // The earlier deadline wins. With a limit of 30 s and 29 s spent, the 1 s left comes before a
    // sub-query's 1.5 s; with 10 s spent, the sub-query's time stays. Once the limit is overspent,
    // the deadline is already past.
    const auto query_deadline = started_ + (query_time_limit() - spent);
    if (!deadline_ || query_deadline < *deadline_) {
        deadline_ = query_deadline;
        deadline_is_query_time_ = true;
    }
    if (db) {
        limited_db_ = db;
        // Setting the limit returns the one before it, which the destructor puts back.
        earlier_length_limit_ = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, largest_value_bytes);
    }
}

// Work done under an inner budget is not taken from the outer one's steps.
QueryBudget::QueryBudget(std::uint64_t steps, std::optional<std::chrono::milliseconds> time)
    : outer_(current_budget), remaining_(steps)
{
    if (time)
        deadline_ = std::chrono::steady_clock::now() + *time;
    current_budget = this;
}

QueryBudget::~QueryBudget()
{
    if (limited_db_)
        sqlite3_limit(limited_db_, SQLITE_LIMIT_LENGTH, earlier_length_limit_);
    // Adds the wall time of this scope, so that the query's next budget starts with less.
    if (time_)
        time_->spent += std::chrono::steady_clock::now() - started_;
    current_budget = outer_;
}

void QueryBudget::raise_if_stopped(const std::string& where) const
{
    if (cancelled_)
        raise(E_ABORT, L"The query \"" + message_excerpt(where) + L"\" was cancelled.");
    // A clause of constant parts runs them once, before the handler is first
    // asked: its time counts all the same.
    const bool past_deadline =
        deadline_is_query_time_ && deadline_ && std::chrono::steady_clock::now() > *deadline_;
    if (timed_out_ || past_deadline)
        raise(E_ABORT, L"The query \"" + message_excerpt(where) + L"\" ran longer than the " +
                  seconds_text(query_time_limit()) + L" a where clause may run, and was stopped.");
    if (exhausted_)
        raise(E_ABORT, L"The query \"" + message_excerpt(where) +
                  L"\" needs more work than a where clause may do, and was stopped.");
    // SQLite fails such a statement at once, without asking the handler;
    // the driver passes its words on.
    const char* reason = CPLGetLastErrorMsg();
    // An empty clause set no bound on sizes, so its errors are left to the caller.
    if (where.empty() || !reason)
        return;
    if (too_big_ || std::strstr(reason, sqlite3_errstr(SQLITE_TOOBIG)))
        raise(E_ABORT, L"The query \"" + message_excerpt(where) + L"\" makes or reads a value larger than the " +
                  std::to_wstring(largest_value_bytes >> 20) +
                  L" MiB a where clause may handle (a row this large is read without a where clause), and was "
                  L"stopped.");
    if (std::strstr(reason, sqlite3_errstr(SQLITE_NOMEM)))
        raise(E_ABORT, L"The query \"" + message_excerpt(where) + L"\" needs more memory than the " +
                  std::to_wstring(sqlite_heap_bytes >> 30) + L" GiB that SQLite may use in this program, and was stopped.");
}

// A null tracker hides the outer one, so nothing is asked while this scope lives.
QueryCancel::QueryCancel(ITrackCancel* cancel) : outer_(current_cancel), cancel_(cancel)
{
    current_cancel = this;
}

QueryCancel::~QueryCancel()
{
    current_cancel = outer_;
}

}  // namespace gdb
