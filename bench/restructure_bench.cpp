// Restructures the features of a shapefile into a new GeoPackage feature
// class the way the table tools do (output fields made from the source's,
// one copy rule per field, TableRestructurer::run) and prints the row count
// and the seconds it took. Run by restructure_bench.sh beside ogr2ogr.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/field_utils_output.h"
#include "core/progress_tracker_headless.h"
#include "operations/table_restructurer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/workspace_factory.h"

namespace {

// Creates the target workspace and an empty class whose fields derive from the source's. It also
// fills source_indexes, which main needs for the copy rules, so it has to run before they are
// made.
ITablePtr create_output(const std::filesystem::path& target, IFeatureClass* source, std::vector<int>& source_indexes)
{
    IWorkspaceFactoryPtr factory = gdb::new_access_workspace_factory();
    IWorkspaceNamePtr name = factory->Create(target.parent_path().wstring(), target.filename().wstring());
    IFeatureWorkspacePtr workspace = factory->OpenFromFile(name->PathName());
    IFieldsPtr fields =
        utils::create_output_fields(source->Fields(), utils::storage_kind_personal_gdb, std::nullopt, &source_indexes);
    return workspace->CreateFeatureClass(L"points", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: restructure_bench SOURCE.shp TARGET.gpkg\n";
        return 2;
    }
    // Made absolute because the folder and file name are used separately: a bare "a.shp" has an
    // empty parent path, while its absolute form yields the current folder.
    const std::filesystem::path source_path = std::filesystem::absolute(argv[1]);
    const std::filesystem::path target = std::filesystem::absolute(argv[2]);
    try {
        // Starts before the source is opened and the target created, so both count in the time.
        const auto start = std::chrono::steady_clock::now();
        long count = 0;
        {
            // A shapefile workspace is the folder; the file is then opened in it as a class.
            IFeatureWorkspacePtr folder =
                gdb::new_shapefile_workspace_factory()->OpenFromFile(source_path.parent_path().wstring());
            IFeatureClassPtr source = folder->OpenFeatureClass(source_path.filename().wstring());
            std::vector<int> source_indexes;
            ITablePtr output = create_output(target, source, source_indexes);

            TableRestructurer restructurer(ITablePtr(source), false, nullptr);
            restructurer.set_output(output);
            // One rule per entry, in the order create_output_fields listed them.
            for (int index : source_indexes)
                restructurer.rules.emplace_back(index);
            velkor::HeadlessProgressTracker tracker;
            restructurer.run(tracker);
            // Counted in the output, so the figure shows the rows that arrived and not those read.
            count = output->RowCount(nullptr);
        }
        // Read after the inner block has ended, so the time includes releasing the tables and
        // workspaces, along with any writing that this triggers.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%ld %.3f\n", count, elapsed.count());
    } catch (const _com_error& e) {
        std::wcerr << L"restructure failed: " << e.Description() << L"\n";
        return 1;
    }
    return 0;
}
