/*
 * Turns a typed output name into a checked dataset path, and asks before anything that exists is
 * overwritten.
 */
#include "core_ui/output_questions.h"

#include <filesystem>
#include <system_error>

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core_ui/message_box.h"
#include "core/output_place.h"
#include "core/resource_text.h"
#include "core/workspace_utils_path.h"
#include "platform/carto/kept_files.h"
#include "platform/com/path_text.h"
#include "res/string_ids.h"

namespace utils {

std::wstring dataset_name_to_path(const std::wstring& location, const std::wstring& typed_name, bool tell)
{
    std::wstring name = typed_name;
    // Both extensions are four characters long, so "roads.SHP" becomes "roads". Just one is cut:
    // "roads.dbf.shp" becomes "roads.dbf".
    if (detail::has_extension(name, L".shp") || detail::has_extension(name, L".dbf"))
        name.resize(name.size() - 4);
    const std::wstring path = detail::join_path(location, name);
    std::wstring corrected;
    esriTableNameErrorType error = esriNoTableNameError;
    if (validate_table_path(path, corrected, error))
        return path;
    if (tell)
        velkor::message_box(velkor::load_string(res::str::invalid_output_name) + L"\n" + table_name_error_text(error),
                            MB_ICONHAND);
    return {};
}

}  // namespace utils

namespace velkor {

void confirm_replacing(const std::wstring& path)
{
    // The existence test comes first, so a new path raises no question. Closing the box without
    // Yes cancels as No does.
    if (existing_output(path) &&
        message_box(format_string_1(res::str::the_output_already_exists_replace_it, path),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        throw OperationCancelledException();
}

bool may_write_export_file(const std::wstring& path, bool agreed)
{
    const std::filesystem::path file = com::to_path(path);
    // Tested before `agreed`, because consent given in the save dialog does not lift this refusal.
    if (const std::wstring refusal = carto::kept_file_refusal(file); !refusal.empty()) {
        message_box(refusal + L" Choose another file.", MB_ICONEXCLAMATION);
        return false;
    }
    std::error_code error;
    // symlink_status examines the link itself, so a link whose target is gone still counts as an
    // existing file and is asked about.
    return agreed || !std::filesystem::exists(std::filesystem::symlink_status(file, error)) ||
        message_box(format_string_1(res::str::the_output_already_exists_replace_it, path),
                    MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace velkor
