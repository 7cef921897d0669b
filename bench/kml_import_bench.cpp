// Imports a KML file the way the Import from KML command does (points,
// lines and polygons into shapefiles, names and descriptions kept) and
// prints the seconds it took. Run by kml_import_bench.sh under
// /usr/bin/time for the peak memory.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/kml_import.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: kml_import_bench SOURCE.kml TARGET_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
    KMLImportSettings settings;
    settings.input_path = com::path_text(std::filesystem::absolute(argv[1]));
    settings.points_name = com::path_text(folder / "points");
    settings.lines_name = com::path_text(folder / "lines");
    settings.polygons_name = com::path_text(folder / "polygons");
    settings.keep_name = true;
    settings.keep_description = true;
    try {
        const auto start = std::chrono::steady_clock::now();
        velkor::HeadlessProgressTracker tracker;
        KMLImport import;
        import.run(settings, nullptr, tracker);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", elapsed.count());
    } catch (const _com_error& e) {
        std::wcerr << L"import failed: " << e.Description() << L"\n";
        return 1;
    } catch (const velkor::exception& e) {
        std::wcerr << L"import failed: " << e.message() << L"\n";
        return 1;
    } catch (const std::runtime_error& e) {
        std::cerr << "import failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
