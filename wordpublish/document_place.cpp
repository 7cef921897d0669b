/*
 * Writes a layout to a new file so that its final name ends up either complete or gone.
 * write_new_document claims the name with an empty file, fills a separate scratch file and renames
 * it over the claimed one, while two guards clean up if a step throws. mail_attachment_folder
 * keeps one temporary folder in a function-local static for the life of the process.
 */
#include "wordpublish/document_place.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/win/temp_files.h"
#include "wordpublish/docx_writer.h"

namespace quillfen {
namespace {

// The file's name is taken exclusively, so no one else's file is ever replaced.
std::filesystem::path reserve_document_name(const std::filesystem::path& folder)
{
    std::string name = (folder / "Report-XXXXXX.docx").string();
    // The 5 is the length of ".docx". mkstemps replaces the six X's before it in place, so `name`
    // then holds the real path.
    const int descriptor = ::mkstemps(name.data(), 5);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), folder.string());
    ::close(descriptor);
    return name;
}

// Removes what it holds unless released.
class removal_guard {
public:
    explicit removal_guard(std::filesystem::path path) : path_(std::move(path)) {}
    ~removal_guard()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            // The overload with an error code does not throw, which matters while an exception is
            // already unwinding.
            std::filesystem::remove(path_, ignored);
        }
    }
    removal_guard(const removal_guard&) = delete;
    removal_guard& operator=(const removal_guard&) = delete;
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

class attachment_folder {
public:
    ~attachment_folder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // Made again when someone removed it, or the temporary folder changed.
    const std::filesystem::path& path()
    {
        std::error_code error;
        if (path_.empty() || !std::filesystem::is_directory(path_, error) ||
            path_.parent_path() != win::user_temp_directory()) {
            if (!path_.empty())
                std::filesystem::remove_all(path_, error);
            path_ = win::create_unique_folder(win::user_temp_directory(), L"quillfen-");
        }
        return path_;
    }

private:
    std::filesystem::path path_;
};

}  // namespace

std::filesystem::path write_new_document(const WordLayout& layout, const std::filesystem::path& folder)
{
    const std::filesystem::path document = reserve_document_name(folder);
    removal_guard document_guard(document);
    const std::filesystem::path scratch = win::create_unique_file(folder, L"rep");
    removal_guard scratch_guard(scratch);
    write_docx(layout, scratch);
    // Both files are in one folder, so the rename replaces the empty placeholder in a single step.
    std::filesystem::rename(scratch, document);
    scratch_guard.release();
    // From here the document must stay, so its guard lets go only after the rename has succeeded.
    document_guard.release();
    return document;
}

// The reference leads into the static, so a later call may change the path it shows.
const std::filesystem::path& mail_attachment_folder()
{
    static attachment_folder folder;
    return folder.path();
}

}  // namespace quillfen
