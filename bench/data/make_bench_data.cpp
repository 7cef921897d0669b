// Writes the synthetic inputs of the peer comparison into one folder:
//   shp/<layer>.shp, bench.gdb, bench.gpkg, surface.tif and truth.txt
// Usage: bench_make_data --size small|medium|large|COUNT --out FOLDER [--seed N]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "bench/data/bench_layers.h"
#include "bench/data/bench_layout.h"
#include "bench/data/surface_raster.h"

namespace {

struct Options {
    long long features = 100000;
    // Has no default; parse_options refuses to return while it is empty.
    std::filesystem::path folder;
    std::uint64_t seed = 14;
};

long long parse_size(const std::string& text)
{
    if (text == "small")
        return 1000;
    if (text == "medium")
        return 100000;
    if (text == "large")
        return 1000000;
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    // stoll stops at the first character that is no digit, so "10k" yields 10 with used at 2 of 3
    // characters, and this test rejects it. A number too large for long long throws
    // std::out_of_range instead, which main reports with exit code 1, not 2.
    if (used != text.size() || value < 1)
        throw std::invalid_argument("size must be small, medium, large or a positive count: " + text);
    return value;
}

Options parse_options(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Options come in pairs, so a name in last place fails here before it is even recognised.
        // When an option is repeated, the last value wins.
        if (i + 1 >= argc)
            throw std::invalid_argument("missing value after " + name);
        const std::string value = argv[++i];
        if (name == "--size")
            options.features = parse_size(value);
        else if (name == "--out")
            options.folder = value;
        else if (name == "--seed")
            options.seed = std::stoull(value);
        else
            throw std::invalid_argument("unknown option " + name);
    }
    if (options.folder.empty())
        throw std::invalid_argument("usage: bench_make_data --size small|medium|large|COUNT --out FOLDER [--seed N]");
    return options;
}

using DatasetPtr = std::unique_ptr<GDALDataset>;

DatasetPtr create_vector(const char* driver_name, const std::filesystem::path& path)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name);
    if (!driver)
        throw std::runtime_error(std::string("GDAL has no driver ") + driver_name);
    // No raster size, no bands and an unknown pixel type ask GDAL for a vector dataset. The caller
    // owns the result, and destroying it closes the dataset.
    DatasetPtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset)
        throw std::runtime_error("cannot create " + path.string());
    return dataset;
}

void run(const Options& options)
{
    namespace fs = std::filesystem;
    fs::create_directories(options.folder);
    // Clears the results of an earlier run, because the datasets are created anew below. Other
    // files in the folder stay, and a missing name is no error for remove_all.
    for (const char* old : {"shp", "bench.gdb", "bench.gpkg", "surface.tif", "truth.txt"})
        fs::remove_all(options.folder / old);

    OGRSpatialReference srs;
    srs.importFromEPSG(bench_data::epsg_code);
    // Keeps x as easting and y as northing whatever axis order the authority defines, matching how
    // the writers build their points.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

    bench_data::Truth truth;
    truth["size"] = std::to_string(options.features);
    {
        // The datasets live only in this block. Its end closes them, which writes out pending data
        // before the raster and truth.txt are made.
        fs::create_directories(options.folder / "shp");
        DatasetPtr shapefiles = create_vector("ESRI Shapefile", options.folder / "shp");
        DatasetPtr geodatabase = create_vector("OpenFileGDB", options.folder / "bench.gdb");
        DatasetPtr geopackage = create_vector("GPKG", options.folder / "bench.gpkg");
        // Lends plain pointers to the writers; the three DatasetPtr variables keep ownership and
        // outlive the sinks.
        const bench_data::LayerTargets targets{
            {shapefiles.get(), geodatabase.get(), geopackage.get()}, &srs, options.seed};
        const bench_data::Extent extent = bench_data::extent_for(options.features);
        truth["origin.x"] = std::to_string(bench_data::origin_x);
        truth["origin.y"] = std::to_string(bench_data::origin_y);
        truth["coverage.width"] = std::to_string(extent.width());
        truth["coverage.height"] = std::to_string(extent.height());
        truth["fishnet.side"] = std::to_string(extent.columns);
        using Writer = void (*)(const bench_data::LayerTargets&, const bench_data::Extent&, bench_data::Truth&);
        for (Writer writer : {bench_data::write_points, bench_data::write_coverage, bench_data::write_circles,
                              bench_data::write_multipart, bench_data::write_polylines})
            writer(targets, extent, truth);
    }
    // The ground stays 20000 metres wide, so 500 cells are 40 metres each and 2000 cells are 10
    // metres each.
    const int cells = options.features < 10000 ? 500 : 2000;
    bench_data::write_surface((options.folder / "surface.tif").string(), cells, srs);
    truth["surface.cells"] = std::to_string(cells);
    truth["surface.side"] = std::to_string(bench_data::surface_side);
    truth["surface.cell_size"] = std::to_string(bench_data::surface_side / cells);

    // Written last: if a step above throws, the folder has no truth.txt, since the old one was
    // removed at the start. The map iterates in key order, so the lines come out sorted.
    std::ofstream out(options.folder / "truth.txt");
    for (const auto& [key, value] : truth)
        out << key << '=' << value << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        // Must come before run, which looks up the drivers by name.
        GDALAllRegister();
        run(parse_options(argc, argv));
        return 0;
    } catch (const std::invalid_argument& e) {
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "bench_make_data: " << e.what() << '\n';
        return 1;
    }
}
