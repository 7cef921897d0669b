/*
 * Gives the surface dialogs common message boxes, a guard around handler bodies, number
 * conversions and a path comparison.
 */
#include "core_ui/message_box.h"
#include "dialogs/surface_dialog_support.h"

#include "core/exception.h"
#include "core/map_access_path.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "dialogs/handler_failure.h"
#include "dialogs/value_readers.h"
#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor::surface_dialogs {
namespace {

}  // namespace

void show_error(const std::wstring& text)
{
    message_box(text, MB_ICONHAND);
}

bool ask_yes_no(const std::wstring& text, unsigned icon)
{
    return message_box(text, MB_YESNO | icon) == IDYES;
}

std::wstring com_error_message(const _com_error& error)
{
    return load_string(res::str::com_error) + L"\n" + utils::from_utf8(utils::com_error_description(error));
}

bool guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (...) {
        // Called inside the catch block, while the exception is still the current one; nothing is
        // rethrown, so the caller learns of the failure only from the result.
        show_handler_failure(res::str::com_error, L"\n", res::str::surface_dialog_support_unknown_exception);
    }
    return false;
}

std::optional<double> whole_number(const std::wstring& text)
{
    const std::wstring trimmed = utils::trim(text, L"\t ");
    // Blank text yields no value rather than zero, so callers can tell the two apart.
    if (trimmed.empty())
        return std::nullopt;
    try {
        return utils::from_string<double>(trimmed);
    } catch (const utils::bad_from_string_cast&) {
        // A failed conversion becomes an empty result, not an exception.
        return std::nullopt;
    }
}

std::wstring stream_text(double value)
{
    return utils::from_utf8(com::format_number(value, 6));
}

bool same_data_path(const std::wstring& first, const std::wstring& second)
{
    // Tested first, since two empty paths would otherwise compare as equal.
    if (first.empty() || second.empty())
        return false;
    // Both sides are brought to canonical form, so different spellings of one place can match.
    return utils::detail::canonical_data_path(first) == utils::detail::canonical_data_path(second);
}

}  // namespace velkor::surface_dialogs
