/*
 * Turns a stored exception into words by throwing it again and letting the handlers sort it by
 * type. The pointer must not be null, since rethrowing needs an exception.
 */
#include "host/failure_text.h"

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"

namespace velkorhost {

std::wstring failure_text(const std::exception_ptr& failure)
{
    std::wstring text;
    try {
        std::rethrow_exception(failure);
    } catch (const _com_error& error) {
        text = error.Description();
    } catch (const std::exception& error) {
        // Text that is not valid UTF-8 becomes empty and so ends in the fixed wording below.
        text = com::wide_from_utf8(error.what()).value_or(L"");
    } catch (...) {
    }
    return text.empty() ? L"an error of unknown kind" : text;
}

}  // namespace velkorhost
