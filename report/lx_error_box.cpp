/*
 * Builds the error texts and shows them, holding back repeats while a repeated_messages_once scope
 * is alive. Each box passes through show_box, which asks first_time; that searches the thread's
 * scopes from active_scope outwards and records a new box in the innermost one. The scopes form a
 * stack linked by outer_, so they must end on the thread that made them, in reverse order.
 */
#include "report/lx_error_box.h"

#include <cstdio>
#include <exception>
#include <set>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/ui/message_box.h"

namespace lx {

struct repeated_messages_once::shown {
    std::set<std::pair<std::wstring, std::wstring>> boxes;
};

namespace {
// The innermost live scope of this thread; null when boxes are never held back.
thread_local repeated_messages_once* active_scope = nullptr;

void show_box(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    if (repeated_messages_once::first_time(text, caption))
        ui::message_box(nullptr, text, caption, style);
}
}  // namespace

repeated_messages_once::repeated_messages_once() : shown_(std::make_unique<shown>()), outer_(active_scope)
{
    active_scope = this;
}

repeated_messages_once::~repeated_messages_once()
{
    // What this scope recorded goes with it, so the outer scope can show the same box once more.
    active_scope = outer_;
}

bool repeated_messages_once::first_time(const std::wstring& text, const std::wstring& caption)
{
    // an inner scope repeats what its outer scope already reported
    for (repeated_messages_once* scope = active_scope; scope; scope = scope->outer_)
        if (scope->shown_->boxes.count({caption, text}))
            return false;
    // With no scope alive nothing is recorded, and the same box appears each time.
    if (active_scope)
        active_scope->shown_->boxes.insert({caption, text});
    return true;
}

void show_com_error(const _com_error& error)
{
    wchar_t code[16];
    // The 32-bit cast stops a negative code from being sign-extended where long has 64 bits:
    // E_FAIL prints as 80004005.
    std::swprintf(code, 16, L"%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(error.Error())));
    const std::wstring text = L"Error:\nCode = " + std::wstring(code) + L"\nCode meaning = " + error.ErrorMessage() +
        L"\nSource = " + error.Source() + L"\nError Description = " + error.Description();
    show_box(text, L"COM ERROR", MB_OK);
}

void show_unknown_error()
{
    show_box(L"Unknown error!", L"COM ERROR", MB_OK);
}

void show_current_exception()
{
    try {
        // Rethrowing lets the handlers below sort the exception by type; with none being handled,
        // this would end the program.
        throw;
    } catch (const _com_error& error) {
        show_com_error(error);
    } catch (...) {
        show_unknown_error();
    }
}

std::wstring current_exception_reason()
{
    try {
        throw;
    } catch (const _com_error& error) {
        return com::reason_of(error);
    } catch (const std::exception& error) {
        const std::string what = error.what();
        return std::wstring(what.begin(), what.end());
    } catch (...) {
        return L"Unknown error!";
    }
}

void show_message(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    show_box(text, caption, style);
}

}  // namespace lx
