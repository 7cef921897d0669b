#include "core/pending_exec.h"

#include <stdexcept>
#include <utility>

#include "platform/desktop/desktop_entries.h"

namespace velkor {

void pending_exec(boost::function<void()> function)
{
    // Refused here rather than when the call arrives, where a throw would
    // leave through the event loop.
    if (function.empty())
        throw boost::bad_function_call();
    // Without Qt in the process there is no event loop to post to.
    if (!desktop::qt_in_process() || !desktop::services().post_to_application(std::move(function)))
        throw std::runtime_error("Can't create pending exec window");
}

}  // namespace velkor
