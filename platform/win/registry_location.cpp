#include "platform/win/registry_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win {

namespace {

std::string home_directory()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    throw std::runtime_error("no home folder to keep the registry in (HOME is not set)");
}

}  // namespace

std::string path_in_folder(std::string folder, std::string_view name)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += name;
    return folder;
}

std::filesystem::path registry_directory()
{
    // Joined as text: a path splits itself into its parts at every join, and
    // the registry asks for its folder at every call.
    if (const char* dir = std::getenv("VELKOR_REGISTRY_DIR"); dir && *dir)
        return dir;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return path_in_folder(config, "velkorpro");
    return path_in_folder(home_directory(), ".config/velkorpro");
}

}  // namespace win
