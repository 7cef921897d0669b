#pragma once
// The system's words for an errno value, for messages to the user.
#include <string>

namespace com {

std::wstring system_error_text(int error);

}  // namespace com
