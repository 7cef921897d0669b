/*
 * Looks up the errno message and decodes it leniently, so malformed bytes cannot fail the call.
 */
#include "platform/com/system_error_text.h"

#include <system_error>

#include "platform/com/text_encoding.h"

namespace com {

std::wstring system_error_text(int error)
{
    return wide_from_utf8_replacing(std::generic_category().message(error));
}

}  // namespace com
