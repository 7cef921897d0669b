// Writes the chosen fields of every row of a shapefile into an .xlsx
// workbook the way Export Data to MS Excel does and prints the seconds it
// took. Run by excel_export_bench.sh beside ogr2ogr -f XLSX.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/excel_sheet_writer.h"
#include "operations/progress_functions.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: excel_export_bench SOURCE.shp TARGET.xlsx\n";
        return 2;
    }
    const std::filesystem::path source = std::filesystem::absolute(argv[1]);
    try {
        // The clock starts before the shapefile is opened, so opening, counting and writing all
        // fall within the printed time.
        const auto start = std::chrono::steady_clock::now();
        // A shapefile's folder is the workspace and its name without the extension is the class:
        // /d/roads.shp opens /d and then roads.
        IFeatureWorkspacePtr folder =
            gdb::new_shapefile_workspace_factory()->OpenFromFile(com::path_text(source.parent_path()));
        ITablePtr table(folder->OpenFeatureClass(com::path_text(source.stem())));
        IFieldsPtr fields = table->Fields();
        // Holds indexes into fields, in field order. For FID, Shape, NAME, POP it becomes 2, 3, as
        // the object ID and the geometry are left out.
        std::vector<std::int32_t> chosen;
        for (long i = 0; i < fields->FieldCount(); ++i) {
            if (fields->Field(i)->Type() != esriFieldTypeGeometry && fields->Field(i)->Type() != esriFieldTypeOID)
                chosen.push_back(static_cast<std::int32_t>(i));
        }
        velkor::HeadlessProgressTracker tracker;
        // A null filter counts all rows, which gives the progressor its total.
        const long count = table->RowCount(nullptr);
        std::unique_ptr<velkor::Progressor> progressor =
            velkor::make_progressor(tracker, L"", static_cast<int>(count), 0);
        // The same list of fields shapes the query and the sheet, so the writer asks for no column
        // that the filter was not told about. Change both together.
        ICursorPtr cursor = table->Search(velkor::sheet_filter(fields.get(), chosen).get(), false);
        velkor::write_excel_sheet(cursor.get(), fields.get(), chosen, std::filesystem::absolute(argv[2]),
                                  progressor.get());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Standard output carries nothing but the seconds, while messages go to the error stream,
        // so a calling script can read the number directly.
        std::printf("%.3f\n", elapsed.count());
    } catch (const _com_error& e) {
        std::wcerr << L"export failed: " << e.Description() << L"\n";
        return 1;
    } catch (const velkor::exception& e) {
        std::wcerr << L"export failed: " << e.message() << L"\n";
        return 1;
    }
    return 0;
}
