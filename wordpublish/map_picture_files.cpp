/*
 * Gathers the report engine's picture files from a rendered report on construction and deletes
 * them on destruction, so the object's lifetime decides how long the pictures can be read.
 */
#include "wordpublish/map_picture_files.h"

#include "platform/com/path_text.h"
#include "platform/win/temp_files.h"
#include "wordpublish/rendered_report_reader.h"

namespace quillfen {
namespace {

bool made_by_report_engine(const std::filesystem::path& file)
{
    std::error_code error;
    // symlink_status does not follow links, so a link with a fitting name is no regular file and
    // is turned down.
    const auto status = std::filesystem::symlink_status(file, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    // Both folders are made canonical before comparing, so different spellings of the same
    // directory match.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(file.parent_path(), error);
    // the engine's scratch files are named from the prefix "vlkr": "vlkXXXX.tmp"
    return !error && folder == std::filesystem::weakly_canonical(win::user_temp_directory(), error) && !error &&
        file.filename().string().rfind("vlk", 0) == 0 && file.extension() == ".tmp";
}

}  // namespace

map_picture_files::map_picture_files(const xml::Document& document)
{
    const xml::Element root = document.document_element();
    if (!root)
        return;
    for (const auto& item : root.descendants(L"*"))
        if (!is_drawn_as_picture_file(item.tag()))
            continue;
        else if (auto href = item.attribute(L"href"); href && !href->empty()) {
            const std::filesystem::path file = com::to_path(*href);
            if (made_by_report_engine(file))
                files_.push_back(file);
        }
}

map_picture_files::~map_picture_files()
{
    for (const auto& file : files_) {
        // A file that is already gone, or was named twice, does not stop the others from being
        // removed.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

}  // namespace quillfen
