#include "platform/win/registry_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace win {

namespace {

std::filesystem::path home_directory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    throw std::runtime_error("no home folder to keep the registry in (HOME is not set)");
}

}  // namespace

std::filesystem::path registry_directory()
{
    if (const char* dir = std::getenv("VELKOR_REGISTRY_DIR"); dir && *dir)
        return dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        std::filesystem::path path = config;
        if (path.is_absolute())
            return path / "velkorpro";
    }
    return home_directory() / ".config" / "velkorpro";
}

}  // namespace win
