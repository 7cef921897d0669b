/*
 * Copies whole layers into plain rows through GDAL, and makes or alters stores for the tests. A
 * layer's path is split into container and layer name, and the dataset is opened and closed within
 * the one call, so a returned Layer needs no open dataset. read_layer records a failure and still
 * returns a layer, create_container and delete_rows stop at their first failure, and layer_exists
 * just answers false.
 */
#include "tests/host/corpus_tools/real_layer.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <filesystem>

namespace corpus_tools::test {
namespace {

namespace fs = std::filesystem;

// Layers and their definitions belong to the dataset, so they may be used only while the pointer
// that holds it is alive.
struct DatasetClose {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetClose>;

// The file or folder GDAL opens and the layer's name in it.
std::pair<fs::path, std::string> container_of(const std::string& path)
{
    // "out/roads.shp" gives the file itself and "roads"; "x.gpkg/roads" gives "x.gpkg" and
    // "roads".
    const fs::path full(path);
    if (full.extension() == ".shp")
        return {full, full.stem().string()};
    return {full.parent_path(), full.filename().string()};
}

DatasetPtr open(const fs::path& container, bool update)
{
    // GDAL can open nothing until its drivers are registered; doing so again does no harm.
    GDALAllRegister();
    return DatasetPtr(static_cast<GDALDataset*>(GDALOpenEx(
        container.c_str(), GDAL_OF_VECTOR | (update ? GDAL_OF_UPDATE : GDAL_OF_READONLY), nullptr, nullptr, nullptr)));
}

}  // namespace

const std::string& Row::value(const std::string& field) const
{
    // Static, so that the returned reference stays good after the call. An absent field and an
    // empty text look the same to the caller.
    static const std::string none;
    const auto found = values.find(field);
    return found == values.end() ? none : found->second;
}

bool Layer::has_field(const std::string& field) const
{
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

std::map<std::string, const Row*> Layer::by(const std::string& field) const
{
    std::map<std::string, const Row*> rows_by;
    // The pointers lead into this layer's rows, so the map is good only while the layer lives and
    // its rows are not moved. Of rows with the same value, emplace keeps the first.
    for (const Row& row : rows)
        rows_by.emplace(row.value(field), &row);
    return rows_by;
}

Layer read_layer(const std::string& path)
{
    Layer layer;
    const auto [container, name] = container_of(path);
    DatasetPtr dataset = open(container, false);
    if (!dataset) {
        ADD_FAILURE() << "GDAL cannot open " << container;
        return layer;
    }
    OGRLayer* source = dataset->GetLayerByName(name.c_str());
    if (!source) {
        ADD_FAILURE() << "GDAL finds no layer " << name << " in " << container;
        return layer;
    }
    // The layer owns its reference system, so a copy is taken that outlasts the dataset.
    if (const OGRSpatialReference* reference = source->GetSpatialRef())
        layer.reference.reset(reference->Clone());
    OGRFeatureDefn* definition = source->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i)
        layer.fields.emplace_back(definition->GetFieldDefn(i)->GetNameRef());
    source->ResetReading();
    while (std::unique_ptr<OGRFeature> feature{source->GetNextFeature()}) {
        Row row;
        // The names were gathered in the definition's order, so one index serves both the
        // feature's field and its name.
        for (int i = 0; i < definition->GetFieldCount(); ++i)
            if (feature->IsFieldSetAndNotNull(i))
                row.values[layer.fields[static_cast<std::size_t>(i)]] = feature->GetFieldAsString(i);
        // Takes ownership from the feature, which is destroyed at the end of each pass. An empty
        // shape is still a shape here and does not become null.
        if (OGRGeometry* shape = feature->StealGeometry())
            row.shape.reset(shape);
        layer.rows.push_back(std::move(row));
    }
    return layer;
}

bool layer_exists(const std::string& path)
{
    const auto [container, name] = container_of(path);
    if (!fs::exists(container))
        return false;
    DatasetPtr dataset = open(container, false);
    return dataset && dataset->GetLayerByName(name.c_str());
}

void create_container(const std::string& path)
{
    GDALAllRegister();
    const char* driver = fs::path(path).extension() == ".gdb" ? "OpenFileGDB" : "GPKG";
    // The zero sizes and band count ask for a dataset without a raster. Leaving the function
    // closes it, which completes the file on disk.
    DatasetPtr dataset(
        GetGDALDriverManager()->GetDriverByName(driver)->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset) << "GDAL cannot create " << path;
}

void delete_rows(const std::string& path, const std::string& field, const std::string& value)
{
    const auto [container, name] = container_of(path);
    DatasetPtr dataset = open(container, true);
    ASSERT_TRUE(dataset) << "GDAL cannot open " << container << " for update";
    OGRLayer* layer = dataset->GetLayerByName(name.c_str());
    ASSERT_TRUE(layer) << name;
    // The ids are gathered first and the rows deleted afterwards, so that no deletion disturbs the
    // reading in progress.
    std::vector<GIntBig> doomed;
    layer->ResetReading();
    while (std::unique_ptr<OGRFeature> feature{layer->GetNextFeature()})
        if (feature->GetFieldAsString(field.c_str()) == value)
            doomed.push_back(feature->GetFID());
    // Without a match the layer would stay as it was and the caller would go on to test an
    // unchanged store.
    ASSERT_FALSE(doomed.empty()) << "no row of " << path << " has " << field << " = " << value;
    for (GIntBig fid : doomed)
        ASSERT_EQ(layer->DeleteFeature(fid), OGRERR_NONE) << path;
}

}  // namespace corpus_tools::test
