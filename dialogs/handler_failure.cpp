/*
 * Turns the exception that ended a dialog handler into at most one error box. The two reporting
 * functions rethrow the exception in flight and pick the text by its type, so a caller needs only
 * a bare catch-all around its work. guarded_handler wraps a command callback in that pattern, and
 * both reporters put up their boxes through show_error_box.
 */
#include "core_ui/message_box.h"
#include "dialogs/handler_failure.h"

#include <exception>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/value_text.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "platform/com/com_error.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {

void show_error_box(const std::wstring& text)
{
    message_box(text, MB_ICONERROR);
}

bool ask_yes_no(const std::wstring& text)
{
    return message_box(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void show_handler_failure(unsigned com_error_id, const std::wstring& separator, unsigned unknown_id)
{
    try {
        // A bare throw rethrows the exception being handled; with none active it ends in
        // std::terminate, hence the catch-block rule. Clauses are tried in order, so
        // std::exception and the catch-all must stay behind the specific types.
        throw;
    } catch (const _com_error& error) {
        show_error_box(load_string(com_error_id) + separator + utils::from_utf8(utils::com_error_description(error)));
    } catch (const OperationCancelledException&) {
        // The user stopped it: nothing to show.
    } catch (const SilentException&) {
        // Already shown where it happened.
    } catch (const exception& error) {
        show_error_box(error.message());
    } catch (const TrExpression::Exception& error) {
        show_error_box(error.what());
    } catch (const std::exception& error) {
        show_error_box(utils::from_utf8(error.what()));
    } catch (...) {
        show_error_box(load_string(unknown_id));
    }
}

void show_finish_failure()
{
    try {
        throw;
    } catch (const _com_error& error) {
        show_error_box(utils::com_error_text(error));
    } catch (const OperationCancelledException&) {
        // The user stopped it: nothing to show, the wizard stays open.
    } catch (const exception& error) {
        show_error_box(error.message());
    } catch (const std::exception& error) {
        show_error_box(utils::from_utf8(error.what()));
    } catch (...) {
        show_error_box(load_string(res::str::unknown_error));
    }
}

std::function<void()> guarded_handler(std::function<void()> body)
{
    return [body = std::move(body)] {
        try {
            // An empty body throws std::bad_function_call here, which is then shown like other
            // standard exceptions.
            body();
        } catch (...) {
            show_handler_failure(res::str::handler_com_error, L"\n", res::str::handler_unknown_exception);
        }
    };
}

}  // namespace velkor
