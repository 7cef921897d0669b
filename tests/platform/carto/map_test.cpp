/*
 * Exercises maps and the map document through their interfaces, covering layer order, events,
 * tables, selection, graphics, the contents view and focus. The fixture makes a workspace in a
 * temporary directory, and its cities layers and owners table feed the tests. Helpers flatten an
 * enumeration into a list of names and events into a list of strings, so a whole sequence is
 * compared at once and a surplus or misplaced entry shows up. Refused calls are checked as a
 * thrown _com_error, often followed by a look at the state they must leave unchanged.
 */
#include <gtest/gtest.h>

#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/map.h"
#include "platform/carto/marker_element.h"
#include "platform/carto/mx_document.h"
#include "platform/carto/set.h"
#include "platform/carto/standalone_table.h"
#include "platform/com/uid.h"
#include "tests/platform/carto/carto_fixture.h"
#include "tests/platform/carto/shapes.h"
#include "tests/support/temp_dir.h"

namespace carto::test {
namespace {

// Drains the enumeration, so it is spent afterwards; a second look needs a fresh call to Layers.
std::vector<std::wstring> names(IEnumLayer* layers)
{
    std::vector<std::wstring> result;
    // A null layer marks the end, so an empty enumeration gives an empty list.
    while (auto layer = layers->Next())
        result.push_back(layer->Name());
    return result;
}

// Layers takes its filter as a UID object, which is filled here from the text form of the
// interface id.
IUIDPtr uid(const IID& iid)
{
    IUIDPtr id = com::make<com::UID>();
    id->put_Value(VARIANT(com::to_wstring(iid)));
    return id;
}

// Builds a group that belongs to no map yet, so groups can be nested before the outermost is
// added.
ILayerPtr group(const std::wstring& name, std::initializer_list<ILayerPtr> members)
{
    auto layer = com::make<GroupLayer>();
    layer->put_Name(name);
    // Members are added bottom-up, so they read in the given order.
    for (auto it = std::rbegin(members); it != std::rend(members); ++it)
        layer->Add(*it);
    // The returned pointer holds its own reference and keeps the group alive once the local one is
    // gone.
    return ILayerPtr(layer.get());
}

// Event sink that writes all four kinds of event into one log, so tests can check their order
// across kinds as well as their number.
class Recorder final : public com::Object<ActiveViewEventsBase> {
public:
    // The item comes as an IUnknown in a VARIANT and is queried for ILayer to get a name, so this
    // sink suits only events about layers.
    void ItemAdded(const VARIANT& item) override { log.push_back(L"added " + ILayerPtr(item.punkVal())->Name()); }
    void ItemDeleted(const VARIANT& item) override { log.push_back(L"deleted " + ILayerPtr(item.punkVal())->Name()); }
    void SelectionChanged() override { log.push_back(L"selection"); }
    void FocusMapChanged() override { log.push_back(L"focus"); }
    std::vector<std::wstring> log;
};

class MapTest : public ::testing::Test {
protected:
    MapTest() : workspace_(make_data(dir_.path())) {}

    // Makes a new layer object on the same feature class at each call. Tests that add and later
    // delete a layer must keep the pointer, since another call with the same name gives a
    // different layer.
    ILayerPtr cities(const std::wstring& name)
    {
        auto layer = make_feature_layer(workspace_->OpenFeatureClass(L"cities"));
        ILayerPtr(layer)->put_Name(name);
        return ILayerPtr(layer);
    }

