#pragma once
// The run of Export Data to MS Excel after its dialog: the chosen fields of
// all or the selected records into a new workbook in the folder, which is
// then opened with the desktop's program for spreadsheets.
#include <cstdint>
#include <string>
#include <vector>

#include "core/progress_tracker.h"
#include "platform/carto/itable_layer.h"

namespace velkor {

// Raises velkor::exception with the command's messages when the source has
// no table or no records to offer, or more than a sheet holds, and
// OperationCancelledException on cancel; no workbook is left then. Values the
// format cannot hold are reported in a warning box; when no spreadsheet
// program can open the workbook, a box says where it is. Returns the
// workbook's path.
std::wstring export_table_to_excel(IAttributeTable* source, bool use_selected,
                                   const std::vector<std::int32_t>& field_indexes, const std::wstring& folder,
                                   ProgressTracker& tracker);

// Where workbooks are written: the user's documents folder (made when
// missing), else the home folder.
std::wstring excel_workbook_folder();

// The workbook's name in the folder: the source's name with characters a
// file name cannot hold replaced, numbered when taken.
std::wstring excel_workbook_path(const std::wstring& folder, const std::wstring& source_name);

}  // namespace velkor
