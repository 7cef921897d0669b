// Redraws of a map whose two layers are in two coordinate systems: world
// cells in Mollweide (a shapefile with its .prj, as a user's countries come)
// and 3,000 county-sized polygons in EPSG:5070. The map is made the way Add
// Data makes it (the first layer's reference object becomes the map's) and
// the way a reopened document holds it (a copy of that reference); each is
// drawn whole at 1600 x 1000 REPS times and the median redraw is printed,
// so that the two paths can be compared.
//   map_added_systems_bench WORK_FOLDER [REPS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/carto/display_transformation.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/map.h"
#include "platform/carto/draw/canvas_image.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/data_opener.h"
#include "platform/geometry/spatial_reference.h"

namespace {

namespace fs = std::filesystem;

// Polygons of `vertices` points around each cell centre of a grid over the
// area, in degrees, written in the system `srs`.
void write_cells(const fs::path& path, const char* driver_name, const char* srs, double west, double south,
                 double east, double north, int columns, int rows, int vertices)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name);
    std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference target, wgs84;
    target.SetFromUserInput(srs);
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer* layer = dataset->CreateLayer(path.stem().c_str(), &target, wkbPolygon, nullptr);
    std::unique_ptr<OGRCoordinateTransformation> to_target(OGRCreateCoordinateTransformation(&wgs84, &target));
    dataset->StartTransaction();
    const double width = (east - west) / columns, height = (north - south) / rows;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const double cx = west + (c + 0.5) * width, cy = south + (r + 0.5) * height;
            OGRLinearRing ring;
            for (int i = 0; i < vertices; ++i) {
                const double angle = 2 * M_PI * i / vertices;
                ring.addPoint(cx + 0.45 * width * std::cos(angle), cy + 0.45 * height * std::sin(angle));
            }
            ring.closeRings();
            OGRPolygon polygon;
            polygon.addRing(&ring);
            polygon.transform(to_target.get());
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetGeometry(&polygon);
            if (layer->CreateFeature(&feature) != OGRERR_NONE)
                std::fprintf(stderr, "a cell of %s was not written\n", path.c_str());
        }
    }
    dataset->CommitTransaction();
}

template <class MapPtr>
double median_redraw(const MapPtr& map, int reps)
{
    carto::MapRect full{};
    carto::map_rect_of(map->FullExtent(), full);
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QImage image = carto::new_canvas_image({1600, 1000});
        QPainter painter(&image);
        carto::MapDrawRequest request;
        request.map = IMapPtr(map);
        request.extent = carto::envelope_of(full, map->SpatialReference().get());
        request.frame = {0, 0, 1600, 1000};
        carto::draw_map(painter, request);
        painter.end();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_added_systems_bench WORK_FOLDER [REPS]\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    GDALAllRegister();
    const fs::path work = argv[1];
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(work);
    const fs::path countries = work / "countries.shp";
    const fs::path counties = work / "counties.gpkg";
    if (!fs::exists(countries))
        write_cells(countries, "ESRI Shapefile", "ESRI:54009", -170, -55, 170, 75, 30, 12, 200);
    if (!fs::exists(counties))
        write_cells(counties, "GPKG", "EPSG:5070", -124, 25, -67, 49, 75, 40, 60);
    try {
        // A GeoPackage's class is named after the file, as Add Data lists it.
        const auto open = [](const fs::path& path) {
            return ILayerPtr(framework::open_data_layer(com::path_text(path)));
        };
        // Add Data: the first layer's reference becomes the map's.
        auto added = com::make<carto::Map>();
        added->AddLayer(open(countries));
        added->AddLayer(open(counties / "counties"));
        const double added_time = median_redraw(added, reps);
        // A reopened document: the map holds a reference of its own.
        auto reopened = com::make<carto::Map>();
        reopened->AddLayer(open(countries));
        reopened->AddLayer(open(counties / "counties"));
        reopened->putref_SpatialReference(added->SpatialReference()->Clone().get());
        const double reopened_time = median_redraw(reopened, reps);
        std::printf("added %.3f s  reopened %.3f s  ratio %.2f\n", added_time, reopened_time,
                    added_time / reopened_time);
    } catch (const _com_error& error) {
        std::fprintf(stderr, "%s\n", com::utf8_from_wide(error.Description()).c_str());
        return 1;
    }
    return 0;
}
