/*
 * Makes files and folders under names that were free at the moment of creation. Name parts from
 * the caller are checked for separators and turned into UTF-8 before they are joined to a folder.
 * Files are tried under numbered names until one can be created, while folders leave the choice to
 * mkdtemp. Callers get a path, not an open descriptor, and nothing here removes what was made.
 */
#include "platform/win/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/win/registry_text.h"

namespace win {

namespace {

// `part` as UTF-8 for one file name; no separators, so it cannot leave the folder.
std::string name_part(std::wstring_view part)
{
    for (wchar_t c : part)
        if (c == L'/' || c == L'\\' || c == L'\0')
            throw std::invalid_argument("a temporary name part may not hold a path separator");
    auto bytes = utf8_from_text(part);
    if (!bytes)
        throw std::invalid_argument("a temporary name part is not valid text");
    return *bytes;
}

}  // namespace

std::filesystem::path user_temp_directory()
{
    // A relative path would change its meaning with the current folder, so it counts as unset.
    if (const char* dir = std::getenv("TMPDIR"); dir && *dir) {
        std::filesystem::path path = dir;
        std::error_code ignored;
        if (path.is_absolute() && std::filesystem::is_directory(path, ignored))
            return path;
    }
    return "/tmp";
}

std::filesystem::path create_unique_file(const std::filesystem::path& folder, std::wstring_view prefix)
{
    const std::string start = name_part(prefix.substr(0, 3));
    std::random_device seed;
    const unsigned first = seed() & 0xFFFF;
    // Starts at a random number and wraps at 16 bits, so each of the 65536 names is tried once:
    // after FFFF comes 0000.
    for (unsigned step = 0; step < 0x10000; ++step) {
        char unique[8];
        std::snprintf(unique, sizeof unique, "%04X", (first + step) & 0xFFFF);
        // ".tmp" in lower case, as the system call this stands in for writes
        // its "TMP" extension; here case matters, and the save records and the
        // start's clean-up know these files by ".tmp".
        std::filesystem::path path = folder / (start + unique + ".tmp");
        // O_EXCL makes the test for an existing name and the creation one step, so two processes
        // cannot both get the same file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try; a missing folder would fail for the next number
        // too.
        if (errno != EEXIST)
            throw std::system_error(errno, std::generic_category(),
                                    "cannot create a temporary file in '" + folder.string() + "'");
    }
    throw std::system_error(EEXIST, std::generic_category(),
                            "every temporary file name is taken in '" + folder.string() + "'");
}

std::filesystem::path create_unique_file(std::wstring_view prefix)
{
    return create_unique_file(user_temp_directory(), prefix);
}

std::filesystem::path create_unique_folder(const std::filesystem::path& parent, std::wstring_view stem)
{
    // mkdtemp replaces the six X in place, so this string must be writable and holds the finished
    // path afterwards.
    std::string pattern = (parent / (name_part(stem) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary folder in '" + parent.string() + "'");
    return pattern;
}

}  // namespace win
