#include "core/temp_folder.h"

#include <cstdint>
#include <ctime>
#include <exception>
#include <utility>

#include "core/path_utils.h"
#include "core/path_utils_native.h"
#include "platform/win/file_operations.h"
#include "platform/win/temp_files.h"

namespace utils {

temp_dir::temp_dir(std::wstring name, bool create_now) : name_(std::move(name))
{
    if (create_now)
        create();
}

temp_dir::~temp_dir()
{
    if (!path_.empty())
        delete_directory(path_);
}

bool temp_dir::create()
{
    if (name_.empty())
        return false;
    if (!path_.empty())
        return true;
    const auto seconds = static_cast<std::int32_t>(std::time(nullptr));
    const std::wstring stem = name_ + L"_" + std::to_wstring(seconds) + L"_";
    try {
        const auto folder = win::create_unique_folder(win::user_temp_directory(), stem);
        auto wide = detail::wide_path(folder);
        if (!wide) {
            // A temporary folder whose name has no text form cannot be handed out.
            win::remove_tree(folder);
            return false;
        }
        path_ = std::move(*wide);
        return true;
    } catch (const std::exception&) {
        // A name holding a separator, or a temporary folder that is full or not writable.
        return false;
    }
}

std::wstring temp_dir::temp_file_name(const std::wstring& prefix)
{
    if (!create())
        return {};
    try {
        const auto folder = detail::native_path(path_);
        if (!folder)
            return {};
        return detail::wide_path(win::create_unique_file(*folder, prefix)).value_or(std::wstring{});
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace utils
