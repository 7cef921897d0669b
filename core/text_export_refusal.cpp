/*
 * Runs three checks on an export's output path and returns the first refusal message found,
 * starting with whether the output would replace its own source.
 */
#include "core/text_export_refusal.h"

#include <filesystem>

#include "core/output_replaces_source.h"
#include "core/resource_text.h"
#include "platform/carto/kept_files.h"
#include "platform/com/path_text.h"
#include "res/string_ids.h"

namespace velkor {

std::wstring text_export_refusal(IUnknown* source, const std::wstring& output)
{
    if (utils::output_replaces_source(source, output)) {
        // When not empty, this is added to the general message as a sentence of its own.
        const std::wstring by_case = utils::case_only_member(source, output);
        return load_string(res::str::source_and_output_storages_must_be) +
            (by_case.empty() ? L"" : L" " + by_case + L".");
    }
    const std::filesystem::path file = com::to_path(output);
    if (std::wstring refusal = carto::kept_file_refusal(file); !refusal.empty())
        return refusal;
    // The last check's answer is the result, so its empty text means the export may go ahead.
    return carto::not_a_file_refusal(file);
}

}  // namespace velkor
