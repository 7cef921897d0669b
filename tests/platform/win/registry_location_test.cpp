/*
 * Checks how the registry folder is chosen from three environment variables. Each table row sets
 * or clears all three through scoped_variable objects, asks for the folder, and restores the old
 * values before the next row.
 */
#include "platform/win/registry_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace win {
namespace {

// Sets or clears one environment variable for the life of the object.
class scoped_variable {
public:
    scoped_variable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~scoped_variable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    scoped_variable(const scoped_variable&) = delete;
    scoped_variable& operator=(const scoped_variable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    // Empty when the variable was not set at all, so that the destructor unsets it instead of
    // setting an empty string.
    std::optional<std::string> old_;
};

TEST(RegistryLocation, FolderComesFromTheEnvironment)
{
    // A null clears the variable. VELKOR_REGISTRY_DIR wins and is used as it stands; next comes
    // XDG_CONFIG_HOME, then HOME with .config. An empty first or a relative second is passed over,
    // and a trailing slash is not doubled.
    const struct {
        const char* registry_dir;
        const char* config_home;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/own registry", "/cfg", "/home/u", "/tmp/own registry"},
        {nullptr, "/cfg", "/home/u", "/cfg/velkorpro"},
        {nullptr, "/cfg/", "/home/u", "/cfg/velkorpro"},
        {"", "relative/cfg", "/home/u", "/home/u/.config/velkorpro"},
        {nullptr, nullptr, "/home/u/", "/home/u/.config/velkorpro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const scoped_variable registry_dir("VELKOR_REGISTRY_DIR", c.registry_dir);
        const scoped_variable config_home("XDG_CONFIG_HOME", c.config_home);
        const scoped_variable home("HOME", c.home);
        EXPECT_EQ(registry_directory().string(), c.expected);
    }
}

}  // namespace
}  // namespace win
