/*
 * Turns whatever a step throws into one text for the user, with plain_failure_cause() supplying
 * the wording for COM errors.
 */
#include "exchange/layer_failure.h"

#include <exception>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "res/string_ids.h"

namespace velkor {

std::wstring plain_failure_cause(const _com_error& error)
{
    if (std::wstring description = error.Description(); !description.empty())
        return description;
    // Reached only without a description; E_FAIL has just a generic system text, so a resource
    // string stands in for it.
    if (error.Error() == E_FAIL)
        return load_string(res::str::extract_failure_no_cause);
    return error.ErrorMessage();
}

std::wstring layer_failure_text(const std::function<void()>& step)
{
    try {
        step();
        return {};
    } catch (const OperationCancelledException&) {
        // Handlers are tried in order, so cancellation must come before the broader ones to leave
        // as an exception rather than a text.
        throw;
    } catch (const velkor::exception& error) {
        return error.message();
    } catch (const std::exception& error) {
        return com::wide_from_utf8(error.what()).value_or(L"");
    } catch (const _com_error& error) {
        return plain_failure_cause(error);
    } catch (...) {
        return load_string(res::str::extract_unknown_exception);
    }
}

}  // namespace velkor
