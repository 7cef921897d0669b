#pragma once
// Cancelling geometry work: while a scope lives on a thread, a cancel ends the
// thread's long GEOS calls, and long loops of our own ask cancel_requested().
//
// GEOS 3.11 keeps one interrupt flag for the whole process, so raising it
// could end a call of another thread that happens to reach a check point
// first. Instead, the callback that GEOS calls at its check points, on the
// thread that does the work, asks that thread's innermost scope and, when its
// run was cancelled, throws from there, as GEOS's own interrupt does. The C
// API turns the exception into an ordinary failure; a GEOS failure on a
// thread whose scope saw a cancel is raised as E_ABORT.
//
// How soon a GEOS call ends depends on GEOS's check points: frequent in its
// noding and overlay loops, seconds apart in some steps of its validity test
// on very large shapes.
#include <chrono>
#include <functional>

namespace geometry {

class CancelScope {
public:
    // `cancelled` is asked on this thread, at most every few milliseconds.
    explicit CancelScope(std::function<bool()> cancelled);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

    // Asks `cancelled` when its last answer is old enough; true once it
    // answered true.
    bool poll();
    bool cancel_seen() const noexcept { return cancel_seen_; }

private:
    std::function<bool()> cancelled_;
    CancelScope* outer_;
    std::chrono::steady_clock::time_point next_question_;
    bool cancel_seen_ = false;
};

// The calling thread's innermost scope asked (at its pace) whether to stop;
// false without a scope.
bool cancel_requested();

// True when the calling thread's innermost scope has already seen a cancel.
bool cancel_seen();

// Raises E_ABORT saying that `work` was cancelled when cancel_requested().
void raise_if_cancelled(const wchar_t* work);

}  // namespace geometry
