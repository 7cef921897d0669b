// The identify search over a map of overlapping layers: which layers the
// layer choice visits, what each yields, and that the counts are those of a
// plain spatial query of the same rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "identify/identify_search.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/map.h"
#include "platform/geometry/envelope.h"
#include "tests/identify/identify_data.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using velkor::IdentifyMode;
using velkor::LayerHit;

// Map coordinates, lower left corner first, in the order PutCoords and ogr_count take them.
struct Rect {
    double xmin, ymin, xmax, ymax;
};

IEnvelopePtr envelope_of(const Rect& r)
{
    IEnvelopePtr envelope = com::make<::Envelope>();
    envelope->PutCoords(r.xmin, r.ymin, r.xmax, r.ymax);
    return envelope;
}

// Holds a map over fresh test data together with the rows already listed. Tests call search() and
// compare its outline; seen_ lives through a whole test, so a second search leaves out rows the
// first one returned unless the test clears it.
class IdentifySearchTest : public ::testing::Test {
public:
    // Also called by hand from inside a test, once per case. The counter gives each call a new
    // folder, so files still held by the previous data are never overwritten.
    void SetUp() override
    {
        // A folder of its own each time: cases start again from new data.
        const auto folder = dir_ / ("data" + std::to_string(rounds_++));
        std::filesystem::create_directories(folder);
        data_ = std::make_unique<velkor::test::IdentifyData>(folder);
        map_ = IMapPtr(com::make<carto::Map>());
        // Added bottom first: wells end on top of the table of contents.
        for (const ILayerPtr& layer : {data_->heights, data_->parcels, data_->zones, data_->wells})
            map_->AddLayer(layer);
    }

    // Builds the layer tree anew from the map on each call, so layers added, removed or hidden by
    // the test since the last search are taken into account. chosen matters for the one-layer mode
    // and stays null otherwise.
    std::vector<LayerHit> search(IdentifyMode mode, const Rect& area, ILayer* chosen = nullptr)
    {
        velkor::LayerTree tree;
        for (long i = 0; i < map_->LayerCount(); ++i)
            tree.find_or_add(map_->Layer(i), true);
        velkor::IdentifySearch search(map_, tree);
        return search.run(mode, chosen, envelope_of(area), seen_);
    }

    // "layer:rows" for each layer found, rasters as "layer:bands".
    static std::vector<std::wstring> outline(const std::vector<LayerHit>& hits)
    {
        // The order of the hits is kept, since the order of layers is part of what the tests
        // check. A hit without raster values is counted by its rows.
        std::vector<std::wstring> lines;
        for (const auto& hit : hits)
            lines.push_back(hit.layer->Name() + L":" +
                            std::to_wstring(hit.raster_values.empty() ? hit.rows.size() : hit.raster_values.size()));
        return lines;
    }

    // Declared first and therefore destroyed last: the layers and the map let go of their files
    // before the folder is removed.
    velkor::test::TempDir dir_;
    std::unique_ptr<velkor::test::IdentifyData> data_;
    IMapPtr map_;
    // Rows returned by earlier searches, filled in by IdentifySearch::run.
    velkor::SeenRows seen_;
    int rounds_ = 0;
    ui::dialog_driver driver_;
};

