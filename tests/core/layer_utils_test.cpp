/*
 * Exercises the helpers that wrap a dataset as a layer or table, work out its path, test for a
 * selection and identify a layer by key. MapFixture builds the datasets anew for every test, so
 * the feature that one test inserts is not seen by the others. No test here puts a layer into a
 * map.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/dataset_utils.h"
#include "core/layer_utils.h"
#include "core/raster_utils.h"
#include "platform/carto/raster_layer.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "tests/core/map_access_fixture.h"

namespace velkor::test {
namespace {

using LayerUtils = MapFixture;

TEST_F(LayerUtils, TablesAreWrappedAsLayersOrStandaloneTablesNamedAfterTheDataset)
{
    IFeatureLayerPtr layer{utils::make_layer_or_table(ITablePtr(cities_))};
    ASSERT_TRUE(layer);
    EXPECT_EQ(ILayerPtr(layer)->Name(), L"cities");
    EXPECT_TRUE(layer->FeatureClass() == cities_);

    IStandaloneTablePtr table{utils::make_layer_or_table(owners_)};
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Name(), L"owners");
    EXPECT_TRUE(table->Table() == owners_);

    EXPECT_EQ(focus_map()->LayerCount(), 0);
    EXPECT_THROW(utils::make_layer_or_table(nullptr), _com_error);
}

TEST_F(LayerUtils, DataSourcePathsOfLayersAndTables)
{
    IPointPtr origin(create_geometry(esriGeometryPoint));
    origin->PutCoords(0, 0);
    const std::wstring raster_path = (dir_ / "grids" / "dem.tif").wstring();
    IRasterDatasetPtr raster =
        utils::create_raster_dataset(raster_path, L"TIFF", origin, 4, 3, 1, 1, 1, PT_FLOAT, nullptr, true);
    const std::wstring folder = (dir_ / "data").wstring();
    const std::wstring gdb = (dir_ / "city.gdb").wstring();

    // Several objects are named x so that a path built from that name would fail. The feature
    // dataset network is part of the path when stations is reached through a layer, while the
    // class itself gives city.gdb/stations. Without the extension cities.shp becomes cities, yet
    // the raster keeps its .tif.
    const struct {
        IUnknownPtr object;
        bool with_extension;
        std::wstring path;
    } cases[] = {
        {IUnknownPtr(layer(shape_cities_, L"x")), true, folder + L"/cities.shp"},
        {IUnknownPtr(layer(shape_cities_, L"x")), false, folder + L"/cities"},
        {IUnknownPtr(table(values_, L"x")), true, folder + L"/values.dbf"},
        {IUnknownPtr(layer(stations_, L"x")), true, gdb + L"/network/stations"},
        {IUnknownPtr(stations_), true, gdb + L"/stations"},
        {IUnknownPtr(table(owners_, L"x")), true, gpkg_path(L"owners")},
        {IUnknownPtr(carto::make_raster_layer(raster)), false, raster_path},
        {IUnknownPtr(com::make<carto::FeatureLayer>()), true, L""},  // no data source
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(utils::get_dataset_path(cases[i].object, cases[i].with_extension), cases[i].path) << i;
}

TEST_F(LayerUtils, SelectionOfLayersAndTables)
{
    IFeatureLayerPtr cities{layer(cities_, L"cities")};
    // The class starts empty, so one point is inserted; without it the selection below would have
    // no feature to hold.
    IFeatureBufferPtr buffer = cities_->CreateFeatureBuffer();
    IPointPtr point(create_geometry(esriGeometryPoint));
    point->PutCoords(1, 2);
    buffer->putref_Shape(point);
    cities_->Insert(false)->InsertFeature(buffer);
    IStandaloneTablePtr owners = table(owners_, L"owners");

    EXPECT_FALSE(utils::has_selection(ITableSelectionPtr(cities)));
    EXPECT_FALSE(utils::has_selection(ITableSelectionPtr(owners)));
    EXPECT_FALSE(utils::has_selection(nullptr));
    EXPECT_FALSE(utils::has_selection(ITableSelectionPtr(com::make<carto::FeatureLayer>())));

    // A null filter selects every feature, here the single inserted point.
    IFeatureSelectionPtr(cities)->SelectFeatures(nullptr, esriSelectionResultNew, false);
    EXPECT_TRUE(utils::has_selection(ITableSelectionPtr(cities)));
}

TEST_F(LayerUtils, LayerKeysIdentifyLayersAndOrderByAddress)
{
    // Both layers show the same feature class, so their keys can differ only by the layer object.
    ILayerPtr first = layer(cities_, L"a");
    ILayerPtr second = layer(cities_, L"b");
    const utils::layer_key key(first);
    EXPECT_TRUE(key.has_class_id);
    EXPECT_TRUE(key.class_id == utils::guid(CLSID_FeatureLayer));
    EXPECT_TRUE(key == utils::layer_key(ILayerPtr(IFeatureLayerPtr(first))));

    const utils::layer_key other(second);
    EXPECT_FALSE(key == other);
    // Which layer has the lower address can vary from run to run, so the expected order is taken
    // from the keys themselves.
    const bool first_lower = key.layer < other.layer;
    EXPECT_EQ(key < other, first_lower);
    EXPECT_EQ(other < key, !first_lower);
    // A key that came before itself would break the strict ordering std::map relies on.
    EXPECT_FALSE(key < key);

    std::map<utils::layer_key, std::wstring> filed;
    filed[key] = L"a";
    filed[other] = L"b";
    // A second key made from the same layer overwrites the first entry, which leaves two entries,
    // not three.
    filed[utils::layer_key(first)] = L"a again";
    EXPECT_EQ(filed.size(), 2u);
    EXPECT_EQ(filed.at(key), L"a again");

    const utils::layer_key none(nullptr);
    EXPECT_EQ(none.layer, nullptr);
    EXPECT_FALSE(none.has_class_id);
}

}  // namespace
}  // namespace velkor::test
