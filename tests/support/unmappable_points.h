#pragma once
// A GeoPackage layer "points" whose contents table holds no extent, with
// three points from (2 2) to (8 8) and two that no map can show: one at
// x = 1e308 and one at an infinite x. Its extent comes from its rows.
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

namespace velkor::test {

inline std::filesystem::path write_unmappable_points(const std::filesystem::path& package)
{
    GDALAllRegister();
    {
        std::unique_ptr<GDALDataset> dataset(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(
            package.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRLayer* layer = dataset->CreateLayer("points", nullptr, wkbPoint, nullptr);
        const double infinite = std::numeric_limits<double>::infinity();
        const double points[][2] = {{2, 2}, {1e308, 5}, {5, 5}, {infinite, 3}, {8, 8}};
        for (const auto& xy : points) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetGeometry(std::make_unique<OGRPoint>(xy[0], xy[1]).get());
            if (layer->CreateFeature(&feature) != OGRERR_NONE)
                throw std::runtime_error("a point could not be written");
        }
    }
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(package.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    dataset->ExecuteSQL("UPDATE gpkg_contents SET min_x = NULL, min_y = NULL, max_x = NULL, max_y = NULL", nullptr,
                        nullptr);
    return package / "points";
}

}  // namespace velkor::test
