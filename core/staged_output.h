#pragma once
// An output file written under a scratch name and renamed over its target,
// with the user's message when its folder takes no new file.
#include <filesystem>

#include "platform/win/staged_file.h"

namespace velkor {

// Throws velkor::exception with the "cannot create the output file" text
// when the scratch file cannot be made.
win::staged_file staged_output(const std::filesystem::path& target);

}  // namespace velkor
