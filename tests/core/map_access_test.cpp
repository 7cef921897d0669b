/*
 * Tests the helpers that put results into a map, find layers and tables again by path, read the
 * selection and remove entries by path or dataset. The fixture's application and document are the
 * state they work on: a test fills the focus map, and sometimes a second map, calls a helper and
 * checks what it returns or leaves behind. The fixture's contents function gives that state as one
 * list: layers from the top down with a group's members after the group, then "|", then the
 * tables.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/map_access.h"
#include "platform/carto/set.h"
#include "platform/com/com_error.h"
#include "tests/core/map_access_fixture.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// Accepts layers whose name equals the given one exactly. Passing the class to its own base gives
// it clone(), and the name is held by value, so a copy does not depend on the filter it was made
// from.
class NameIs final : public utils::clonable_filter_pred<ILayerPtr, NameIs> {
public:
    explicit NameIs(std::wstring name) : name_(std::move(name)) {}
    bool operator()(const ILayerPtr& layer) const override { return layer->Name() == name_; }

private:
    std::wstring name_;
};

using MapAccess = MapFixture;

TEST_F(MapAccess, AddingTheSameOutputTwiceLeavesOneLayer)
{
    IAttributeTablePtr first = utils::add_result_to_map(app_, ITablePtr(cities_), true);
    ASSERT_TRUE(first);
    EXPECT_EQ(ILayerPtr(first)->Name(), L"cities");

    // The same dataset, reached again through a link to its folder.
    fs::create_directory_symlink(dir_.path(), dir_ / "link");
    // The path text and the workspace object both differ from the first ones, so a match has to
    // come from the file that the link leads to.
    IFeatureClassPtr again =
        IFeatureWorkspacePtr(gdb::new_access_workspace_factory()->OpenFromFile((dir_ / "link" / "data.gpkg").wstring()))
            ->OpenFeatureClass(L"cities");
    IAttributeTablePtr second = utils::add_result_to_map(app_, ITablePtr(again), true);
    EXPECT_TRUE(second == first);
    EXPECT_EQ(contents(focus_map()), (std::vector<std::wstring>{L"cities", L"|"}));

    // A table goes to the stand-alone tables, also only once.
    IAttributeTablePtr owners = utils::add_result_to_map(app_, owners_, true);
    EXPECT_TRUE(utils::add_result_to_map(app_, owners_, true) == owners);
    EXPECT_EQ(contents(focus_map()), (std::vector<std::wstring>{L"cities", L"|", L"owners"}));

    // Without the flag a new output stays out; one shown already is returned.
    EXPECT_FALSE(utils::add_result_to_map(app_, values_, false));
    EXPECT_TRUE(utils::add_result_to_map(app_, ITablePtr(cities_), false) == first);
    EXPECT_EQ(contents(focus_map()), (std::vector<std::wstring>{L"cities", L"|", L"owners"}));
}

TEST_F(MapAccess, LayersAndTablesAreFoundByTheirDataSourcePath)
{
    IMapPtr map = focus_map();
    // This layer sits inside a group, and stations below sits in a second map, so a search over
    // the top layers of the focus map alone would miss both.
    ILayerPtr nested = layer(cities_, L"nested");
    map->AddLayer(group(L"group", {nested}));
    IStandaloneTablePtr owners = table(owners_, L"owners");
    add_table(map, owners);
    IMapPtr second = document_->Maps()->Create();
    document_->Maps()->Add(second);
    ILayerPtr stations = layer(stations_, L"stations");
    second->AddLayer(stations);

    const std::wstring gpkg = (dir_ / "data.gpkg").wstring();
    const std::wstring upper = (dir_ / "DATA.gpkg").wstring();
    // A dot segment and a backslash before the dataset name still lead to the layer. The feature
    // dataset may not be left out: city.gdb/network/stations is found, city.gdb/stations is not.
    // An unknown name and an empty path also give null.
    const struct {
        std::wstring path;
        IUnknownPtr expected;
    } cases[] = {
        {gpkg + L"/cities", IUnknownPtr(nested)},
        {(dir_ / "." / "data.gpkg").wstring() + L"\\cities", IUnknownPtr(nested)},
        {gpkg + L"/owners", IUnknownPtr(owners)},
        {(dir_ / "city.gdb" / "network" / "stations").wstring(), IUnknownPtr(stations)},
        {(dir_ / "city.gdb" / "stations").wstring(), nullptr},
        {upper + L"/cities", nullptr},  // another file on a case-sensitive disk
        {gpkg + L"/roads", nullptr},
        {L"", nullptr},
    };
    for (const auto& c : cases) {
        IAttributeTablePtr found = utils::find_layer_or_table_by_path(c.path, document_);
        // Both sides are compared as IUnknown, the interface through which COM guarantees one
        // pointer per object, so layers and tables can share one column.
        EXPECT_TRUE(IUnknownPtr(found) == c.expected) << fs::path(c.path).string();
    }
}

TEST_F(MapAccess, SelectionInTheContentsViewPassesTheFilter)
{
    ILayerPtr first = layer(cities_, L"first");
    ILayerPtr second = layer(shape_cities_, L"second");
    IStandaloneTablePtr owners = table(owners_, L"owners");
    focus_map()->AddLayer(first);
    focus_map()->AddLayer(second);
    add_table(focus_map(), owners);
    const auto set_of = [](std::initializer_list<IUnknownPtr> items) {
        auto set = com::make<carto::Set>();
        for (const IUnknownPtr& item : items)
            set->Add(item);
        return VARIANT(ISetPtr(set.get()));
    };
    const NameIs only_second(L"second");
    // The clone takes the place of the original in one case below. The cases keep raw pointers to
    // both filters, so the filters must outlive them.
    const std::unique_ptr<utils::layer_filter> cloned = only_second.clone();

    using several = utils::several_selected;
    // Each case gives the selection, the filter and the mode, then the expected layer and table.
    // With first_accepted, the set of first and second under only_second yields second. With none,
    // two chosen items yield nothing: the set of owners and first gives no table, although owners
    // is the only table in it.
    const struct {
        VARIANT selected;
        const utils::layer_filter* filter;
        several mode;
        ILayerPtr layer;
        IStandaloneTablePtr table;
    } cases[] = {
        {VARIANT::make_null(), nullptr, several::first_accepted, nullptr, nullptr},
        {VARIANT(first), nullptr, several::first_accepted, first, nullptr},
        {VARIANT(first), &only_second, several::first_accepted, nullptr, nullptr},  // other layers would pass
        {VARIANT(second), cloned.get(), several::first_accepted, second, nullptr},
        {set_of({IUnknownPtr(first), IUnknownPtr(second)}), &only_second, several::first_accepted, second, nullptr},
        {set_of({IUnknownPtr(owners), IUnknownPtr(first)}), nullptr, several::first_accepted, first, owners},
        {VARIANT(owners), nullptr, several::first_accepted, nullptr, owners},
        // Only a single chosen item counts.
        {VARIANT(first), nullptr, several::none, first, nullptr},
        {VARIANT(owners), nullptr, several::none, nullptr, owners},
        {set_of({IUnknownPtr(first), IUnknownPtr(second)}), nullptr, several::none, nullptr, nullptr},
        {set_of({IUnknownPtr(owners), IUnknownPtr(first)}), &only_second, several::none, nullptr, nullptr},
    };
    IContentsViewPtr view = document_->CurrentContentsView();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        view->put_SelectedItem(cases[i].selected);
        // The view set above is the document's current one, so asking through either must give the
        // same layer.
        EXPECT_TRUE(utils::selected_layer(view, cases[i].filter, cases[i].mode) == cases[i].layer) << i;
        EXPECT_TRUE(utils::selected_layer(document_, cases[i].filter, cases[i].mode) == cases[i].layer) << i;
        EXPECT_TRUE(utils::selected_table(document_, nullptr, cases[i].mode) == cases[i].table) << i;
    }
    EXPECT_FALSE(utils::selected_layer(IContentsViewPtr()));
}

TEST_F(MapAccess, RemovingByPathReachesEveryMapAndKeepsGroups)
{
    IMapPtr map = focus_map();
    map->AddLayer(layer(shape_cities_, L"shapes"));
    // A layer to be removed and one to be kept share this group, so the group must survive the
    // loss of a member.
    map->AddLayer(group(L"group", {layer(cities_, L"in group"), layer(stations_, L"stations")}));
    // Two neighbouring tables use the same dataset; a loop that steps on after a removal without
    // adjusting its index would miss the second.
    add_table(map, table(owners_, L"owners 1"));
    add_table(map, table(owners_, L"owners 2"));
    add_table(map, table(values_, L"values"));
    IMapPtr second = document_->Maps()->Create();
    document_->Maps()->Add(second);
    second->AddLayer(layer(cities_, L"cities"));

    utils::remove_layers_with_path(gpkg_path(L"cities"), document_);
    utils::remove_tables_with_path(gpkg_path(L"owners"), document_);

    // Layers added later go on top, so the group is listed before shapes, followed by its
    // remaining member.
    EXPECT_EQ(contents(map), (std::vector<std::wstring>{L"group", L"stations", L"shapes", L"|", L"values"}));
    EXPECT_EQ(contents(second), (std::vector<std::wstring>{L"|"}));
}

TEST_F(MapAccess, RemovingADatasetTakesEveryLayerAndTableThatUsesIt)
{
    // Untouched, this fill reads from the top: shape cities, group, cities 2, stations, cities,
    // then the tables owners and values. Each case below lists what remains of that.
    const auto fill = [&](IMap* map) {
        map->AddLayer(layer(cities_, L"cities"));
        map->AddLayer(group(L"group", {layer(cities_, L"cities 2"), layer(stations_, L"stations")}));
        map->AddLayer(layer(shape_cities_, L"shape cities"));
        add_table(map, table(owners_, L"owners"));
        add_table(map, table(values_, L"values"));
    };
    // This layer is never put into a map, so layers must be matched by their dataset and not by
    // object.
    ILayerPtr cities_layer = layer(cities_, L"any");
    IFeatureDatasetPtr network = gdb_->OpenFeatureDataset(L"network");
    // The kind of object sets the reach. The GeoPackage workspace takes both of its cities layers
    // and owners, the feature dataset takes stations alone, and the shapefile class takes only its
    // own layer despite the shared name cities. A Fields object removes nothing.
    const struct {
        const char* what;
        IUnknownPtr object;
        std::vector<std::wstring> left;
    } cases[] = {
        {"workspace", IUnknownPtr(gpkg_), {L"shape cities", L"group", L"stations", L"|", L"values"}},
        {"feature class", IUnknownPtr(cities_), {L"shape cities", L"group", L"stations", L"|", L"owners", L"values"}},
        {"feature layer",
         IUnknownPtr(cities_layer),
         {L"shape cities", L"group", L"stations", L"|", L"owners", L"values"}},
        {"same name elsewhere",
         IUnknownPtr(shape_cities_),
         {L"group", L"cities 2", L"stations", L"cities", L"|", L"owners", L"values"}},
        {"feature dataset",
         IUnknownPtr(network),
         {L"shape cities", L"group", L"cities 2", L"cities", L"|", L"owners", L"values"}},
        {"table",
         IUnknownPtr(owners_),
         {L"shape cities", L"group", L"cities 2", L"stations", L"cities", L"|", L"values"}},
        {"stand-alone table",
         IUnknownPtr(table(values_, L"x")),
         {L"shape cities", L"group", L"cities 2", L"stations", L"cities", L"|", L"owners"}},
        {"fields",
         IUnknownPtr(cities_->Fields()),
         {L"shape cities", L"group", L"cities 2", L"stations", L"cities", L"|", L"owners", L"values"}},
    };
    for (const auto& c : cases) {
        // All cases share one application, so the map is emptied and filled again before each
        // removal.
        IMapPtr map = focus_map();
        map->ClearLayers();
        IStandaloneTableCollectionPtr(map)->RemoveAllStandaloneTables();
        fill(map);
        utils::remove_dataset_from_maps(c.object, document_);
        EXPECT_EQ(contents(map), c.left) << c.what;
    }
}

TEST_F(MapAccess, TableWindowsAreReportedMissing)
{
    IAttributeTablePtr shown = utils::add_result_to_map(app_, owners_, true);
    utils::open_table_window(app_, shown);
    // Opening a window does not throw here but leaves its message in the status bar; a null
    // application or table does throw, as checked below.
    EXPECT_EQ(app_->StatusBar()->Message(0), L"Attribute table windows are not available in this application.");
    EXPECT_NO_THROW(utils::refresh_table_window(app_, shown));
    EXPECT_THROW(utils::open_table_window(nullptr, shown), _com_error);
    EXPECT_THROW(utils::refresh_table_window(app_, nullptr), _com_error);
}

}  // namespace
}  // namespace velkor::test
