/*
 * Works out the names auto-save uses and claims them in the document's folder. The path comes from
 * the application's template list, and folder, backup and temporary names are derived from it.
 * Names that must be new are tested by exclusive creation: make_unique_temp_file leaves its empty
 * file for the caller to fill, while copy_file_path deletes its probe and returns only a name.
 */
#include "extension/auto_save_files.h"

#include <cstdio>
#include <cwctype>
#include <random>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "core/long_num.h"
#include "platform/com/path_text.h"
#include "platform/framework/iapplication.h"

namespace velkor::auto_save {

namespace {

// O_EXCL: an existing file (the document itself included) is never reused.
bool create_exclusively(const fs::path& path)
{
    // The existence check and the creation are one step, so two processes cannot both win the same
    // name. Mode 0600 lets only the user read or write the file.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::wstring decimal_text(const CLongNum& number)
{
    return number.to_string(10).get();
}

}  // namespace

fs::path document_path(IApplication* application)
{
    // A null application ends in the same exception as an empty list.
    ITemplatesPtr templates = application ? application->Templates() : nullptr;
    if (!templates || templates->Count() == 0)
        throw std::runtime_error("can't acquire current document path");
    return com::to_path(templates->Item(templates->Count() - 1));
}

fs::path directory_of(const fs::path& path)
{
    const fs::path folder = com::to_path(com::path_text(path)).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

fs::path file_name_of(const fs::path& path)
{
    return com::to_path(com::path_text(path)).filename();
}

fs::path document_dir(IApplication* application)
{
    const fs::path document = document_path(application);
    if (document.empty())
        throw std::runtime_error("can't acquire current document dir");
    return directory_of(document);
}

// "/maps/city.v2.mxd" gives "/maps/~city.v2.mxdbk": only the last extension is replaced.
fs::path backup_path_of(const fs::path& document)
{
    const fs::path name = file_name_of(document);
    if (document.empty() || name.empty())
        throw std::runtime_error("can't generate document copy path");
    return directory_of(document) / com::to_path(L"~" + com::path_text(name.stem()) + L".mxdbk");
}

fs::path backup_path(IApplication* application)
{
    const fs::path document = document_path(application);
    if (document.empty())
        throw std::runtime_error("can't generate document copy path");
    return backup_path_of(document);
}

fs::path make_unique_temp_file(const fs::path& folder, const std::wstring& extension)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> number(0, 999999);
    for (int attempt = 0; attempt < 64; ++attempt) {
        wchar_t name[32];
        // The upper limit of 999999 keeps the number at six digits, and 42 gives "vkas000042.";
        // is_buffer_name recognises leftovers by that exact width.
        std::swprintf(name, 32, L"vkas%06d.", number(random));
        const fs::path candidate = folder / com::to_path(name + extension);
        // A taken name just leads to another random number; a folder that cannot be written to
        // uses up all the tries and throws.
        if (create_exclusively(candidate))
            return candidate;
    }
    throw std::runtime_error("can't generete temporary file path");
}

fs::path temp_document_path(IApplication* application)
{
    const fs::path folder = document_dir(application);
    if (folder.empty())
        throw std::runtime_error("can't generete temporary file path");
    return make_unique_temp_file(folder, L"mxd");
}

// "city" starts with an empty number text, "copy_of_city" with 2 and "copy7_of_city" with 8, the
// last two with the name cut back to "city". The loop then counts up until a name is free.
fs::path copy_file_path(const fs::path& document)
{
    const fs::path folder = directory_of(document);
    std::wstring name = com::path_text(file_name_of(document).stem());
    const std::wstring extension = com::path_text(file_name_of(document).extension());

    CLongNum number(1u);
    std::wstring number_text;
    auto lower = [](std::wstring text) {
        for (auto& c : text)
            c = static_cast<wchar_t>(std::towlower(c));
        return text;
    };
    if (name.size() >= 4 && lower(name.substr(0, 4)) == L"copy") {
        const std::wstring rest = name.substr(4);
        // The first "_of_" is taken, so "copy2_of_copy_of_x" leads to "copy3_of_copy_of_x".
        const auto of = rest.find(L"_of_");
        if (of == 0) {
            number = CLongNum(2u);
            number_text = L"2";
            name = rest.substr(4);
        } else if (of != std::wstring::npos) {
            try {
                // The conversion must come first: if it throws, number, text and name are all
                // still untouched, and "copybook_of_x" becomes "copy_of_copybook_of_x".
                number = CLongNum(10, rest.substr(0, of).c_str()) + CLongNum(1u);
                number_text = decimal_text(number);
                name = rest.substr(of + 4);
            } catch (const CLongNum::ErrInvalidTChar&) {
                // "copybook_of_x": not a number, the whole name is kept
            }
        }
    }

    int failures = 0;
    for (;;) {
        const fs::path candidate = folder / com::to_path(L"copy" + number_text + L"_of_" + name + extension);
        std::error_code error;
        // symlink_status does not follow links, so even a dangling link counts as a taken name.
        if (!fs::exists(fs::symlink_status(candidate, error))) {
            if (create_exclusively(candidate)) {
                fs::remove(candidate, error);
                return candidate;
            }
            // Only failed creations count here. Any number of existing copies is stepped over,
            // while an unwritable folder gives up after six.
            if (++failures >= 6)
                throw std::runtime_error("can't create copy file");
        }
        number = number + CLongNum(1u);
        number_text = decimal_text(number);
    }
}

}  // namespace velkor::auto_save
