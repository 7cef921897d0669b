#include "core/openable_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "platform/desktop/desktop_entries.h"
#include "platform/win/file_descriptor.h"

namespace velkor {
namespace {

// Types the desktop opens in a viewer or an editor; everything else (scripts,
// programs, archives it might unpack or run, unknown types) is refused.
constexpr std::array<std::string_view, 30> document_types = {
    "application/pdf",
    "text/plain",
    "text/csv",
    "text/html",
    "text/xml",
    "application/xml",
    "application/rtf",
    "image/png",
    "image/jpeg",
    "image/gif",
    "image/tiff",
    "image/bmp",
    "image/webp",
    "image/svg+xml",
    "application/vnd.google-earth.kml+xml",
    "application/vnd.oasis.opendocument.text",
    "application/vnd.oasis.opendocument.spreadsheet",
    "application/vnd.oasis.opendocument.presentation",
    "application/vnd.oasis.opendocument.graphics",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/vnd.openxmlformats-officedocument.presentationml.presentation",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "audio/mpeg",
    "audio/ogg",
    "video/mp4",
    "video/mpeg",
    "video/webm",
};

// Enough of the start of a file for the type's magic and for a desktop entry
// behind blank lines or comments.
constexpr std::size_t head_size = 64 * 1024;

bool is_document_type(const std::string& name)
{
    for (const std::string_view allowed : document_types)
        if (name == allowed)
            return true;
    return false;
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// Content that is run whatever the file is called: executables, scripts, and
// desktop entries, whose group header may follow blank lines and comments.
// Other programs (a Windows executable called .pdf) fail the type check.
bool holds_program(std::string_view head)
{
    if (head.starts_with("#!") ||
        head.starts_with("\x7f"
                         "ELF"))
        return true;
    // A UTF-8 byte order mark does not hide an entry.
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    for (std::size_t start = 0; start < head.size();) {
        const std::size_t end = std::min(head.find('\n', start), head.size());
        const std::string_view line = trimmed(head.substr(start, end - start));
        if (line.starts_with('[') && line.find("Desktop Entry]") != std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

using win::file_descriptor;

// The start of a regular, non-executable file; empty when it is not one or
// cannot be read. A FIFO or device never blocks the caller.
std::optional<std::string> read_head(const std::filesystem::path& file)
{
    const file_descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return std::nullopt;
    std::string head(head_size, '\0');
    std::size_t filled = 0;
    while (filled < head.size()) {
        const ssize_t got = ::read(fd.get(), head.data() + filled, head.size() - filled);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    head.resize(filled);
    return head;
}

}  // namespace

std::optional<std::filesystem::path> openable_document(const std::wstring& path)
{
    const std::filesystem::path given(path);
    if (path.empty() || !given.is_absolute())
        return std::nullopt;
    // Judge the file a link leads to: the desktop opens that one, by its name.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(given, error);
    if (error)
        return std::nullopt;
    const std::optional<std::string> head = read_head(file);
    if (!head || holds_program(*head))
        return std::nullopt;

    const velkor_desktop_entries& types = desktop::services();
    const std::string by_name = types.mime_type_by_name(file.string());
    if (!is_document_type(by_name))
        return std::nullopt;
    // The content must be of that type or of one it refines (a CSV file's
    // content reads as plain text); a file with nothing in it runs nothing.
    if (head->empty() || types.mime_type_inherits(by_name, types.mime_type_of_data(*head)))
        return file;
    return std::nullopt;
}

}  // namespace velkor
