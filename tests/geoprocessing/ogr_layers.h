#pragma once
// Fixtures and results of the tool tests, written and read with GDAL itself
// so that the tools meet files as other programs make them. A layer path is
// "name.shp" (a shapefile), "data.gdb/name" or "data.gpkg/name".
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gp::test {

struct FieldSpec {
    std::string name;
    OGRFieldType type = OFTInteger;
};

struct LayerSpec {
    // Relative to the test's folder.
    std::string path;
    OGRwkbGeometryType type = wkbPolygon;
    std::vector<FieldSpec> fields;
    // Per feature: the shape as WKT (empty for none), then one text per field.
    std::vector<std::vector<std::string>> rows;
    // 0: no coordinate system.
    int epsg = 0;
};

struct Feature {
    std::string wkt;
    std::map<std::string, std::string> values;
};

struct LayerContents {
    // Attribute fields in order; a geodatabase's object id is not among them.
    std::vector<std::string> fields;
    std::vector<Feature> features;
    // Multipolygons read as polygons, multilinestrings as linestrings.
    OGRwkbGeometryType type = wkbUnknown;
    // The object id's name where the format keeps one ("" for shapefiles).
    std::string fid_column;
    int epsg = 0;
};

struct GdalDatasetClose {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using GdalDatasetPtr = std::unique_ptr<GDALDataset, GdalDatasetClose>;

// The container of a layer path and the layer's name in it.
inline std::pair<std::filesystem::path, std::string> split_layer_path(const std::filesystem::path& folder,
                                                                      const std::string& path)
{
    const std::filesystem::path full = folder / path;
    if (full.extension() == ".shp")
        return {full, full.stem().string()};
    return {full.parent_path(), full.filename().string()};
}

inline GdalDatasetPtr open_or_create(const std::filesystem::path& container)
{
    GDALAllRegister();
    if (std::filesystem::exists(container) && container.extension() != ".shp")
        return GdalDatasetPtr(static_cast<GDALDataset*>(
            GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
    const char* driver = container.extension() == ".gdb" ? "OpenFileGDB"
        : container.extension() == ".gpkg"               ? "GPKG"
                                                         : "ESRI Shapefile";
    return GdalDatasetPtr(
        GetGDALDriverManager()->GetDriverByName(driver)->Create(container.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
}

// An empty file geodatabase or GeoPackage.
inline void create_container(const std::filesystem::path& folder, const std::string& name)
{
    ASSERT_TRUE(open_or_create(folder / name)) << name;
}

inline void write_layer(const std::filesystem::path& folder, const LayerSpec& spec)
{
    const auto [container, name] = split_layer_path(folder, spec.path);
    GdalDatasetPtr dataset = open_or_create(container);
    ASSERT_TRUE(dataset) << container;
    OGRSpatialReference reference;
    if (spec.epsg) {
        reference.importFromEPSG(spec.epsg);
        reference.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    }
    OGRLayer* layer = dataset->CreateLayer(name.c_str(), spec.epsg ? &reference : nullptr, spec.type, nullptr);
    ASSERT_TRUE(layer) << spec.path;
    for (const auto& field : spec.fields) {
        OGRFieldDefn definition(field.name.c_str(), field.type);
        ASSERT_EQ(layer->CreateField(&definition), OGRERR_NONE) << field.name;
    }
    for (const auto& row : spec.rows) {
        OGRFeature feature(layer->GetLayerDefn());
        // An empty shape text: a row of a table.
        if (!row.at(0).empty()) {
            OGRGeometry* shape = nullptr;
            ASSERT_EQ(OGRGeometryFactory::createFromWkt(row[0].c_str(), nullptr, &shape), OGRERR_NONE) << row[0];
            feature.SetGeometryDirectly(shape);
        }
        for (std::size_t i = 1; i < row.size(); ++i)
            feature.SetField(static_cast<int>(i - 1), row[i].c_str());
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

inline LayerContents read_layer(const std::filesystem::path& folder, const std::string& path)
{
    LayerContents contents;
    const auto [container, name] = split_layer_path(folder, path);
    GDALAllRegister();
    GdalDatasetPtr dataset(static_cast<GDALDataset*>(
        GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    if (!dataset) {
        ADD_FAILURE() << "cannot open " << container;
        return contents;
    }
    OGRLayer* layer = dataset->GetLayerByName(name.c_str());
    if (!layer) {
        ADD_FAILURE() << "no layer " << path;
        return contents;
    }
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    // Polylines and polygons are stored as multi kinds in some formats;
    // multipoints stay apart from points.
    contents.type = wkbFlatten(layer->GetGeomType());
    if (contents.type == wkbMultiPolygon || contents.type == wkbMultiLineString)
        contents.type = contents.type == wkbMultiPolygon ? wkbPolygon : wkbLineString;
    if (const OGRSpatialReference* reference = layer->GetSpatialRef()) {
        if (const char* code = reference->GetAuthorityCode(nullptr))
            contents.epsg = std::stoi(code);
    }
    contents.fid_column = layer->GetFIDColumn();
    for (int i = 0; i < definition->GetFieldCount(); ++i)
        contents.fields.emplace_back(definition->GetFieldDefn(i)->GetNameRef());
    layer->ResetReading();
    while (std::unique_ptr<OGRFeature> feature{layer->GetNextFeature()}) {
        Feature read;
        if (const OGRGeometry* shape = feature->GetGeometryRef())
            read.wkt = shape->exportToWkt();
        for (int i = 0; i < definition->GetFieldCount(); ++i)
            read.values[contents.fields[static_cast<std::size_t>(i)]] =
                feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i) : "";
        contents.features.push_back(std::move(read));
    }
    return contents;
}

inline bool layer_exists(const std::filesystem::path& folder, const std::string& path)
{
    const auto [container, name] = split_layer_path(folder, path);
    if (!std::filesystem::exists(container))
        return false;
    GDALAllRegister();
    GdalDatasetPtr dataset(static_cast<GDALDataset*>(
        GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    return dataset && dataset->GetLayerByName(name.c_str());
}

// Topological equality of two shapes given as WKT, single and multi forms
// alike, within `tolerance` (the area or length of the difference).
inline bool same_shape(const std::string& actual, const std::string& expected, double tolerance = 1e-6)
{
    OGRGeometry* a = nullptr;
    OGRGeometry* b = nullptr;
    if (OGRGeometryFactory::createFromWkt(actual.c_str(), nullptr, &a) != OGRERR_NONE ||
        OGRGeometryFactory::createFromWkt(expected.c_str(), nullptr, &b) != OGRERR_NONE) {
        OGRGeometryFactory::destroyGeometry(a);
        OGRGeometryFactory::destroyGeometry(b);
        return false;
    }
    std::unique_ptr<OGRGeometry> first(a);
    std::unique_ptr<OGRGeometry> second(b);
    if (first->Equals(second.get()))
        return true;
    if (wkbFlatten(first->getGeometryType()) == wkbPoint && wkbFlatten(second->getGeometryType()) == wkbPoint)
        return first->Distance(second.get()) <= tolerance;
    std::unique_ptr<OGRGeometry> difference(first->SymDifference(second.get()));
    if (!difference)
        return false;
    if (difference->IsEmpty())
        return true;
    const OGRwkbGeometryType type = wkbFlatten(difference->getGeometryType());
    if (OGR_GT_IsSurface(type) || type == wkbMultiPolygon)
        return OGR_G_Area(OGRGeometry::ToHandle(difference.get())) <= tolerance;
    if (OGR_GT_IsCurve(type) || type == wkbMultiLineString)
        return OGR_G_Length(OGRGeometry::ToHandle(difference.get())) <= tolerance;
    return false;
}

// The area of a shape given as WKT; 0 for anything that has none.
inline double area_of(const std::string& wkt)
{
    OGRGeometry* shape = nullptr;
    if (OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape) != OGRERR_NONE)
        return 0.0;
    std::unique_ptr<OGRGeometry> owned(shape);
    return OGR_G_Area(OGRGeometry::ToHandle(owned.get()));
}

}  // namespace gp::test
