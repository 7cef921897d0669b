/*
 * Deletes auto-save buffers left behind in a folder and returns the paths it removed. The name is
 * tested first, then file type, owner and age, and a file must pass all of them. File system
 * errors are not raised: they skip the entry or end the scan with the list so far.
 */
#include "extension/auto_save_leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <system_error>

namespace velkor::auto_save {
namespace {

bool all_of(std::string_view text, bool (*accept)(char))
{
    for (char c : text)
        if (!accept(c))
            return false;
    return true;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
bool is_upper_hex(char c)
{
    return is_digit(c) || (c >= 'A' && c <= 'F');
}

// The length test must stay first, as it keeps the later substr calls within the name.
bool has_form(std::string_view name, std::string_view prefix, std::size_t digits, std::string_view suffix,
              bool (*accept)(char))
{
    return name.size() == prefix.size() + digits + suffix.size() && name.substr(0, prefix.size()) == prefix &&
        name.substr(prefix.size() + digits) == suffix && all_of(name.substr(prefix.size(), digits), accept);
}

}  // namespace

bool is_buffer_name(std::string_view name)
{
    // "vkas000042.mxd" and "vks1A2F.tmp" match; "vks1a2f.tmp" does not, because lower-case hex is
    // refused.
    return has_form(name, "vkas", 6, ".mxd", is_digit) || has_form(name, "vks", 4, ".tmp", is_upper_hex);
}

std::vector<std::filesystem::path> remove_stale_buffers(const std::filesystem::path& folder,
                                                        std::chrono::seconds stale_after)
{
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return removed;
    const std::time_t now = std::time(nullptr);
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error)
            break;
        const std::filesystem::path& path = entries->path();
        if (!is_buffer_name(path.filename().string()))
            continue;
        struct stat st {};
        // lstat: a link of that name is not ours to follow or remove
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // A recent file may still be in use, so it stays. With a limit of 3600 seconds, an age of
        // 3599 is kept and 3600 is removed; a time in the future is kept as well.
        if (st.st_mtime > now || now - st.st_mtime < stale_after.count())
            continue;
        std::error_code remove_error;
        // remove gives false when the file is already gone, so the list holds only what this call
        // deleted.
        if (std::filesystem::remove(path, remove_error))
            removed.push_back(path);
    }
    return removed;
}

}  // namespace velkor::auto_save
