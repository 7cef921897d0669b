#pragma once
// Opening a hyperlink of a feature: web addresses in the browser, documents
// with the desktop's default application, anything else refused with a
// message (the desktop's opener could run it).
#include <string>

namespace velkor {

// Returns whether the link was handed on; a refusal shows its message.
bool jump_to_hyperlink(const std::wstring& link);

}  // namespace velkor
