#pragma once
// Cancelling geometry work: while a scope lives on a thread, a cancel ends the
// thread's long GEOS calls, and long loops of our own ask cancel_requested().
//
// GEOS 3.11 keeps one interrupt flag for the whole process and, at check
// points of its own, calls a registered callback and then tests the flag, on
// the thread that does the work. Our callback asks only the calling thread's
// innermost scope, and raises the flag only when that scope's run was
// cancelled, right before the same check consumes it; a thread without a
// cancelled scope never raises it. (A check of another thread falling between
// the two steps could consume the flag: that call then fails as an ordinary
// geometry failure, and the cancelled thread raises the flag again at its next
// check.) A GEOS failure on a thread whose scope saw a cancel is raised as
// E_ABORT.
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

}  // namespace geometry
