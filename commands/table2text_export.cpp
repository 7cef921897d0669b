/*
 * Writes a table to a text file by way of a scratch file beside the target. Refusals and the write
 * permission are checked first, then the converter streams the rows into the scratch file, and
 * commit() puts it in the output's place as the last step. Any exception before that leaves the
 * target's content alone.
 */
#include "commands/table2text_export.h"

#include <filesystem>
#include <fstream>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/staged_output.h"
#include "core/text_export_refusal.h"
#include "operations/table/table2text_converter.h"
#include "platform/com/path_text.h"
#include "res/string_ids.h"

namespace velkor {

void export_table_to_text(IAttributeTable* source, const std::wstring& output_path, bool use_selected,
                          const std::vector<int>& field_indexes, ProgressTracker& tracker)
{
    // No source or no path ends the call quietly, without an exception.
    if (!source || output_path.empty())
        return;
    // UTF-8 on disk, whatever the process locale.
    const std::filesystem::path output = com::to_path(output_path);
    if (const std::wstring refusal = text_export_refusal(source, output_path); !refusal.empty())
        throw velkor::exception(refusal);
    // A file the user may not write stays as it is, although its folder
    // would let the rename replace it.
    if (std::filesystem::is_regular_file(output) && !std::ofstream(output, std::ios::binary | std::ios::app))
        throw velkor::exception(load_string(res::str::cannot_create_output_file));
    win::staged_file scratch = staged_output(output);
    // Binary mode keeps line ends exactly as the converter writes them.
    std::ofstream stream(scratch.path(), std::ios::binary | std::ios::trunc);
    if (!stream.good())
        throw velkor::exception(load_string(res::str::cannot_create_output_file));
    {
        Table2TextConverter converter(ConverterInput::from_layer(source), stream, use_selected);
        converter.field_indexes.assign(field_indexes.begin(), field_indexes.end());
        try {
            converter.run(tracker);
        } catch (const Table2TextConverter::write_error&) {
            // Only a write error gets the user's wording; a cancel passes through unchanged.
            throw velkor::exception(load_string(res::str::file_write_error));
        }
    }
    // Closing flushes the buffer, so a full disk may show only now. The stream is therefore tested
    // again before the commit, which also needs the file closed.
    stream.close();
    if (!stream)
        throw velkor::exception(load_string(res::str::file_write_error));
    if (!scratch.commit())
        throw velkor::exception(load_string(res::str::cannot_create_output_file));
}

}  // namespace velkor
