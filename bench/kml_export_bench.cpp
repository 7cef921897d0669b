// Exports the points of a shapefile to KML the way the Export Data to KML
// command does (one feature layer, labels from a field) and prints the
// seconds it took. Run by kml_export_bench.sh beside ogr2ogr -f KML.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/export2kml_writer.h"
#include "platform/carto/feature_layer.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: kml_export_bench SOURCE.shp LABEL_FIELD TARGET.kml\n";
        return 2;
    }
    const std::filesystem::path source = std::filesystem::absolute(argv[1]);
    try {
        const auto start = std::chrono::steady_clock::now();
        IFeatureWorkspacePtr folder =
            gdb::new_shapefile_workspace_factory()->OpenFromFile(com::path_text(source.parent_path()));
        auto layer = carto::make_feature_layer(folder->OpenFeatureClass(com::path_text(source.stem())));
        KMLOpts options;
        options.showLabels = true;
        options.labelField = com::path_text(argv[2]);
        velkor::HeadlessProgressTracker tracker;
        Export2KMLWriter writer(nullptr, nullptr);
        writer.write(com::path_text(std::filesystem::absolute(argv[3])), tracker, ILayerPtr(layer), &options);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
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
