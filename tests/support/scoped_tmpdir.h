#pragma once
// $TMPDIR set to a chosen folder for one scope, restored afterwards.
#include <filesystem>

#include "tests/support/scoped_env.h"

namespace velkor::test {

class ScopedTmpdir : public ScopedEnv {
public:
    explicit ScopedTmpdir(const std::filesystem::path& folder) : ScopedEnv("TMPDIR", folder.string()) {}
};

}  // namespace velkor::test