TEST_F(IdentifySearchTest, TheLayerChoiceDecidesWhichLayersAreSearched)
{
    // The expectations below depend on this order, so the test stops here if the map stacks its
    // layers differently.
    ASSERT_EQ(map_->Layer(0)->Name(), L"wells");
    // Holds both wells, at (25, 25) and (26, 25), and lies inside Z1 and the west parcel but clear
    // of Z2, which starts at x = 40.
    const Rect near_wells{24, 24, 27, 26};
    // Crosses x = 50, so it meets both parcels, and overlaps Z1 and Z2. No well is near, which
    // makes zones the first layer with results.
    const Rect on_border{45, 10, 55, 20};
    // prepare changes the fresh data before the search and may be null. expected lists the layers
    // from the top of the map down.
    const struct {
        const char* what;
        IdentifyMode mode;
        Rect area;
        std::function<void(IdentifySearchTest&)> prepare;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"top-most stops at the first layer with results", IdentifyMode::top_most, near_wells, nullptr, {L"wells:2"}},
        {"top-most passes over layers with nothing there", IdentifyMode::top_most, on_border, nullptr, {L"zones:2"}},
        {"visible: every visible layer",
         IdentifyMode::visible,
         near_wells,
         nullptr,
         {L"wells:2", L"zones:1", L"parcels:1", L"heights.tif:1"}},
        {"visible leaves a hidden layer out",
         IdentifyMode::visible,
         near_wells,
         [](IdentifySearchTest& t) { t.data_->zones->put_Visible(false); },
         {L"wells:2", L"parcels:1", L"heights.tif:1"}},
        {"top-most skips a layer outside its scale range",
         IdentifyMode::top_most,
         near_wells,
         [](IdentifySearchTest& t) {
             // At 1:50000 the map is zoomed out beyond the wells' limit of 1:10000, so the search
             // goes on to the zones although the wells are in the rectangle.
             t.map_->put_MapScale(50000);
             t.data_->wells->put_MinimumScale(10000);  // shown only when zoomed in closer
         },
         {L"zones:1"}},
        {"selectable: no rasters and no unselectable layers",
         IdentifyMode::selectable,
         near_wells,
         [](IdentifySearchTest& t) { IFeatureLayerPtr(t.data_->zones)->put_Selectable(false); },
         {L"wells:2", L"parcels:1"}},
        {"all: hidden layers too",
         IdentifyMode::all,
         near_wells,
         [](IdentifySearchTest& t) { t.data_->parcels->put_Visible(false); },
         {L"wells:2", L"zones:1", L"parcels:1", L"heights.tif:1"}},
        {"one layer", IdentifyMode::one_layer, on_border, nullptr, {L"parcels:2"}},
        {"nothing there", IdentifyMode::all, {500, 500, 501, 501}, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New data and a new map undo what the previous case hid or made unselectable. The seen
        // rows are cleared as well, because the same features would otherwise count as listed
        // already.
        SetUp();
        seen_.clear();
        if (c.prepare)
            c.prepare(*this);
        const auto hits = search(c.mode, c.area, c.mode == IdentifyMode::one_layer ? data_->parcels.get() : nullptr);
        EXPECT_EQ(outline(hits), c.expected);
        // Each layer's rows are those a spatial query of the same rectangle finds.
        for (const auto& hit : hits) {
            // A raster hit carries band values instead of rows, so there is nothing to count in
            // the GeoPackage.
            if (!hit.raster_values.empty())
                continue;
            const std::wstring layer_name = hit.layer->Name();
            const std::string name(layer_name.begin(), layer_name.end());
            EXPECT_EQ(
                static_cast<long>(hit.rows.size()),
                velkor::test::ogr_count(data_->gpkg, name.c_str(), c.area.xmin, c.area.ymin, c.area.xmax, c.area.ymax))
                << name;
        }
    }
}

// A hidden group hides its members from a search of the visible layers, but choosing the group
// itself searches them all the same.
TEST_F(IdentifySearchTest, AGroupLayerChosenSearchesItsMembersEvenHidden)
{
    auto group = com::make<carto::GroupLayer>();
    ILayerPtr group_layer(group.get());
    group_layer->put_Name(L"land");
    // The two layers are taken out of the map before they join the group, so that they are
    // reachable through the group alone.
    map_->DeleteLayer(data_->parcels);
    map_->DeleteLayer(data_->zones);
    IGroupLayerPtr(group_layer)->Add(data_->parcels);
    IGroupLayerPtr(group_layer)->Add(data_->zones);
    map_->AddLayer(group_layer);
    group_layer->put_Visible(false);

    // Parcels and zones are still visible themselves; the group's own setting keeps them out. The
    // wells are visible but not in this rectangle.
    EXPECT_EQ(outline(search(IdentifyMode::visible, {45, 10, 55, 20})), std::vector<std::wstring>{L"heights.tif:1"});
    seen_.clear();
    // Zones come first because the layer added to the group last is on top.
    EXPECT_EQ(outline(search(IdentifyMode::one_layer, {45, 10, 55, 20}, group_layer)),
              (std::vector<std::wstring>{L"zones:2", L"parcels:2"}));
}

