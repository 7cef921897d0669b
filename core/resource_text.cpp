/*
 * Looks user-visible texts up by id in the process's current resource source and fills in their
 * numbered placeholders. The numbered format_string variants only gather pointers to their
 * arguments; format_string loads the text and passes it to fill_placeholders, unless it is empty.
 */
#include "core/resource_text.h"

#include "core/resource_source.h"

namespace velkor {
namespace {

// The argument number (1-35) that the character after a "%" names, or 0.
std::size_t placeholder_number(wchar_t c)
{
    if (c >= L'1' && c <= L'9')
        return static_cast<std::size_t>(c - L'1') + 1;
    // Letters carry on where the digits stop: "A" gives 10 and "Z" gives 35. "0" and lower-case
    // letters give 0, so they mark no placeholder.
    if (c >= L'A' && c <= L'Z')
        return static_cast<std::size_t>(c - L'A') + 10;
    return 0;
}

}  // namespace

std::wstring load_string(unsigned id)
{
    const auto text = resource_source::current().find_string(id);
    return text ? std::wstring(*text) : std::wstring();
}

std::wstring fill_placeholders(std::wstring_view text, const format_arguments& arguments)
{
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test comes before text[i + 1] is read, so a "%" at the very end is copied as
        // it stands.
        const std::size_t number = text[i] == L'%' && i + 1 < text.size() ? placeholder_number(text[i + 1]) : 0;
        if (number == 0) {
            result += text[i];
            continue;
        }
        // Numbers count from 1 and elements from 0: with two arguments, "%2" takes arguments[1]
        // and "%3" becomes "?".
        if (number > arguments.size())
            result += L'?';
        else if (const wchar_t* argument = arguments[number - 1])
            result += argument;
        // Steps onto the digit or letter, and the loop steps past it. One character is used, so
        // "%12" is argument 1 followed by "2".
        ++i;
    }
    return result;
}

std::wstring format_string(unsigned id, const format_arguments& arguments)
{
    const std::wstring text = load_string(id);
    return text.empty() ? text : fill_placeholders(text, arguments);
}

std::wstring format_string_1(unsigned id, const std::wstring& first)
{
    // The pointer stays good because `first` outlives the call. The argument is read as a C
    // string, so it ends at its first null character.
    return format_string(id, {first.c_str()});
}

std::wstring format_string_2(unsigned id, const std::wstring& first, const std::wstring& second)
{
    return format_string(id, {first.c_str(), second.c_str()});
}

std::wstring format_string_3(unsigned id, const std::wstring& first, const std::wstring& second,
                             const std::wstring& third)
{
    return format_string(id, {first.c_str(), second.c_str(), third.c_str()});
}

}  // namespace velkor
