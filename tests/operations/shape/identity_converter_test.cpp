/*
 * Checks the cutting of input features by overlay polygons: a covered piece carries the attributes
 * of both rows, and the remainder outside all polygons carries only those of the input. The
 * fixture fills an overlay table with three zones, and its run helper creates an output, sets both
 * field maps, runs the converter and keeps the number of lost pieces. Further tests cover
 * selections and queries, differing coordinate systems and unusable shapes. The last test calls
 * the geographic retry helper directly, without a converter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "core/exception.h"
#include "operations/shape/geographic_retry.h"
#include "operations/shape/identity_converter.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/operations/shape/shape_test_support.h"

namespace velkor::test {
namespace {

// Output fields: OBJECTID, SHAPE, NAME (input), ZONE (overlay), S_ID, O_ID.
class Identity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The zones get object ids 1 to 3 in this order. "core" lies wholly inside "east", so a
        // shape there is covered twice.
        overlay_ = create_table(files_.input, L"zones", esriGeometryPolygon, {{L"ZONE", esriFieldTypeString, 10}});
        add_rows(overlay_,
                 {{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", {VARIANT(L"west")}},
                  {"POLYGON ((20 0,20 10,30 10,30 0,20 0))", {VARIANT(L"east")}},
                  {"POLYGON ((22 2,22 8,28 8,28 2,22 2))", {VARIANT(L"core")}}});
    }

    // Rows are named f1, f2 and so on by position; a table with one shape therefore expects NAME
    // f1 and S_ID 1 in every output row.
    ITablePtr input(esriGeometryType type, const std::vector<std::string>& shapes)
    {
        ITablePtr table =
            create_table(files_.input, L"in" + std::to_wstring(++count_), type, {{L"NAME", esriFieldTypeString, 10}});
        std::vector<RowSpec> rows;
        for (const std::string& wkt : shapes)
            rows.push_back({wkt, {VARIANT(L"f" + std::to_wstring(rows.size() + 1))}});
        add_rows(table, rows);
        return table;
    }

    // Both inputs are ConverterInput, so a test can pass a bare table or one narrowed by a
    // selection or a definition query. A new output is created per call, which keeps the rows of
    // successive runs apart.
    ITablePtr run(const ConverterInput& in, const ConverterInput& overlay, esriGeometryType type,
                  bool overlay_use_selection = false)
    {
        ITablePtr out = create_table(files_.output, L"out" + std::to_wstring(++count_), type,
                                     {{L"NAME", esriFieldTypeString, 10},
                                      {L"ZONE", esriFieldTypeString, 10},
                                      {L"S_ID", esriFieldTypeInteger},
                                      {L"O_ID", esriFieldTypeInteger}});
        IdentityConverter converter(in, false, nullptr);
        converter.set_overlay_layer(overlay);
        converter.overlay_use_selection = overlay_use_selection;
        converter.set_output(out);
        // S_ID is filled through this setting, so its entry in both field maps stays at -1.
        converter.source_id_field_name = L"S_ID";
        converter.field_map = {0, -1, 2, -1, -1, -1};  // the object id's entry is cleaned away
        // Indexed by output field like the map above, but the values are overlay fields: ZONE (3)
        // takes overlay field 2 and O_ID (5) takes field 0, the object id. No output field is
        // mapped by both, so neither source overwrites the other.
        converter.overlay_field_map = {-1, -1, -1, 2, -1, 0};
        converter.run(tracker_);
        // Overwritten by every call, so the sum speaks for the latest run only.
        lost_ = converter.pieces_lost + converter.remainders_lost;
        return out;
    }

    GeoPackagePair files_;
    HeadlessProgressTracker tracker_;
    ITablePtr overlay_;
    long lost_ = 0;
    int count_ = 0;
};

// Expected in ZONE and O_ID of a remainder row, where no overlay row supplies a value.
const VARIANT null = VARIANT::make_null();

TEST_F(Identity, PiecesCarryBothAttributeSetsAndTheRemainderOnlyTheInputs)
{
    struct Case {
        const char* name;
        esriGeometryType type;
        std::string shape;
        // Pieces, zones and overlay ids are matched by index in the order written: first the
        // pieces by overlay row, then the remainder.
        std::vector<std::string> pieces;
        std::vector<VARIANT> zones;
        std::vector<VARIANT> overlay_ids;
    };
    // Half inside: the shape from x = 5 to 15 is cut at the edge of "west", x = 10, into a piece
    // and a remainder. The square at 23 to 24 lies in both "east" and "core", so it is written
    // twice, with ids 2 and 3, and leaves no remainder. The line from 5 to 25 gives its two
    // covered stretches first and the gap from 10 to 20 last.
    const Case cases[] = {
        {"half inside",
         esriGeometryPolygon,
         "POLYGON ((5 2,5 8,15 8,15 2,5 2))",
         {"POLYGON ((5 2,5 8,10 8,10 2,5 2))", "POLYGON ((10 2,10 8,15 8,15 2,10 2))"},
         {VARIANT(L"west"), null},
         {VARIANT(1), null}},
        {"inside",
         esriGeometryPolygon,
         "POLYGON ((1 1,1 2,2 2,2 1,1 1))",
         {"POLYGON ((1 1,1 2,2 2,2 1,1 1))"},
         {VARIANT(L"west")},
         {VARIANT(1)}},
        {"outside",
         esriGeometryPolygon,
         "POLYGON ((11 1,11 2,12 2,12 1,11 1))",
         {"POLYGON ((11 1,11 2,12 2,12 1,11 1))"},
         {null},
         {null}},
        {"overlapping overlays give overlapping pieces",
         esriGeometryPolygon,
         "POLYGON ((23 3,23 4,24 4,24 3,23 3))",
         {"POLYGON ((23 3,23 4,24 4,24 3,23 3))", "POLYGON ((23 3,23 4,24 4,24 3,23 3))"},
         {VARIANT(L"east"), VARIANT(L"core")},
         {VARIANT(2), VARIANT(3)}},
        {"point inside", esriGeometryPoint, "POINT (5 5)", {"POINT (5 5)"}, {VARIANT(L"west")}, {VARIANT(1)}},
        {"point outside", esriGeometryPoint, "POINT (15 5)", {"POINT (15 5)"}, {null}, {null}},
        {"line across two overlays",
         esriGeometryPolyline,
         "LINESTRING (5 1,25 1)",
         {"LINESTRING (5 1,10 1)", "LINESTRING (20 1,25 1)", "LINESTRING (10 1,20 1)"},
         {VARIANT(L"west"), VARIANT(L"east"), null},
         {VARIANT(1), VARIANT(2), null}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ITablePtr out = run(input(c.type, {c.shape}), overlay_, c.type);
        EXPECT_TRUE(shapes_are(out, c.pieces));
        EXPECT_EQ(column_values(out, L"ZONE"), c.zones);
        EXPECT_EQ(column_values(out, L"O_ID"), c.overlay_ids);
        // The remainder keeps the input's name and id as well, so these columns hold the same
        // value in every row.
        EXPECT_EQ(column_values(out, L"NAME"), std::vector<VARIANT>(c.pieces.size(), VARIANT(L"f1")));
        EXPECT_EQ(column_values(out, L"S_ID"), std::vector<VARIANT>(c.pieces.size(), VARIANT(1)));
    }
    EXPECT_EQ(lost_, 0);
}

// An overlay polygon with a vertex without a number cannot cut anything:
// the run ends naming it instead of leaving pieces out.
TEST_F(Identity, AnOverlayPolygonWithAVertexWithoutANumberEndsTheRun)
{
    // Written by GDAL: our own tables refuse such a shape.
    const std::filesystem::path file = files_.dir / "broken.gpkg";
    {
        GDALAllRegister();
        // Owned by this block: the dataset is closed at its end, so the file is completely written
        // before the workspace opens it below.
        std::unique_ptr<GDALDataset> dataset(
            GetGDALDriverManager()->GetDriverByName("GPKG")->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(dataset);
        OGRLayer* layer = dataset->CreateLayer("broken", nullptr, wkbPolygon, nullptr);
        OGRFieldDefn zone("ZONE", OFTString);
        layer->CreateField(&zone);
        OGRLinearRing ring;
        // Only the x of the fourth vertex is not a number; the others outline the same square as
        // "west", which would cut the input below.
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {std::nan(""), 5.0}, {10.0, 0.0}, {0.0, 0.0}})
            ring.addPoint(x, y);
        OGRPolygon polygon;
        polygon.addRing(&ring);
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("ZONE", "west");
        feature.SetGeometry(&polygon);
        // Makes sure the broken shape was really stored; otherwise the run would meet an empty
        // overlay and prove nothing.
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    ITablePtr broken =
        IFeatureWorkspacePtr(gdb::new_access_workspace_factory()->OpenFromFile(com::path_text(file)))->OpenTable(
            L"broken");
    ASSERT_TRUE(broken);
    try {
        run(input(esriGeometryPolygon, {"POLYGON ((5 2,5 8,15 8,15 2,5 2))"}), broken, esriGeometryPolygon);
        ADD_FAILURE() << "the run went on";
    } catch (const velkor::exception& error) {
        // Looks for part of the message only, so the reason given after it may be worded freely.
        EXPECT_NE(error.message().find(L"Feature 1 cannot be converted"), std::wstring::npos);
    }
}

// Each input feature is divided completely into pieces and a remainder, so the areas must add up
// whatever the cuts look like. Inputs that overlap each other do no harm, since each one is cut
// separately and counts in both totals.
TEST_F(Identity, PieceAreasAddUpToTheInputArea)
{
    // The first shape of area 60 splits into 30 and 30. The second has slanted edges and a hole
    // and reaches across both zones. The third, of area 83.25, extends above the zones and shares
    // only 1.25 by 7 = 8.75 with "east".
    const std::vector<std::string> shapes = {
        "POLYGON ((5 2,5 8,15 8,15 2,5 2))",
        "POLYGON ((-3 -1,-3 4.3,31.7 11.9,18 -2,-3 -1),(1 1,2 1.5,1.5 2,1 1))",
        "POLYGON ((12 3,12 12,21.25 12,21.25 3,12 3))",
    };
    // Without the overlapping "core" polygon every piece covers input area once.
    ITablePtr overlay =
        create_table(files_.input, L"disjoint", esriGeometryPolygon, {{L"ZONE", esriFieldTypeString, 10}});
    add_rows(overlay,
             {{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", {VARIANT(L"west")}},
              {"POLYGON ((20 0,20 10,30 10,30 0,20 0))", {VARIANT(L"east")}}});
    ITablePtr in = input(esriGeometryPolygon, shapes);
    ITablePtr out = run(in, overlay, esriGeometryPolygon);
    const double input_area = total_measure(in);
    EXPECT_NEAR(total_measure(out), input_area, 1e-9 * input_area);
    EXPECT_EQ(lost_, 0);
}

TEST_F(Identity, TheOverlaySelectionAndDefinitionQueryRuleBothPiecesAndRemainder)
{
    // The shape runs from x = 5 to 25 and meets all three zones. With "east" alone, 20 to 25 is
    // the piece and 5 to 20 the remainder, including the stretch from 5 to 10 under "west".
    ITablePtr in = input(esriGeometryPolygon, {"POLYGON ((5 2,5 8,25 8,25 2,5 2))"});
    // Only "east" is shown: what "west" covers belongs to the remainder.
    ITablePtr out = run(in, ConverterInput(overlay_, nullptr, L"ZONE = 'east'"), esriGeometryPolygon);
    EXPECT_TRUE(shapes_are(out, {"POLYGON ((20 2,20 8,25 8,25 2,20 2))", "POLYGON ((5 2,5 8,20 8,20 2,5 2))"}));
    EXPECT_EQ(column_values(out, L"ZONE"), (std::vector<VARIANT>{VARIANT(L"east"), null}));

    // A selected overlay takes part alone; an empty selection means all.
    ISelectionSetPtr selection = overlay_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    out = run(in, ConverterInput(overlay_, selection, L""), esriGeometryPolygon, true);
    EXPECT_EQ(column_values(out, L"ZONE"),
              (std::vector<VARIANT>{VARIANT(L"west"), VARIANT(L"east"), VARIANT(L"core"), null}));
    // Object id 1 is "west". From now on "east" and "core" take no part, so what they cover falls
    // to the remainder.
    selection->Add(1);
    out = run(in, ConverterInput(overlay_, selection, L""), esriGeometryPolygon, true);
    EXPECT_EQ(column_values(out, L"ZONE"), (std::vector<VARIANT>{VARIANT(L"west"), null}));
}

TEST_F(Identity, OverlayShapesAreCutInTheInputsCoordinates)
{
    // The input in UTM 32N metres, the overlay in degrees: its western half of
    // a 1 km square, drawn in metres and stored projected.
    ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
    ISpatialReferencePtr utm(factory->CreateProjectedCoordinateSystem(32632));
    ISpatialReferencePtr wgs(factory->CreateGeographicCoordinateSystem(4326));
    ITablePtr zones =
        create_table_in(files_.input, L"geo_zones", esriGeometryPolygon, wgs, {{L"ZONE", esriFieldTypeString, 10}});
    // Reaches from 499000 to 500500, while the square below starts at 500000. Only its edge at x =
    // 500500 cuts the square in two halves of 500 by 1000 metres.
    IGeometryPtr west =
        from_wkt("POLYGON ((499000 4983000,499000 4984000,500500 4984000,500500 4983000,499000 4983000))");
    // The reference must be set first, as it tells the projection which coordinates it starts
    // from; Project then changes the shape in place.
    west->put_SpatialReference(utm);
    west->Project(wgs);
    add_shapes(zones, {west}, {VARIANT(L"west")});

    ITablePtr squares =
        create_table_in(files_.input, L"utm_squares", esriGeometryPolygon, utm, {{L"NAME", esriFieldTypeString, 10}});
    IGeometryPtr square =
        from_wkt("POLYGON ((500000 4983000,500000 4984000,501000 4984000,501000 4983000,500000 4983000))");
    square->put_SpatialReference(utm);
    add_shapes(squares, {square}, {VARIANT(L"f1")});

    ITablePtr out = create_table_in(files_.output, L"utm_out", esriGeometryPolygon, utm,
                                    {{L"NAME", esriFieldTypeString, 10},
                                     {L"ZONE", esriFieldTypeString, 10},
                                     {L"S_ID", esriFieldTypeInteger},
                                     {L"O_ID", esriFieldTypeInteger}});
    // Set up by hand, because the run helper would create an output without the UTM reference.
    IdentityConverter converter(squares, false, nullptr);
    converter.set_overlay_layer(zones);
    converter.set_output(out);
    converter.field_map = {-1, -1, 2, -1, -1, -1};
    // Only ZONE is taken from the overlay here; the id columns stay unmapped, as this test looks
    // at zones and areas.
    converter.overlay_field_map = {-1, -1, -1, 2, -1, -1};
    converter.run(tracker_);

    EXPECT_EQ(column_values(out, L"ZONE"), (std::vector<VARIANT>{VARIANT(L"west"), null}));
    const std::vector<double> areas = shape_areas(out);
    // An assertion that stops the test, because the next lines index both areas.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_NEAR(areas[0], 500000.0, 1e-3);
    EXPECT_NEAR(areas[1], 500000.0, 1e-3);
    // The halves share the cut edge, so a gap or an overlap between them would show in the sum.
    // The tolerance comes to 0.001 square metres.
    EXPECT_NEAR(areas[0] + areas[1], 1e6, 1e-9 * 1e6);
}

TEST_F(Identity, AFeatureWithoutShapeIsSkippedWithAWarning)
{
    ITablePtr out =
        run(input(esriGeometryPolygon, {"", "POLYGON ((1 1,1 2,2 2,2 1,1 1))"}), overlay_, esriGeometryPolygon);
    EXPECT_EQ(out->RowCount(nullptr), 1);
    // The skipped row keeps its object id, so the first written row refers to source 2, not 1.
    EXPECT_EQ(column_values(out, L"S_ID"), std::vector<VARIANT>{VARIANT(2)});
    EXPECT_EQ(warnings(tracker_), std::vector<std::wstring>{L"1 feature(s) without a shape were skipped"});
}

TEST(GeographicRetry, RunsInDegreesAndGivesTheResultInTheShapesOwnCoordinates)
{
    ISpatialReferencePtr utm(create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32632));
    IGeometryPtr square =
        from_wkt("POLYGON ((500000 4983000,500000 4984000,501000 4984000,501000 4983000,500000 4983000))");
    IGeometryPtr east =
        from_wkt("POLYGON ((500500 4982000,500500 4985000,502000 4985000,502000 4982000,500500 4982000))");
    square->put_SpatialReference(utm);
    east->put_SpatialReference(utm);
    std::vector<double> seen_x;
    // Records the left edge of both shapes as the callback receives them, which reveals the
    // coordinate system the work is done in.
    const auto intersect = [&seen_x](IGeometry* a, IGeometry* b) {
        seen_x = {a->Envelope()->XMin(), b->Envelope()->XMin()};
        return ITopologicalOperatorPtr(a)->Intersect(b, esriGeometry2Dimension);
    };
    const ISpatialReferencePtr fallback = utils::fallback_geographic_system();
    IGeometryPtr piece = utils::overlay_in_geographic(square, east, fallback, intersect);
    ASSERT_TRUE(piece);
    // The overlay saw degrees (longitude about 9), the caller gets metres.
    ASSERT_EQ(seen_x.size(), 2u);
    // An easting of 500000 is the central meridian of zone 32, longitude 9. The other shape starts
    // 500 metres further east, about 0.006 degrees at this latitude, so it also fits the tolerance
    // of 0.01.
    EXPECT_NEAR(seen_x[0], 9.0, 0.01);
    EXPECT_NEAR(seen_x[1], 9.0, 0.01);
    EXPECT_TRUE(piece->SpatialReference()->IsEqual(utm));
    IEnvelopePtr extent = piece->Envelope();
    // The overlap runs from 500500 to 501000 over the full height of the square, 500 by 1000
    // metres. Going to degrees and back bends edges slightly, so half a metre and 0.1 percent of
    // the area are allowed.
    EXPECT_NEAR(extent->XMin(), 500500, 0.5);
    EXPECT_NEAR(extent->XMax(), 501000, 0.5);
    EXPECT_NEAR(extent->YMin(), 4983000, 0.5);
    EXPECT_NEAR(IAreaPtr(piece)->Area(), 500000, 500);
    // The shapes given are left as they were.
    EXPECT_NEAR(square->Envelope()->XMin(), 500000, 1e-9);
    EXPECT_NEAR(east->Envelope()->XMin(), 500500, 1e-9);
}

}  // namespace
}  // namespace velkor::test
