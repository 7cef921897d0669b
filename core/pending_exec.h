#pragma once
// Work that must not run inside the call that triggers it: the function is
// posted to the event loop of the application's thread and runs there after
// everything already queued, once, each call in the order it was posted.
// The posted call keeps its copy of the function until it has run; when the
// application goes away first, the function is destroyed without running.
#include <boost/function.hpp>

namespace velkor {

// Call from the application's thread. Raises boost::bad_function_call for an
// empty function, and std::runtime_error "Can't create pending exec window"
// when there is no application or this is not its thread. The function must
// catch its own failures: nothing may leave it into the event loop.
void pending_exec(boost::function<void()> function);

}  // namespace velkor
