/*
 * Turns texts into one delimited line, quoting each field as needed before the whole line is
 * encoded to bytes.
 */
#include "operations/table/text_line.h"

#include "platform/com/text_encoding.h"

std::wstring quote_text_field(const std::wstring& text)
{
    // Returning early also keeps front and back from being called on an empty string, which is
    // undefined.
    if (text.empty())
        return {};
    bool quote = text.front() == L' ' || text.back() == L' ';
    std::wstring field;
    field.reserve(text.size() + 2);
    for (wchar_t c : text) {
        // The quote is doubled here and the field enclosed at the end: a"b becomes "a""b".
        if (c == L'"') {
            field += L'"';
            quote = true;
        } else if (c == L',' || c == L'\n' || c == L'\r') {
            // A bare CR would break the line for most readers of the file.
            quote = true;
        }
        field += c;
    }
    return quote ? L'"' + field + L'"' : field;
}

std::string encode_text_line(const std::vector<std::wstring>& texts)
{
    std::wstring line;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += L',';
        line += quote_text_field(texts[i]);
    }
    line += L"\r\n";
    const std::u16string units = com::utf16_from_wide(line);
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        // Low byte first, so the unit 20AC is written as AC 20.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}
