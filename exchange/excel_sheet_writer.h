#pragma once
// Chosen fields of a table's rows written into a new .xlsx workbook: the
// field names in bold in row 1, then one row per record. Numbers stay
// numbers, dates become date cells, and text cells carry the text format so
// that "00123" keeps its zeros. The workbook is written under a scratch
// name beside the target and renamed over it only when complete, so a
// failed or cancelled run leaves no file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"

namespace velkor {

class Progressor;

// A filter that reads only the chosen fields, so that the rows come without
// their shapes.
IQueryFilterPtr sheet_filter(IFields* fields, const std::vector<std::int32_t>& field_indexes);

// A sheet holds this many rows, the bold name row included.
inline constexpr std::int64_t excel_sheet_max_rows = 1048576;
// A cell holds this many characters (UTF-16 code units).
inline constexpr std::size_t excel_cell_max_chars = 32767;

// Values the format cannot hold as they are: texts cut to a cell's limit, by
// field, and numbers that are not finite, left as empty cells.
struct excel_sheet_losses {
    struct cut_field {
        std::wstring field;
        long cells = 0;
    };
    std::vector<cut_field> cut_texts;
    long non_finite_numbers = 0;
};

// Raises velkor::exception when the workbook cannot be written (also when
// the records need more rows than a sheet has) and
// velkor::OperationCancelledException when the progressor reports cancel.
// `progressor` may be null.
excel_sheet_losses write_excel_sheet(ICursor* cursor, IFields* fields, const std::vector<std::int32_t>& field_indexes,
                                     const std::filesystem::path& path, Progressor* progressor);

// "The sheet holds at most N records…", for a refusal before writing.
std::wstring excel_too_many_rows_text();
// One line per kind of loss, for the warning after the export; "" for none.
std::wstring excel_losses_text(const excel_sheet_losses& losses);

}  // namespace velkor
