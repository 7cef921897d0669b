/*
 * Cuts long text and appends an ellipsis and the full length; UTF-8 is decoded first, so limit and
 * length count wide characters, not bytes.
 */
#include "platform/geodatabase/message_excerpt.h"

#include "platform/com/text_encoding.h"

namespace gdb {

std::wstring message_excerpt(const std::wstring& text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    return text.substr(0, most) + L"\u2026 (" + std::to_wstring(text.size()) + L" characters)";
}

std::wstring message_excerpt(const std::string& text_utf8, std::size_t most)
{
    return message_excerpt(com::wide_from_utf8_replacing(text_utf8), most);
}

}  // namespace gdb
