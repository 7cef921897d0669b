/*
 * Exports chosen fields of a layer or table to a new Excel workbook and then opens it. The source
 * is resolved to a table, a cursor is opened on the selection or on all rows, and
 * write_excel_sheet() reads that cursor while a progressor reports. A missing table or cursor
 * throws before a path is chosen, so no workbook is begun in those cases.
 */
#include "commands/excel_export.h"

#include <QUrl>

#include <filesystem>

#include "core/exception.h"
#include "core/resource_text.h"
#include "exchange/excel_sheet_writer.h"
#include "operations/converter_input.h"
#include "operations/progress_functions.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/standalone_table.h"
#include "platform/com/path_text.h"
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

}  // namespace

// Picks a path not yet in use: "Roads/A" becomes "Roads_A.xlsx", or "Roads_A_1.xlsx" if that
// exists, then "_2" and so on.
std::wstring excel_workbook_path(const std::wstring& folder, const std::wstring& name)
{
    std::wstring stem = name.empty() ? L"Sheet" : name;
    for (wchar_t& c : stem) {
        if (c == L'/' || c == L'\\' || c < L' ')
            c = L'_';
    }
    // A leading dot would hide the file on Unix systems. front() is valid because an empty name
    // has already become "Sheet".
    if (stem.front() == L'.')
        stem.front() = L'_';
    const std::filesystem::path dir = com::to_path(folder);
    std::filesystem::path path = dir / com::to_path(stem + L".xlsx");
    for (int n = 1; std::filesystem::exists(path); ++n)
        path = dir / com::to_path(stem + L"_" + std::to_wstring(n) + L".xlsx");
    return com::path_text(path);
}

std::wstring export_table_to_excel(IAttributeTable* source, bool use_selected, const std::vector<std::int32_t>& field_indexes,
                                   const std::wstring& folder, ProgressTracker& tracker)
{
    const ConverterInput input = ConverterInput::from_layer(source);
    ITablePtr table = source ? input.table() : nullptr;
    if (!table)
        throw velkor::exception(load_string(res::str::cannot_get_exported_table));
    IFieldsPtr fields = table->Fields();

    ICursorPtr cursor;
    long count = 0;
    if (use_selected) {
        ISelectionSetPtr selection = input.selection();
        // With nothing selected the cursor stays null and the run ends in the exception below,
        // rather than exporting all rows unasked.
        if (selection && selection->Count() > 0) {
            count = selection->Count();
            cursor = selection->Search(sheet_filter(fields.get(), field_indexes).get(), false);
        }
    } else {
        count = table->RowCount(nullptr);
        cursor = table->Search(sheet_filter(fields.get(), field_indexes).get(), false);
    }
    if (!cursor)
        throw velkor::exception(load_string(res::str::unable_to_get_exported_records));

    const std::wstring path = excel_workbook_path(folder, source_name(source));
    {
        // The inner block destroys the progressor before the workbook is opened.
        std::unique_ptr<Progressor> progressor = make_progressor(
            tracker, format_string_1(res::str::exporting_records_to_excel, std::to_wstring(count)), static_cast<int>(count), 0);
        write_excel_sheet(cursor.get(), fields.get(), field_indexes, com::to_path(path), progressor.get());
    }
    // One file address for the desktop's handler, whatever the name holds.
    ui::open_url(QUrl::fromLocalFile(QString::fromStdWString(path)).toString(QUrl::FullyEncoded).toStdWString());
    return path;
}

}  // namespace velkor
