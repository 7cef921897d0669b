/*
 * Reads a whole file into memory after checking its kind and size, and replaces a file by way of a
 * temporary one in the same folder. Writing goes in a fixed order: record the temporary file, fill
 * it, set its mode, flush it, close it, then rename it over the target. System errors become
 * _com_error with the path or folder in the message.
 */
#include "platform/carto/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/safety/write_record.h"
#include "platform/win/file_mode.h"

namespace carto {

namespace {

// Larger files are no documents of ours; refusing them keeps memory bounded.
constexpr std::uintmax_t max_file_size = 256ull << 20;

std::wstring quoted(const std::filesystem::path& path)
{
    return L"\"" + com::path_text(path) + L"\"";
}

std::wstring reason(int error)
{
    // strerror gives narrow text; passing it through a path lets path_text make it wide.
    return com::path_text(std::filesystem::path(std::strerror(error)));
}

}  // namespace

std::string read_text_file(const std::filesystem::path& path, const std::wstring& what)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        _com_issue_errorex(STG_E_FILENOTFOUND, L"The " + what + L" " + quoted(path) + L" does not exist.");
    if (!std::filesystem::is_regular_file(status))
        _com_issue_errorex(E_FAIL, L"The " + what + L" " + quoted(path) + L" is not a file.");
    const auto size = std::filesystem::file_size(path, error);
    // Tested before the buffer is sized. The limit is 256 * 1,048,576 = 268,435,456 bytes, and a
    // file of exactly that size passes.
    if (!error && size > max_file_size)
        _com_issue_errorex(E_FAIL, L"The file " + quoted(path) + L" is too large to be a " + what + L".");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        _com_issue_errorex(STG_E_ACCESSDENIED,
                           L"The " + what + L" " + quoted(path) + L" cannot be read: " + reason(errno) + L".");
    std::string text;
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank since its size was taken gives fewer bytes and raises, rather than
    // returning a cut text.
    if (in.gcount() != static_cast<std::streamsize>(text.size()) || in.bad())
        _com_issue_errorex(E_FAIL, L"The " + what + L" " + quoted(path) + L" could not be read to its end.");
    return text;
}

void write_text_file(const std::filesystem::path& path, const std::string& text, const std::wstring& what)
{
    // A bare name such as "a.txt" has no parent, so the current folder is used. Sharing the
    // target's folder keeps the rename within one file system.
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // Recorded, so that a start removes it when this run is killed, or
    // cannot remove it itself.
    std::unique_ptr<gdb::WriteRecord> record;
    try {
        record = gdb::WriteRecord::temporary(folder, L"vks");
    } catch (const std::system_error& error) {
        _com_issue_errorex(STG_E_ACCESSDENIED,
                           L"The " + what + L" cannot be written into " + quoted(folder) + L": " +
                               com::path_text(std::filesystem::path(error.what())) + L".");
    }
    const std::filesystem::path& temporary = record->file();
    bool written = false;
    {
        // There is no O_CREAT: the file must already exist from the record.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd >= 0) {
            std::size_t done = 0;
            // write may take only part of the data, so the loop goes on from done; an interrupted
            // call is tried again.
            while (done < text.size()) {
                const auto n = ::write(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            // fsync comes before the rename, so that the target's name does not come to stand for
            // data still unwritten after a crash.
            written = done == text.size() && ::fchmod(fd, win::saved_file_mode(path)) == 0 && ::fsync(fd) == 0;
            // close stands first in the test so that it runs even when writing failed.
            written = ::close(fd) == 0 && written;
        }
    }
    std::error_code error;
    if (written)
        std::filesystem::rename(temporary, path, error);
    if (!written || error) {
        // Taken before the record is reset, as the clean-up may change errno. The rename reports
        // through error instead.
        const int saved = written ? error.value() : errno;
        record.reset();
        _com_issue_errorex(STG_E_WRITEFAULT,
                           L"The " + what + L" " + quoted(path) + L" could not be written: " + reason(saved) + L".");
    }
}

}  // namespace carto