// Of the parcels within the tolerance, the one under the click comes first,
// whatever order the layer gives them in.
TEST_F(IdentifySearchTest, TheFeatureUnderTheClickComesBeforeItsNeighbours)
{
    // The click is the centre of the rectangle. The first is at (53, 24), in the east parcel, the
    // second at (47, 24), in the west one; both rectangles cross x = 50 and so find two parcels.
    const struct {
        Rect area;  // the click with its tolerance around it
        std::vector<std::wstring> names;
    } clicks[] = {
        {{49, 20, 57, 28}, {L"Parcel East", L"Parcel West"}},
        {{43, 20, 51, 28}, {L"Parcel West", L"Parcel East"}},
    };
    for (const auto& click : clicks) {
        // Without this the second click would return nothing, as both parcels were listed by the
        // first.
        seen_.clear();
        const auto hits = search(IdentifyMode::one_layer, click.area, data_->parcels);
        ASSERT_EQ(hits.size(), 1u);
        // The field's position is looked up once, from the first row; the rows of one hit come
        // from one table and share it.
        const long name = IRowPtr(hits[0].rows.at(0).record.result().row)->Fields()->FindField(L"NAME");
        std::vector<std::wstring> names;
        for (const velkor::RowHit& row : hits[0].rows)
            names.push_back(row.record.result().row->Value(name).bstrVal());
        EXPECT_EQ(names, click.names) << click.area.xmin;
    }
}

// The first rectangle ends at x = 25.5, between the wells, and the second at 27, beyond both.
// seen_ is deliberately not cleared in between. Raster values are not rows and are listed again.
TEST_F(IdentifySearchTest, KeptResultsListNoRowTwice)
{
    EXPECT_EQ(outline(search(IdentifyMode::visible, {24, 24, 25.5, 26})),
              (std::vector<std::wstring>{L"wells:1", L"zones:1", L"parcels:1", L"heights.tif:1"}));
    // The second click sees one new well; the rest was listed already.
    EXPECT_EQ(outline(search(IdentifyMode::visible, {24, 24, 27, 26})),
              (std::vector<std::wstring>{L"wells:1", L"heights.tif:1"}));
}

// The rectangle around (20.5, 20.5) holds no well, so the related parcels, added last and on top,
// give the first hit. The checks below index the hits by this order.
TEST_F(IdentifySearchTest, RowsComeWithTheirRelatedRowsAndRastersWithTheirCellValues)
{
    map_->AddLayer(data_->related_parcels);
    const auto hits = search(IdentifyMode::all, {20, 20, 21, 21});
    ASSERT_EQ(outline(hits),
              (std::vector<std::wstring>{L"related parcels:1", L"zones:1", L"parcels:1", L"heights.tif:1"}));
    const auto& parcel = hits[0].rows.at(0);
    ASSERT_EQ(parcel.related.size(), 1u);
    EXPECT_EQ(parcel.related[0].class_name, L"owners");
    // The owners table has no geometry, so its related rows are not marked as features.
    EXPECT_FALSE(parcel.related[0].feature_class);
    // Gathers the PERSON values over the related rows. Cy belongs to the east parcel and must not
    // turn up.
    std::vector<std::wstring> people;
    for (const auto& owner : parcel.related[0].rows)
        for (const auto& value : owner.record.fields())
            if (value.name() == L"PERSON")
                people.push_back(value.display_text());
    EXPECT_EQ(people, (std::vector<std::wstring>{L"Ann", L"Bo"}));
    // The GeoPackage keeps no relationships: its parcels come alone.
    EXPECT_TRUE(hits[2].rows.at(0).related.empty());
    // The centre (20.5, 20.5) lies in column 2 of row 7: cell 72.
    EXPECT_EQ(hits[3].raster_values, (std::vector<std::pair<std::wstring, std::wstring>>{{L"Band_1", L"72.5"}}));
}

}  // namespace
