#include "commands/export_to_excel.h"

#include <filesystem>
#include <system_error>

#include "core/exception.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "exchange/excel_sheet_writer.h"
#include "operations/converter_input.h"
#include "operations/progress_functions.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/standalone_table.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/desktop/desktop_entries.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/ui/classes/shell_services.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

std::wstring source_name(IAttributeTable* source)
{
    if (ILayerPtr layer{IUnknownPtr(source)})
        return layer->Name();
    if (IStandaloneTablePtr table{IUnknownPtr(source)})
        return table->Name();
    return L"Sheet";
}

// The filter of the run: the chosen fields of the rows the layer shows.
IQueryFilterPtr export_filter(const ConverterInput& input, IFields* fields,
                              const std::vector<std::int32_t>& field_indexes)
{
    IQueryFilterPtr filter = sheet_filter(fields, field_indexes);
    filter->put_WhereClause(input.definition_expression());
    return filter;
}

constexpr const char* workbook_mime_type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Asked of the desktop only when a workbook is to be opened: xdg-open
// "succeeds" even when nothing can show the file, so the user would be left
// without the workbook's place.
bool spreadsheet_program_known()
{
    return desktop::has_default_application(workbook_mime_type, desktop::program_query_ms);
}

}  // namespace

std::wstring excel_workbook_folder()
{
    // The workbook is the user's to keep and edit: never in a scratch folder
    // that goes away with the application.
    return desktop::services().documents_folder();
}

std::wstring excel_workbook_path(const std::wstring& folder, const std::wstring& name)
{
    std::wstring stem = name.empty() ? L"Sheet" : name;
    for (wchar_t& c : stem) {
        if (c == L'/' || c == L'\\' || c < L' ')
            c = L'_';
    }
    if (stem.front() == L'.')
        stem.front() = L'_';
    const std::filesystem::path dir = com::to_path(folder);
    std::filesystem::path path = dir / com::to_path(stem + L".xlsx");
    for (int n = 1; std::filesystem::exists(path); ++n)
        path = dir / com::to_path(stem + L"_" + std::to_wstring(n) + L".xlsx");
    return com::path_text(path);
}

std::wstring export_table_to_excel(IAttributeTable* source, bool use_selected,
                                   const std::vector<std::int32_t>& field_indexes, const std::wstring& folder,
                                   ProgressTracker& tracker)
{
    const ConverterInput input = ConverterInput::from_layer(source);
    ITablePtr table = source ? input.table() : nullptr;
    if (!table)
        throw velkor::exception(load_string(res::str::cannot_get_exported_table));
    IFieldsPtr fields = table->Fields();

    // The records the layer shows: its definition query applies to all
    // records and to the selection alike.
    IQueryFilterPtr filter = export_filter(input, fields.get(), field_indexes);
    ICursorPtr cursor;
    long count = 0;
    if (use_selected) {
        ISelectionSetPtr selection = input.selection();
        if (selection && selection->Count() > 0) {
            count = input.definition_expression().empty() ? selection->Count() : -1;
            cursor = selection->Search(filter.get(), false);
        }
    } else {
        count = table->RowCount(filter.get());
        cursor = table->Search(filter.get(), false);
    }
    if (!cursor)
        throw velkor::exception(load_string(res::str::unable_to_get_exported_records));
    if (count >= excel_sheet_max_rows)
        throw velkor::exception(excel_too_many_rows_text());

    const std::wstring path = excel_workbook_path(folder, source_name(source));
    excel_sheet_losses losses;
    {
        // A selection under a definition query is counted while it is written.
        const long shown = count >= 0 ? count : 0;
        std::unique_ptr<Progressor> progressor =
            make_progressor(tracker, format_string_1(res::str::exporting_records_to_excel, std::to_wstring(shown)),
                            static_cast<int>(shown), 0);
        losses = write_excel_sheet(cursor.get(), fields.get(), field_indexes, com::to_path(path), progressor.get());
    }
    if (const std::wstring lost = excel_losses_text(losses); !lost.empty())
        message_box(lost, MB_ICONWARNING);
    // One file address for the desktop's handler, whatever the name holds.
    const std::wstring address = com::wide_from_utf8_replacing(
        desktop::services().file_url(com::utf8_from_wide(path), {}, true));
    if (!spreadsheet_program_known() || !ui::open_url(address))
        message_box(format_string_1(res::str::excel_workbook_not_opened, path), MB_ICONINFORMATION);
    return path;
}

}  // namespace velkor
