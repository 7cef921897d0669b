#include "platform/win/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/com/text_encoding.h"
#include "platform/win/file_descriptor.h"

namespace win {

namespace {

[[noreturn]] void raise_error(int error, const std::filesystem::path& folder)
{
    throw std::system_error(error, std::generic_category(),
                            "cannot make a scratch file in '" + folder.string() + "'");
}

// The folder temp_directory_path() gives ($TMPDIR, else /tmp); its error
// names no folder, so the one the user set is added.
std::filesystem::path scratch_folder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        const char* named = std::getenv("TMPDIR");
        throw std::system_error(error, "the temporary folder" +
                                           (named ? " '" + std::string(named) + "'" : std::string()) +
                                           " cannot be used for scratch files");
    }
    return folder;
}

// Where the file system (or the kernel) refuses O_TMPFILE: a named file,
// unlinked at once so that nothing stays behind however the run ends.
int open_unlinked(const std::filesystem::path& folder)
{
    std::string name = (folder / "velkor-scratch-XXXXXX").string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

}  // namespace

scratch_file open_scratch_file()
{
    const std::filesystem::path folder = scratch_folder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd = open_unlinked(folder);
    if (fd < 0)
        raise_error(errno, folder);
    file_descriptor owner(fd);
    scratch_file file(::fdopen(fd, "w+b"));
    if (!file)
        raise_error(errno, folder);
    owner.release();
    return file;
}

std::wstring scratch_file_failure_text(const std::system_error& error)
{
    return com::wide_from_utf8(error.what()).value_or(L"the temporary folder cannot be used");
}

std::wstring scratch_write_failure_text(int error)
{
    std::string text = std::generic_category().message(error);
    std::error_code unknown;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(unknown);
    if (!unknown)
        text += " (temporary folder '" + folder.string() + "')";
    return com::wide_from_utf8(text).value_or(L"the temporary folder cannot take it");
}

}  // namespace win
