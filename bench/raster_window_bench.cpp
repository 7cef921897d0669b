// Reading a band through a sliding window of whole rows, from the top row
// down, as the contour sweep does; and writing a whole band from doubles, as
// the grid builder saves its surface.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/iraw_pixels.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/raster_workspace_factory.h"

namespace {

namespace fs = std::filesystem;

constexpr long columns = 2000;
constexpr long rows = 3000;

// Owns a temporary folder from construction to destruction. The process id in its name keeps
// benchmarks running at the same time apart.
class ScratchFolder {
public:
    ScratchFolder() : path_(fs::temp_directory_path() / ("raster_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Created on first use. The dataset in surface_band calls this during its own initialization, so
// the folder is finished first and destroyed last, after the dataset has been released.
const ScratchFolder& scratch()
{
    static ScratchFolder folder;
    return folder;
}

IPointPtr point(double x, double y)
{
    IPointPtr result = create_geometry(esriGeometryPoint);
    result->PutCoords(x, y);
    return result;
}

// Builds the raster on the first call and returns the band of that same dataset afterwards.
// BM_WholeBandWrite overwrites its values with 1.5, so a benchmark must not rely on the initial
// slope.
IRasterBandPtr surface_band()
{
    static IRasterDatasetPtr dataset = [] {
        IRasterDatasetPtr created = raster::open_raster_workspace(scratch().path().wstring())
                                        ->CreateRasterDataset(L"surface.tif", L"TIFF", point(0, 0), columns, rows, 1.0,
                                                              1.0, 1, PT_FLOAT, nullptr, true);
        IRawPixelsPtr pixels(IRasterBandCollectionPtr(created)->Item(0));
        IPixelBlockPtr block = pixels->CreatePixelBlock(columns, rows);
        std::vector<double> row(columns);
        for (long r = 0; r < rows; ++r) {
            for (long c = 0; c < columns; ++c)
                row[c] = r * 0.5 + c * 0.25;
            block->PixelData(0).put_row(r, row);
        }
        pixels->Write(0, 0, block);
        return created;
    }();
    return IRasterBandCollectionPtr(dataset)->Item(0);
}

// Window of state.range(0) rows that keeps 10 rows above the requested one.
void BM_RowWindowSweep(benchmark::State& state)
{
    const long window_rows = static_cast<long>(state.range(0));
    IRawPixelsPtr pixels(surface_band());
    // Allocated outside the timed loop and reused by every window.
    std::vector<double> cache(static_cast<std::size_t>(columns * window_rows));
    for (auto _ : state) {
        double sum = 0;
        // Neighbouring windows share 12 rows, so window_rows must be above 12 for top to advance.
        // A window of 13 moves one row per read and makes 3000 reads; one of 100 moves 88 rows and
        // makes 35.
        for (long top = 0; top < rows; top += window_rows - 12) {
            // The last window is cut at the bottom edge: with 100 rows it starts at 2992 and holds
            // 8.
            const long height = std::min(window_rows, rows - top);
            IPixelBlockPtr block = pixels->CreatePixelBlock(columns, height);
            pixels->Read(0, top, block);
            for (long r = 0; r < height; ++r)
                block->PixelData(0).get_row(r, std::span<double>(cache).subspan(r * columns, columns));
            sum += cache[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts each cell once per sweep although overlapping rows are read again, so the rates of
    // different windows compare directly.
    state.SetItemsProcessed(state.iterations() * columns * rows);
}
// 5000 exceeds the band's 3000 rows, so that case reads everything in one call.
BENCHMARK(BM_RowWindowSweep)->Arg(13)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WholeBandWrite(benchmark::State& state)
{
    IRawPixelsPtr pixels(surface_band());
    std::vector<double> row(columns, 1.5);
    for (auto _ : state) {
        // Creating and filling the block is timed along with the write.
        IPixelBlockPtr block = pixels->CreatePixelBlock(columns, rows);
        for (long r = 0; r < rows; ++r)
            block->PixelData(0).put_row(r, row);
        pixels->Write(0, 0, block);
    }
    state.SetItemsProcessed(state.iterations() * columns * rows);
}
BENCHMARK(BM_WholeBandWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
