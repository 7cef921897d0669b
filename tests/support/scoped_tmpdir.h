#pragma once
// $TMPDIR set to a chosen folder for one scope, restored afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace velkor::test {

class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const std::filesystem::path& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTmpdir()
    {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ScopedTmpdir(const ScopedTmpdir&) = delete;
    ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace velkor::test
