// Imports a KML file the way the Import from KML command does (points,
// lines and polygons into shapefiles, names and descriptions kept) and
// prints the seconds it took. Run by kml_import_bench.sh under
// /usr/bin/time for the peak memory. Progress messages replace one another,
// as in the progress window: the headless tracker of the tests keeps every
// one, two a placemark, which would be measured as the import's memory.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/progress_tracker.h"
#include "core/progressor_simple_impl.h"
#include "exchange/kml_import.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"

namespace {

class StatusLine final : public velkor::ProgressorSimpleImpl<velkor::Progressor> {
public:
    bool cancelled() const override { return false; }
    void message(const std::wstring& text) override { last_ = text; }
    void animation_type(unsigned int) override {}

private:
    std::wstring last_;
};

class StatusLines final : public velkor::MultiProgressorSimpleImpl<velkor::MultiProgressor> {
public:
    bool cancelled() const override { return false; }
    void message(const std::wstring& text) override { last_ = text; }
    void total_message(const std::wstring& text) override { last_total_ = text; }
    void animation_type(unsigned int) override {}

private:
    std::wstring last_, last_total_;
};

class WindowLikeTracker final : public velkor::ProgressTracker {
public:
    std::unique_ptr<velkor::Progressor> create_progressor() override { return std::make_unique<StatusLine>(); }
    std::unique_ptr<velkor::MultiProgressor> create_multi_progressor() override
    {
        return std::make_unique<StatusLines>();
    }
    ITrackCancelPtr track_cancel(const std::wstring&, int, int) override { return nullptr; }
    void report_warning(const std::wstring& text) override { std::wcerr << text << L"\n"; }
};

}  // namespace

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
        WindowLikeTracker tracker;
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