    // Must stay declared before workspace_: the constructor opens the workspace from this path,
    // and members are destroyed in reverse order, so the workspace is released first.
    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
};

// A layer added later lies above the earlier ones, so the expected lists run opposite to the order
// of the AddLayer calls.
TEST_F(MapTest, LayersComeInMapOrderWithGroupMembersAtEveryDepth)
{
    auto map = com::make<Map>();
    map->AddLayer(cities(L"bottom"));
    map->AddLayer(group(L"outer", {cities(L"first"), group(L"inner", {cities(L"deep")}), cities(L"second")}));
    map->AddLayer(cities(L"top"));

    // Counts the top level only: the recursive walk below finds seven layers, the count says
    // three.
    EXPECT_EQ(map->LayerCount(), 3);
    // A group comes right before its members, depth first. A recursive filter still descends into
    // groups it does not report: IFeatureLayer drops outer and inner but finds first, deep and
    // second. Without recursion, members stay hidden even when they match. A filter nothing
    // matches gives an empty enumeration.
    const struct {
        const IID* filter;
        bool recursive;
        std::vector<std::wstring> expected;
    } cases[] = {
        {nullptr, false, {L"top", L"outer", L"bottom"}},
        {nullptr, true, {L"top", L"outer", L"first", L"inner", L"deep", L"second", L"bottom"}},
        {&IID_IFeatureLayer, true, {L"top", L"first", L"deep", L"second", L"bottom"}},
        {&IID_IGeoFeatureLayer, false, {L"top", L"bottom"}},
        {&IID_IGroupLayer, true, {L"outer", L"inner"}},
        {&IID_IMap, true, {}},
    };
    for (const auto& c : cases) {
        auto filter = c.filter ? uid(*c.filter) : nullptr;
        EXPECT_EQ(names(map->Layers(filter, c.recursive)), c.expected);
    }
    // The spatial reference comes with the first layer that has one.
    ASSERT_TRUE(map->SpatialReference());
    EXPECT_EQ(map->SpatialReference()->FactoryCode(), 4326);
    EXPECT_EQ(map->MapUnits(), esriDecimalDegrees);
}

TEST_F(MapTest, DeletingReachesIntoGroupsAndFiresEvents)
{
    auto map = com::make<Map>();
    auto recorder = com::make<Recorder>();
    // The cookie identifies this connection and is needed to end it with Unadvise.
    const auto cookie = map->FindConnectionPoint(IID_IActiveViewEvents)->Advise(IActiveViewEventsPtr(recorder));
    auto deep = cities(L"deep");
    auto outer = group(L"outer", {cities(L"first"), deep});
    map->AddLayer(outer);
    // The layer is already in the map by way of its group, so adding it at the top level is
    // refused, and the log shows no event for the attempt.
    EXPECT_THROW(map->AddLayer(deep), _com_error);
    // The layer is found inside the group and taken out of it; the group itself stays.
    map->DeleteLayer(deep);
    EXPECT_EQ(names(map->Layers(nullptr, true)), (std::vector<std::wstring>{L"outer", L"first"}));
    EXPECT_THROW(map->DeleteLayer(deep), _com_error);
    ISelectionEventsPtr(map)->SelectionChanged();
    map->FindConnectionPoint(IID_IActiveViewEvents)->Unadvise(cookie);
    // Comes after Unadvise, so this deletion must not reach the log.
    map->DeleteLayer(outer);
    // Adding the group counts as one event, with none for its members, and the failed calls left
    // no trace.
    EXPECT_EQ(recorder->log, (std::vector<std::wstring>{L"added outer", L"deleted deep", L"selection"}));
}

TEST_F(MapTest, StandaloneTablesAndSelectionCount)
{
    auto map = com::make<Map>();
    auto table = make_standalone_table(workspace_->OpenTable(L"owners"));
    map->AddStandaloneTable(table);
    // The same table object is refused a second time, and the count stays at one.
    EXPECT_THROW(map->AddStandaloneTable(table), _com_error);
    EXPECT_EQ(map->StandaloneTableCount(), 1);
    auto layer = cities(L"c");
    map->AddLayer(group(L"g", {layer}));
    // The selection is made on a layer inside a group, so both the count and the clearing below
    // have to reach past the top level.
    IFeatureSelectionPtr(layer)->SelectFeatures(where(L"POP > 2000"), esriSelectionResultNew, false);
    EXPECT_EQ(map->SelectionCount(), 3);
    map->ClearSelection();
    EXPECT_EQ(map->SelectionCount(), 0);
    map->RemoveStandaloneTable(table);
    EXPECT_EQ(map->StandaloneTableCount(), 0);
}

TEST_F(MapTest, ElementsGoToTheActiveGraphicsLayer)
{
    auto map = com::make<Map>();
    auto basic = ICompositeGraphicsLayerPtr(map->BasicGraphicsLayer());
    auto notes = basic->AddLayer(L"notes", nullptr);
    // From here on the map's own graphics interfaces work on this layer instead of the basic one.
    map->putref_ActiveGraphicsLayer(notes);
    auto marker = com::make<MarkerElement>();
    marker->put_Geometry(point(1, 1));
    IGraphicsContainerPtr(map)->AddElement(marker, 0);
    IGraphicsContainerSelectPtr(map)->SelectElement(marker);
    // The element was added and selected through the map, yet the selection is found on the notes
    // layer.
    EXPECT_EQ(IGraphicsContainerSelectPtr(notes)->ElementSelectionCount(), 1);
    // Next walks on from a position kept in the container, so it is reset first; the basic layer
    // itself has received nothing.
    IGraphicsContainerPtr(map->BasicGraphicsLayer())->Reset();
    EXPECT_EQ(IGraphicsContainerPtr(map->BasicGraphicsLayer())->Next(), nullptr);
    // A graphics layer of another map cannot become the active one.
    EXPECT_THROW(map->putref_ActiveGraphicsLayer(com::make<Map>()->BasicGraphicsLayer()), _com_error);
}

TEST_F(MapTest, ContentsViewSelectedItemIsNothingALayerATableOrASet)
{
    auto document = com::make<MxDocument>();
    auto map = document->FocusMap();
    auto layer = cities(L"c");
    map->AddLayer(layer);
    auto table = make_standalone_table(workspace_->OpenTable(L"owners"));
    IStandaloneTableCollectionPtr(map)->AddStandaloneTable(table);
    auto view = document->CurrentContentsView();

    // With nothing selected the item is VT_NULL, so callers must check the type before taking a
    // pointer out of it.
    EXPECT_EQ(document->SelectedItem().vt(), VT_NULL);
    view->put_SelectedItem(VARIANT(IUnknownPtr(layer)));
    EXPECT_EQ(document->SelectedLayer(), layer);
    view->AddToSelectedItems(VARIANT(IUnknownPtr(table)));
    // One selected item comes back as itself, two or more as a set object, both as VT_UNKNOWN.
    // Only a query for ISet tells them apart.
    const VARIANT both = document->SelectedItem();
    ASSERT_EQ(both.vt(), VT_UNKNOWN);
    ISetPtr set(both.punkVal());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Count(), 2);
    set->Reset();
    EXPECT_EQ(ILayerPtr(set->Next()), layer);
    EXPECT_EQ(IStandaloneTablePtr(set->Next()), table);
    // With two items selected there is no single selected layer, although one of the two is a
    // layer.
    EXPECT_EQ(document->SelectedLayer(), nullptr);

