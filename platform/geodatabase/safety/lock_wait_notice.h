#pragma once
// Who is told that a run starts to wait for a lock another holder has: while
// a scope lives on a thread, each wait of that thread for another holder is
// told to its innermost scope once, when it begins; a wait told in the same
// words before is not told again. Without a scope the wait goes unsaid.
#include <functional>
#include <set>
#include <string>

namespace gdb {

class LockWaitNotices {
public:
    explicit LockWaitNotices(std::function<void(const std::wstring&)> hear);
    ~LockWaitNotices();
    LockWaitNotices(const LockWaitNotices&) = delete;
    LockWaitNotices& operator=(const LockWaitNotices&) = delete;

private:
    friend void tell_lock_wait(const std::wstring& text);

    std::function<void(const std::wstring&)> hear_;
    LockWaitNotices* outer_;
    std::set<std::wstring> told_;
};

// Tells the calling thread's innermost scope, if any.
void tell_lock_wait(const std::wstring& text);

}  // namespace gdb
