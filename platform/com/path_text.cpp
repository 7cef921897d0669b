/*
 * Converts between wide text and path bytes through the UTF-8 helpers, with a fallback for
 * undecodable names.
 */
#include "platform/com/path_text.h"

#include "platform/com/text_encoding.h"

namespace com {

std::filesystem::path to_path(std::wstring_view text)
{
    return std::filesystem::path(utf8_from_wide(text));
}

std::wstring path_text(const std::filesystem::path& path)
{
    const std::string& bytes = path.native();
    if (auto wide = wide_from_utf8(bytes))
        return std::move(*wide);
    std::wstring latin1;
    latin1.reserve(bytes.size());
    // The step through unsigned char matters where char is signed: byte 0xE9 must become U+00E9,
    // not a sign-extended 0xFFFFFFE9.
    for (const char byte : bytes)
        latin1.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    return latin1;
}

std::wstring quoted_path(const std::filesystem::path& path)
{
    return L"'" + path_text(path) + L"'";
}

}  // namespace com
