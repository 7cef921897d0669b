/*
 * Chains the scopes of a thread through `outer_`, with a thread-local pointer to the innermost, so
 * scopes must end in the reverse order of their making.
 */
#include "platform/geodatabase/safety/lock_wait_notice.h"

#include <utility>

namespace gdb {
namespace {

thread_local LockWaitNotices* innermost = nullptr;

}  // namespace

LockWaitNotices::LockWaitNotices(std::function<void(const std::wstring&)> hear)
    : hear_(std::move(hear)), outer_(innermost)
{
    innermost = this;
}

LockWaitNotices::~LockWaitNotices()
{
    innermost = outer_;
}

void tell_lock_wait(const std::wstring& text)
{
    // The text is noted before the listener runs, so one that throws is not told it again.
    if (innermost && innermost->hear_ && innermost->told_.insert(text).second)
        innermost->hear_(text);
}

}  // namespace gdb
