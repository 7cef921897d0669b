#pragma once
// The case changes that field rules apply to copied and calculated values.
#include "platform/com/variant.h"

namespace utils {

// Modes: 0 none, 1 ALL UPPER CASE, 2 all lower case, 3 Word Capitalization,
// 4 String capitalization.
enum text_case_mode { text_case_none = 0, text_case_upper, text_case_lower, text_case_words, text_case_string };

// Mode 0 leaves the value alone. Otherwise a value with a text form (numbers
// and dates included) becomes text in the mode's case (another mode keeps
// the text as it is); a value without one (NULL, a shape, a blob) stays
// unchanged. Case and white space are those of the global locale.
void change_text_case(VARIANT& value, int mode);

}  // namespace utils
