#pragma once
// The publisher's texts, from the string table built into the library (the
// report engine hands no resource library to it).
#include <string>

namespace quillfen {

// The text with that id; "" when there is none.
std::wstring load_string(unsigned id);
// The text with "%1" and "%2" filled.
std::wstring format_string(unsigned id, const std::wstring& first, const std::wstring& second = {});

}  // namespace quillfen
