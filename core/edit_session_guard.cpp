/*
 * Brackets a run's writes between StartEditOperation and either StopEditOperation or
 * AbortEditOperation, as `commit` stands when the scope ends. The constructor notes whether a
 * session was already open, and the destructor closes only one that the guard opened. COM errors
 * from the closing steps are gathered as values so that the later steps still run, and are raised
 * or logged at the end.
 */
#include "core/edit_session_guard.h"

#include <exception>
#include <iostream>
#include <optional>

#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"

namespace utils {
namespace {

void log(const std::wstring& text)
{
    std::cerr << com::utf8_from_wide(text) << std::endl;
}

std::optional<_com_error> run_step(void (IWorkspaceEdit::*step)(), IWorkspaceEdit* edit)
{
    try {
        (edit->*step)();
    } catch (const _com_error& error) {
        return error;
    }
    return std::nullopt;
}

std::optional<_com_error> stop_editing(IWorkspaceEdit* edit, bool save)
{
    try {
        edit->StopEditing(save);
    } catch (const _com_error& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace

edit_session_guard::edit_session_guard(IWorkspaceEdit* edit) : exceptions_at_start_(std::uncaught_exceptions())
{
    if (!edit || is_shapefile_workspace(IWorkspacePtr(edit)))
        return;
    edit_ = edit;
    was_editing_ = edit_->IsBeingEdited();
    if (!was_editing_)
        edit_->StartEditing(false);
    try {
        edit_->StartEditOperation();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the session
        // opened above has to be closed here.
        if (!was_editing_)
            stop_editing(edit_, false);
        edit_ = nullptr;
        throw;
    }
}

edit_session_guard::~edit_session_guard() noexcept(false)
{
    if (!edit_)
        return;
    IWorkspaceEditPtr edit = std::move(edit_);
    std::optional<_com_error> failure;
    try {
        failure = run_step(commit ? &IWorkspaceEdit::StopEditOperation : &IWorkspaceEdit::AbortEditOperation, edit);
        if (failure && commit) {
            // What the operation wrote is not kept half way.
            run_step(&IWorkspaceEdit::AbortEditOperation, edit);
        }
        if (!was_editing_) {
            // If `commit` is set but StopEditOperation failed, the session is closed without
            // saving, and that first error stays the one reported.
            auto stopped = stop_editing(edit, commit && !failure);
            if (!failure)
                failure = std::move(stopped);
        }
    } catch (...) {
        failure = _com_error(E_UNEXPECTED, L"The edit session could not be ended.");
    }
    if (!failure)
        return;
    // With 1 exception in flight at construction, a count of 1 still allows the throw. A count of
    // 2 means that a new exception is leaving the scope, and throwing during that unwinding would
    // end the program.
    if (commit && std::uncaught_exceptions() <= exceptions_at_start_)
        throw *failure;
    log(L"Ending the edit operation failed: " + failure->Description());
}

schema_lock_guard::~schema_lock_guard()
{
    if (!lock_) {
        log(L"No schema lock to change back to shared.");
        return;
    }
    try {
        lock_->ChangeSchemaLock(esriSharedSchemaLock);
    } catch (const _com_error& error) {
        log(L"The schema lock could not be changed back to shared: " + error.Description());
    } catch (...) {
        log(L"The schema lock could not be changed back to shared.");
    }
}

}  // namespace utils
