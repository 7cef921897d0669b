/*
 * Writes an XML document piece by piece to a temporary file beside the target, which commit
 * renames into place. The printer collects text in memory and drain moves it to the file in
 * chunks. Until commit succeeds the target is untouched, and the destructor removes the temporary
 * file. commit ends the writing: the printer is gone after it.
 */
#include "platform/xml/stream_writer.h"

#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/win/file_mode.h"
#include "platform/xml/text_codec.h"

namespace xml {

StreamWriter::StreamWriter(const std::filesystem::path& target) : target_(target)
{
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // Same folder as the target, so the rename in commit stays within one file system.
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create a file beside " + target.string());
    temp_ = pattern;
    file_ = ::fdopen(fd, "wb");
    // A throwing constructor runs no destructor, so the descriptor and the file are cleaned up
    // here, with errno saved first as these calls may change it.
    if (!file_) {
        const int error = errno;
        ::close(fd);
        std::filesystem::remove(temp_);
        throw std::system_error(error, std::generic_category(), "cannot write " + temp_.string());
    }
    printer_ = std::make_unique<tinyxml2::XMLPrinter>();
    printer_->PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
}

StreamWriter::~StreamWriter()
{
    printer_.reset();
    if (file_)
        std::fclose(file_);
    if (!temp_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
    }
}

void StreamWriter::open_element(std::wstring_view tag)
{
    // The printer keeps the pointer to the name until CloseElement, so the string lives in
    // open_tags_ until after that call.
    open_tags_.push_back(detail::utf8_of(tag));
    printer_->OpenElement(open_tags_.back().c_str());
    drain();
}

void StreamWriter::attribute(std::wstring_view name, std::wstring_view value)
{
    printer_->PushAttribute(detail::utf8_of(name).c_str(), detail::utf8_of(value).c_str());
}

void StreamWriter::element(Element subtree)
{
    if (subtree)
        subtree.native()->Accept(printer_.get());
    drain();
}

void StreamWriter::close_element()
{
    printer_->CloseElement();
    open_tags_.pop_back();
    drain();
}

// Below 65536 bytes nothing is written unless all is set, as commit does for the remainder.
void StreamWriter::drain(bool all)
{
    constexpr int chunk = 1 << 16;
    // The size counts the closing null.
    const int size = printer_->CStrSize() - 1;
    if (size <= 0 || (!all && size < chunk))
        return;
    // A short write shows in the stream's error flag, which commit() checks.
    std::fwrite(printer_->CStr(), 1, static_cast<std::size_t>(size), file_);
    // The printer goes on where it was: no new first element.
    printer_->ClearBuffer(false);
}

bool StreamWriter::commit()
{
    if (!file_)
        return false;
    drain(true);
    printer_.reset();
    // mkstemp makes 0600; the file takes the mode of the one it replaces.
    bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0 &&
        ::fchmod(::fileno(file_), win::saved_file_mode(target_)) == 0;
    // fclose stands first so that it runs even when an earlier step failed.
    written = std::fclose(file_) == 0 && written;
    file_ = nullptr;
    if (!written)
        return false;
    std::error_code error;
    std::filesystem::rename(temp_, target_, error);
    if (error)
        return false;
    // An empty temp_ tells the destructor that there is nothing to remove.
    temp_.clear();
    return true;
}

}  // namespace xml
