/*
 * Recases a value by converting it to text, changing the characters through the locale's ctype
 * facet and writing the text back; the value is assigned only at the end, so both early returns
 * leave its type and content untouched.
 */
#include "operations/text_case.h"

#include <locale>

namespace utils {

void change_text_case(VARIANT& value, int mode)
{
    if (mode == text_case_none)
        return;
    VARIANT text;
    if (FAILED(VariantChangeType(text, value, 0, VT_BSTR)))
        return;
    std::wstring result = text.bstrVal();
    const std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(locale);
    switch (mode) {
    case text_case_upper: ctype.toupper(result.data(), result.data() + result.size()); break;
    case text_case_lower: ctype.tolower(result.data(), result.data() + result.size()); break;
    case text_case_words:
        // Lowering first clears capitals inside words: "nEW yORK" becomes "new york", then "New
        // York". Only white space starts a word, so "smith-jones" becomes "Smith-jones".
        ctype.tolower(result.data(), result.data() + result.size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (i == 0 || ctype.is(std::ctype_base::space, result[i - 1]))
                result[i] = ctype.toupper(result[i]);
        }
        break;
    case text_case_string:
        ctype.tolower(result.data(), result.data() + result.size());
        if (!result.empty())
            result[0] = ctype.toupper(result[0]);
        break;
    default: break;
    }
    value = VARIANT(BSTR(std::move(result)));
}

}  // namespace utils
