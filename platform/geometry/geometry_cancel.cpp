#include "platform/geometry/geometry_cancel.h"

#include <time.h>

#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/geometry/geometry_error.h"
#include "platform/geometry/geos_context.h"

namespace geometry {

namespace {

// The callback runs at every check point of GEOS, which may be millions of
// times a second; the run's own tracker is asked far less often.
constexpr std::chrono::milliseconds question_interval{20};

thread_local CancelScope* innermost_scope = nullptr;

// The same monotonic clock as steady_clock's, read at the kernel's tick:
// loops poll once a part or a vertex, and a finer reading costs them more
// than the interval needs.
std::chrono::steady_clock::time_point coarse_now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                                 std::chrono::nanoseconds(now.tv_nsec));
}

GEOSInterruptCallback* earlier_callback = nullptr;

// Thrown through GEOS's frames, which unwind it as they unwind their own
// interrupt; the C API catches it at the call's boundary.
class GeosCallCancelled : public std::runtime_error {
public:
    GeosCallCancelled() : std::runtime_error("Interrupted!") {}
};

void on_interrupt_check()
{
    if (earlier_callback)
        earlier_callback();
    if (CancelScope* scope = innermost_scope; scope && scope->poll())
        throw GeosCallCancelled();
}

void register_callback_once()
{
    static std::once_flag once;
    std::call_once(once, [] { earlier_callback = GEOS_interruptRegisterCallback(&on_interrupt_check); });
}

}  // namespace

// The first question waits a while too: short runs ask their tracker only
// as often as they did without a scope.
CancelScope::CancelScope(std::function<bool()> cancelled)
    : cancelled_(std::move(cancelled)), outer_(innermost_scope), next_question_(coarse_now() + question_interval)
{
    register_callback_once();
    innermost_scope = this;
}

CancelScope::~CancelScope()
{
    innermost_scope = outer_;
}

bool CancelScope::poll()
{
    if (cancel_seen_)
        return true;
    const auto now = coarse_now();
    if (now < next_question_)
        return false;
    next_question_ = now + question_interval;
    cancel_seen_ = cancelled_ && cancelled_();
    return cancel_seen_;
}

bool cancel_requested()
{
    return innermost_scope && innermost_scope->poll();
}

bool cancel_seen()
{
    return innermost_scope && innermost_scope->cancel_seen();
}

void raise_if_cancelled(const wchar_t* work)
{
    if (cancel_requested())
        raise(E_ABORT, std::wstring(work) + L" was cancelled.");
}

}  // namespace geometry
