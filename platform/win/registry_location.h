#pragma once
// Where the registry's hive files live.
#include <filesystem>
#include <string>
#include <string_view>

namespace win {

// $VELKOR_REGISTRY_DIR when set, else $XDG_CONFIG_HOME/velkorpro (an absolute
// XDG_CONFIG_HOME only), else ~/.config/velkorpro. Read at every call, so a
// changed environment takes effect at once.
std::filesystem::path registry_directory();

// `name` inside `folder`, joined with one slash.
std::string path_in_folder(std::string folder, std::string_view name);

}  // namespace win