    // Maps and plain numbers are refused, and the selection of layer and table survives both
    // attempts.
    EXPECT_THROW(view->put_SelectedItem(VARIANT(IUnknownPtr(map))), _com_error);
    EXPECT_THROW(view->put_SelectedItem(VARIANT(std::int32_t{3})), _com_error);
    map->DeleteLayer(layer);
    // Drops the deleted layer from the selection. The table is then the only item left, so it is
    // returned directly and not in a set.
    document->UpdateContents();
    EXPECT_EQ(IStandaloneTablePtr(document->SelectedItem().punkVal()), table);
}

TEST_F(MapTest, DocumentTracksFocusAndChanges)
{
    auto document = com::make<MxDocument>();
    EXPECT_FALSE(document->IsDirty());
    auto second = document->Maps()->Create();
    EXPECT_EQ(second->Name(), L"New Data Frame");
    document->Maps()->Add(second);
    EXPECT_TRUE(document->IsDirty());
    // Resets the flag, so that the later check can only be met by changes made after this point.
    document->SetClean();
    auto recorder = com::make<Recorder>();
    com::ptr<IConnectionPointContainer>(second)
        ->FindConnectionPoint(IID_IActiveViewEvents)
        ->Advise(IActiveViewEventsPtr(recorder));
    document->putref_FocusMap(second);
    EXPECT_EQ(document->FocusMap(), second);
    EXPECT_EQ(IMapPtr(document->ActiveView()), second);
    // Checked before a layer is added, because that would put a further entry in the log.
    EXPECT_EQ(recorder->log, std::vector<std::wstring>{L"focus"});
    second->AddLayer(cities(L"c"));
    EXPECT_TRUE(document->IsDirty());
    // A map must be in the document's collection before it can take the focus.
    EXPECT_THROW(document->putref_FocusMap(com::make<Map>()), _com_error);
    // Removing the map that has the focus hands the focus to the one that remains.
    document->Maps()->Remove(second);
    EXPECT_EQ(document->Maps()->Count(), 1);
    EXPECT_EQ(document->FocusMap(), document->Maps()->Item(0));
    // The last map cannot be removed, so a document keeps at least one to focus on.
    EXPECT_THROW(document->Maps()->RemoveAt(0), _com_error);

    // Maps held past the document go on working on their own.
    IMapPtr kept = document->FocusMap();
    IMapsPtr maps = document->Maps();
    document = nullptr;
    kept->AddLayer(cities(L"after"));
    maps->Add(com::make<Map>());
    EXPECT_EQ(maps->Count(), 2);
}

}  // namespace
}  // namespace carto::test
