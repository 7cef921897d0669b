#include "commands/command_base.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/extension_access.h"
#include "core/extension_internal.h"
#include "core_ui/message_box.h"
#include "core/resource_source.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core_ui/ui_progress_tracker.h"
#include "platform/com/com_error.h"
#include "platform/framework/iapplication.h"
#include "platform/ui/classes/modal_result_watch.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

void show_error(const std::wstring& text)
{
    message_box(text, MB_ICONHAND);
}

// What the run warned of, all in one box once it is over, as the command
// line prints them.
void show_warnings(const std::wstring& caption, const std::vector<std::wstring>& warnings)
{
    if (warnings.empty())
        return;
    std::wstring text = caption + L" ended, with warnings:";
    for (const std::wstring& warning : warnings)
        text += L"\n\n" + warning;
    message_box(text, MB_OK | MB_ICONWARNING);
}

}  // namespace

CommandBase::CommandBase(long bitmap) : bitmap_(bitmap) {}

std::string CommandBase::Picture()
{
    // Command pictures come from the core library even where a resource
    // library supplies the texts and dialogs.
    // A bitmap that depends on a state which cannot be read shows no picture.
    try {
        const long id = bitmap();
        if (id <= 0)
            return {};
        const auto svg = resource_source::built_in().find_picture(static_cast<unsigned>(id));
        return svg ? std::string(*svg) : std::string();
    } catch (...) {
        return {};
    }
}

ToolCursorPicture CommandBase::CursorPicture(long cursor)
{
    if (cursor <= 0)
        return {};
    const auto found = resource_source::built_in().find_cursor(static_cast<unsigned>(cursor));
    return found ? ToolCursorPicture{std::string(found->svg), found->hot_x, found->hot_y} : ToolCursorPicture{};
}

CommandBase::~CommandBase() = default;

void CommandBase::OnCreate(IUnknown* hook)
{
    hook_ = IApplicationPtr(com::query<IApplication>(hook));
    on_create(hook);
}

bool CommandBase::Enabled()
{
    try {
        return is_extension_enabled(hook_.get()) && is_enabled();
    } catch (...) {
        return false;
    }
}

long CommandBase::HelpContextID()
{
    _com_issue_error(E_NOTIMPL);
}

void CommandBase::say_cancelled()
{
    // The status line keeps this over the host's note that the run ended.
    try {
        if (IApplication* application = hook())
            if (IStatusBarPtr status = application->StatusBar())
                status->put_Message(0, format_string_1(res::str::command_cancelled, caption()));
    } catch (const _com_error&) {
        // A host without a status line has nowhere to say it; the cancel stands.
    }
}

IApplication* CommandBase::hook() const
{
    return hook_.get();
}

HRESULT CommandBase::click()
{
    try {
        IExtensionPtr extension = get_extension();
        Private::IVelkorProExtensionInternalPtr own{com::query<Private::IVelkorProExtensionInternal>(extension.get())};
        if (!own)
            return S_FALSE;
        own->show_update_notice();
        load_config();
        const ui::modal_result_watch dialogs;
        const HRESULT result = run();
        if (dialogs.first_result() == IDCANCEL)
            say_cancelled();
        return result;
    } catch (const SilentException&) {
        return S_FALSE;
    } catch (const OperationCancelledException&) {
        // Whatever the exception says, the user hears the same words.
        message_box(load_string(res::str::cancelled_by_user), MB_ICONEXCLAMATION);
        say_cancelled();
        return S_FALSE;
    } catch (const exception& error) {
        show_error(error.message());
        return S_FALSE;
    } catch (const _com_error& error) {
        show_error(load_string(res::str::com_error_heading) + L"\n" +
                   utils::from_utf8(utils::com_error_description(error)));
        return error.Error();
    } catch (const std::exception& error) {
        show_error(utils::from_utf8(error.what()));
        return S_FALSE;
    } catch (...) {
        show_error(load_string(res::str::command_unknown_exception));
        return S_FALSE;
    }
}

HRESULT CommandExBase::run()
{
    IApplication* application = hook();
    if (!application)
        _com_issue_error(E_POINTER);
    IMxDocumentPtr document{com::query<IMxDocument>(application->Document().get())};
    if (!document)
        return E_POINTER;
    UiProgressTracker tracker(application->hWnd());
    execute(document.get(), tracker);
    show_warnings(caption(), tracker.warnings());
    return S_OK;
}

}  // namespace velkor
