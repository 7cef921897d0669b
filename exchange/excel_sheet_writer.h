#pragma once
// Chosen fields of a table's rows written into a new .xlsx workbook: the
// field names in bold in row 1, then one row per record. Numbers stay
// numbers, dates become date cells, and text cells carry the text format so
// that "00123" keeps its zeros. The workbook is written under a scratch
// name beside the target and renamed over it only when complete, so a
// failed or cancelled run leaves no file.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"

namespace velkor {

class Progressor;

// A filter that reads only the chosen fields, so that the rows come without
// their shapes.
IQueryFilterPtr sheet_filter(IFields* fields, const std::vector<std::int32_t>& field_indexes);

// Raises velkor::exception when the workbook cannot be written and
// velkor::OperationCancelledException when the progressor reports cancel.
// `progressor` may be null.
void write_excel_sheet(ICursor* cursor, IFields* fields, const std::vector<std::int32_t>& field_indexes,
                       const std::filesystem::path& path, Progressor* progressor);

}  // namespace velkor
