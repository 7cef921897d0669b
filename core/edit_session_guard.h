#pragma once
// Scope guards around the writes of a run: one edit operation (inside an
// edit session, opened only when none is open), and a schema lock that goes
// back to shared.
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"

namespace utils {

// Usage: make the guard on the output's workspace, write, set `commit` as
// the last step. Leaving the scope keeps the writes when `commit` is set and
// discards them otherwise; a session the guard opened is closed either way.
// Shapefile and dBASE outputs have no sessions: the guard then does nothing.
//
// A failed commit fails the run: the destructor raises the _com_error, but
// only when no other exception is on its way (then it is logged). Keep the
// guard on the stack of the run, never inside a noexcept destructor.
class edit_session_guard {
public:
    // Raises _com_error when the session or the operation cannot start; a
    // session it started is closed again first.
    explicit edit_session_guard(IWorkspaceEdit* edit);
    ~edit_session_guard() noexcept(false);
    edit_session_guard(const edit_session_guard&) = delete;
    edit_session_guard& operator=(const edit_session_guard&) = delete;

    // Set by the owner once every write succeeded.
    bool commit = false;

private:
    IWorkspaceEditPtr edit_;
    bool was_editing_ = false;
    int exceptions_at_start_ = 0;
};

// Sets a dataset's schema lock back to shared when it ends. A failure is
// logged, never raised.
class schema_lock_guard {
public:
    explicit schema_lock_guard(ISchemaLock* lock) : lock_(lock) {}
    ~schema_lock_guard();
    schema_lock_guard(const schema_lock_guard&) = delete;
    schema_lock_guard& operator=(const schema_lock_guard&) = delete;

private:
    ISchemaLockPtr lock_;
};

}  // namespace utils
