/*
 * Copies the request member by member into the catalog library's own type and returns its answer;
 * a member added to file_request must be copied here too.
 */
#include "core_ui/catalog_file_dialog.h"

#include "core/catalog_library.h"

namespace velkor {

std::optional<std::wstring> catalog_choose_file(const file_request& request)
{
    catalog::file_dialog_request wanted;
    wanted.save = request.save;
    wanted.title = request.title;
    wanted.filter = request.filter;
    wanted.default_suffix = request.default_suffix;
    wanted.start = request.start;
    return catalog_library::choose_file(wanted, nullptr);
}

}  // namespace velkor
