#pragma once
// A limit in seconds that the environment may set for a process (tests set
// the one they are about): a positive finite number up to a million, else
// the standard one.
#include <chrono>

namespace win {

std::chrono::milliseconds seconds_from_environment(const char* name, std::chrono::milliseconds standard);

}  // namespace win
