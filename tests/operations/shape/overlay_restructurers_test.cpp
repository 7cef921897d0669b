/*
 * The erase, intersect and update restructurers are run over small tables in a pair of
 * GeoPackages, and the rows they write are compared with shapes worked out by hand. Tests build an
 * input with layer(), and run() creates a matching output, wires the copy rules and executes.
 * Beyond the geometry, they pin down what happens to rows without a shape, areas that are refused
 * or cannot be overlaid, differing coordinate systems, a cancelled update and an edit session
 * opened by the caller.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/exception.h"
#include "operations/shape/erase_table_restructurer.h"
#include "operations/shape/intersect_table_restructurer.h"
#include "operations/shape/update_polygon_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/operations/shape/shape_test_support.h"

namespace velkor::test {
namespace {

// GoogleTest builds a new fixture for each test, so tables, warnings and the name counter start
// afresh there. Within one test they accumulate across runs.
class OverlayRestructurers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // West and east share the edge x = 10 and merge into one block from 0 to 20 when united;
        // far stays separate at 40 to 50.
        overlay_ = create_table(files_.input, L"overlay", esriGeometryPolygon, {{L"ZONE", esriFieldTypeString, 10}});
        add_rows(overlay_,
                 {{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", {VARIANT(L"west")}},
                  {"POLYGON ((10 0,10 10,20 10,20 0,10 0))", {VARIANT(L"east")}},
                  {"POLYGON ((40 0,40 10,50 10,50 0,40 0))", {VARIANT(L"far")}}});
    }

    // Names follow the order of the shapes, f1, f2 and so on, so the NAME column of an output
    // tells which input rows survived. An empty string makes a row without a shape, which still
    // uses up a name.
    ITablePtr layer(esriGeometryType type, const std::vector<std::string>& shapes)
    {
        ITablePtr table =
            create_table(files_.input, L"in" + std::to_wstring(++count_), type, {{L"NAME", esriFieldTypeString, 10}});
        std::vector<RowSpec> rows;
        for (const std::string& wkt : shapes)
            rows.push_back({wkt, {VARIANT(L"f" + std::to_wstring(rows.size() + 1))}});
        add_rows(table, rows);
        return table;
    }

    // The counter is shared with layer(), so no table name repeats within a test. The NAME field
    // matches the one layer() creates, which lets copy_rules carry it over.
    ITablePtr output(esriGeometryType type)
    {
        return create_table(files_.output, L"out" + std::to_wstring(++count_), type,
                            {{L"NAME", esriFieldTypeString, 10}});
    }

    // The restructurer writes into `out` with `in`'s fields copied.
    static void write_into(TableRestructurer& restructurer, const ITablePtr& in, const ITablePtr& out)
    {
        restructurer.set_output(out);
        restructurer.rules = copy_rules(in, out);
    }

    // The two passes of an update of `in` by `update`, both writing into `out`.
    struct UpdatePasses {
        // The erase area is computed here, once, from the rows `update` holds at this moment. Both
        // passes are wired to the same `out`, so the result is what is left of `in` plus the rows
        // of `update`.
        UpdatePasses(const ITablePtr& in, const ITablePtr& update, const ITablePtr& out)
            : erase(in, EraseTableRestructurer::build_erase_geometry(update, false, nullptr), false, nullptr),
              append(update, false, nullptr)
        {
            write_into(erase, in, out);
            write_into(append, update, out);
        }
        EraseTableRestructurer erase;
        TableRestructurer append;
    };

    // Each call makes a new output and leaves the restructurer pointing at it. Warnings go to the
    // fixture's tracker, so a test with several runs sees them together.
    ITablePtr run(TableRestructurer& restructurer, const ITablePtr& in, esriGeometryType type)
    {
        ITablePtr out = output(type);
        write_into(restructurer, in, out);
        restructurer.run(tracker_);
        return out;
    }

    GeoPackagePair files_;
    HeadlessProgressTracker tracker_;
    ITablePtr overlay_;
    int count_ = 0;
};

TEST_F(OverlayRestructurers, EraseAreaIsTheUnionOfTheOverlayShapes)
{
    IGeometryPtr area = EraseTableRestructurer::build_erase_geometry(overlay_, false, nullptr);
    EXPECT_TRUE(same_shape(area, "MULTIPOLYGON (((0 0,0 10,20 10,20 0,0 0)),((40 0,40 10,50 10,50 0,40 0)))"));

    // Selected overlays alone; an empty selection means all of them.
    ISelectionSetPtr selection = overlay_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    EXPECT_TRUE(same_shape(
        EraseTableRestructurer::build_erase_geometry(ConverterInput(overlay_, selection, L""), true, nullptr),
        "MULTIPOLYGON (((0 0,0 10,20 10,20 0,0 0)),((40 0,40 10,50 10,50 0,40 0)))"));
    // Id 3 is the far square, the third row added in SetUp; with one row selected, west and east
    // no longer count.
    selection->Add(3);
    EXPECT_TRUE(same_shape(
        EraseTableRestructurer::build_erase_geometry(ConverterInput(overlay_, selection, L""), true, nullptr),
        "POLYGON ((40 0,40 10,50 10,50 0,40 0))"));

    // A layer without rows gives an empty polygon, not null.
    ITablePtr empty = layer(esriGeometryPolygon, {});
    area = EraseTableRestructurer::build_erase_geometry(empty, false, nullptr);
    EXPECT_EQ(area->GeometryType(), esriGeometryPolygon);
    EXPECT_TRUE(area->IsEmpty());
}

TEST_F(OverlayRestructurers, EraseTakesTheAreaAwayAndDropsWhatIsCovered)
{
    struct Case {
        const char* name;
        esriGeometryType type;
        std::vector<std::string> shapes;
        std::vector<std::string> kept;
        std::vector<VARIANT> names;
    };
    // Among the polygons, f1 lies inside west and vanishes, f2 loses its corner from x 15 to 20
    // and y 5 to 10, f3 sits in the gap between 20 and 40 and is untouched, and the last row has
    // no shape. The line loses x 0 to 20 and stays one row with two parts. The point (20 5) is on
    // the edge of the area and is kept; only the one inside goes.
    const Case cases[] = {
        {"polygons",
         esriGeometryPolygon,
         {"POLYGON ((2 2,2 4,4 4,4 2,2 2))", "POLYGON ((15 5,15 15,25 15,25 5,15 5))",
          "POLYGON ((30 0,30 5,35 5,35 0,30 0))", ""},
         {"POLYGON ((15 10,15 15,25 15,25 5,20 5,20 10,15 10))", "POLYGON ((30 0,30 5,35 5,35 0,30 0))"},
         {VARIANT(L"f2"), VARIANT(L"f3")}},
        {"a horizontal line",
         esriGeometryPolyline,
         {"LINESTRING (-5 5,25 5)"},
         {"MULTILINESTRING ((-5 5,0 5),(20 5,25 5))"},
         {VARIANT(L"f1")}},
        {"points",
         esriGeometryPoint,
         {"POINT (5 5)", "POINT (20 5)", "POINT (25 5)"},
         {"POINT (20 5)", "POINT (25 5)"},
         {VARIANT(L"f2"), VARIANT(L"f3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ITablePtr in = layer(c.type, c.shapes);
        EraseTableRestructurer erase(in, EraseTableRestructurer::build_erase_geometry(overlay_, false, nullptr), false,
                                     nullptr);
        ITablePtr out = run(erase, in, c.type);
        EXPECT_TRUE(shapes_are(out, c.kept));
        EXPECT_EQ(column_values(out, L"NAME"), c.names);
    }
    // The tracker has seen all three runs, yet there is one warning, for the single row without a
    // shape in the polygon case. Rows dropped because the area covers them are not reported.
    EXPECT_EQ(warnings(tracker_), std::vector<std::wstring>{L"1 feature(s) without a shape were skipped"});
}

TEST_F(OverlayRestructurers, EraseWithoutAreaIsRefused)
{
    ITablePtr in = layer(esriGeometryPolygon, {"POLYGON ((2 2,2 4,4 4,4 2,2 2))"});
    // The empty string stands for a null area, the other for a line, which has no surface to
    // erase. Construction accepts both; the refusal comes from run(), before a row is written.
    for (const char* area : {"", "LINESTRING (0 0,1 1)"}) {
        SCOPED_TRACE(area);
        EraseTableRestructurer erase(in, *area ? from_wkt(area) : nullptr, false, nullptr);
        ITablePtr out = output(esriGeometryPolygon);
        write_into(erase, in, out);
        EXPECT_THROW(erase.run(tracker_), velkor::exception);
        EXPECT_EQ(out->RowCount(nullptr), 0);
    }
}

TEST_F(OverlayRestructurers, EraseWorksInTheInputsCoordinates)
{
    // The input in UTM 32N metres, the overlay in degrees, in two zones that
    // do not meet: the area taken whole and taken part by part.
    ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
    ISpatialReferencePtr utm(factory->CreateProjectedCoordinateSystem(32632));
    ISpatialReferencePtr wgs(factory->CreateGeographicCoordinateSystem(4326));
    ITablePtr zones =
        create_table_in(files_.input, L"geo_zones", esriGeometryPolygon, wgs, {{L"ZONE", esriFieldTypeString, 10}});
    // The first zone covers x 499000 to 500500 and the first square starts at 500000, so half of
    // the square is erased. The second zone ends at 504000, halfway through the second square,
    // which runs from 503500 to 504500.
    for (const char* wkt : {"POLYGON ((499000 4983000,499000 4984000,500500 4984000,500500 4983000,499000 4983000))",
                            "POLYGON ((503000 4983000,503000 4984000,504000 4984000,504000 4983000,503000 4983000))"}) {
        IGeometryPtr zone = from_wkt(wkt);
        // The reference has to be set before Project, which needs to know that the coordinates are
        // metres before it can turn them into degrees.
        zone->put_SpatialReference(utm);
        zone->Project(wgs);
        add_shapes(zones, {zone}, {VARIANT(L"zone")});
    }
    ITablePtr squares =
        create_table_in(files_.input, L"utm_squares", esriGeometryPolygon, utm, {{L"NAME", esriFieldTypeString, 10}});
    for (const char* wkt : {"POLYGON ((500000 4983000,500000 4984000,501000 4984000,501000 4983000,500000 4983000))",
                            "POLYGON ((503500 4983000,503500 4984000,504500 4984000,504500 4983000,503500 4983000))"}) {
        IGeometryPtr square = from_wkt(wkt);
        square->put_SpatialReference(utm);
        add_shapes(squares, {square}, {VARIANT(L"f")});
    }

    for (const bool in_parts : {false, true}) {
        SCOPED_TRACE(in_parts ? "in parts" : "whole");
        // Both branches yield the same type; the kind of area passed in decides how the erase is
        // done.
        auto erase = in_parts ? std::make_unique<EraseTableRestructurer>(
                                    squares, EraseTableRestructurer::build_erase_parts(zones, false, nullptr), false,
                                    nullptr)
                              : std::make_unique<EraseTableRestructurer>(
                                    squares, EraseTableRestructurer::build_erase_geometry(zones, false, nullptr),
                                    false, nullptr);
        // The two rounds write to the same GeoPackage, hence a table name for each.
        ITablePtr out = create_table_in(files_.output, in_parts ? L"utm_parts_out" : L"utm_out", esriGeometryPolygon,
                                        utm, {{L"NAME", esriFieldTypeString, 10}});
        write_into(*erase, squares, out);
        erase->run(tracker_);
        const std::vector<double> areas = shape_areas(out);
        ASSERT_EQ(areas.size(), 2u);
        // Each square is 1000 by 1000 metres and loses a strip of 500 by 1000, leaving 500000. The
        // tolerance allows for rounding on the way through degrees and back.
        EXPECT_NEAR(areas[0], 500000.0, 1e-3);
        EXPECT_NEAR(areas[1], 500000.0, 1e-3);
    }
}

TEST_F(OverlayRestructurers, ClipAndIntersectKeepWhatIsInside)
{
    // One line crosses the area's edge at x = 0, one lies far outside and one row has no shape.
    ITablePtr in = layer(esriGeometryPolyline, {"LINESTRING (-5 5,5 5)", "LINESTRING (30 30,31 31)", ""});
    struct Case {
        const char* name;
        std::string area;
        std::vector<std::string> kept;
    };
    // With an area, the outside line and the row without a shape are both dropped. Without one
    // nothing is cut and all three rows pass, the last with a null shape. This differs from erase,
    // which refuses a null area.
    const Case cases[] = {
        {"polygon area", "POLYGON ((0 0,0 10,10 10,10 0,0 0))", {"LINESTRING (0 5,5 5)"}},
        {"no area", "", {"LINESTRING (-5 5,5 5)", "LINESTRING (30 30,31 31)", "NULL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntersectTableRestructurer restructurer(in, c.area.empty() ? nullptr : from_wkt(c.area), false, nullptr);
        EXPECT_TRUE(shapes_are(run(restructurer, in, esriGeometryPolyline), c.kept));
    }
    // An envelope is accepted as the area too and cuts just as the equal polygon does.
    IGeometryPtr envelope = from_wkt("POLYGON ((0 0,0 10,10 10,10 0,0 0))")->Envelope();
    IntersectTableRestructurer clip(in, envelope, false, nullptr);
    EXPECT_TRUE(shapes_are(run(clip, in, esriGeometryPolyline), {"LINESTRING (0 5,5 5)"}));
    // The row without a shape is dropped from the output but still counted.
    EXPECT_EQ(clip.null_shapes.count(), 1);
}

TEST_F(OverlayRestructurers, RowsTheOverlayFailsOnAreDroppedWithAWarning)
{
    // A self-crossing area, which the overlay engine refuses to cut with;
    // the row far from it is dropped as outside, without a count.
    ITablePtr in = layer(
        esriGeometryPolygon,
        {"POLYGON ((1 1,1 2,2 2,2 1,1 1))", "POLYGON ((30 30,30 31,31 31,30 30))", "POLYGON ((7 4,7 6,9 6,9 4,7 4))"});
    // The ring crosses itself at (5 5). The first square straddles one of its diagonals and the
    // third lies wholly in the right-hand wing; both fail, so even a row fully inside is not kept
    // when the area is invalid.
    IntersectTableRestructurer restructurer(in, from_wkt("POLYGON ((0 0,10 10,10 0,0 10,0 0))"), false, nullptr);
    ITablePtr out = run(restructurer, in, esriGeometryPolygon);
    EXPECT_EQ(out->RowCount(nullptr), 0);
    // Two, not three: the triangle at 30 never reaches the overlay step that fails.
    EXPECT_EQ(restructurer.rows_failed, 2);
    EXPECT_EQ(
        warnings(tracker_),
        std::vector<std::wstring>{L"2 row(s) were dropped because their shape could not be overlaid with the area"});
}

TEST_F(OverlayRestructurers, AFailedUpdatePassLeavesNoHalfOutput)
{
    ITablePtr in = layer(esriGeometryPolygon, {"POLYGON ((5 2,5 8,15 8,15 2,5 2))"});
    ITablePtr update = layer(esriGeometryPolygon, {"POLYGON ((0 0,0 10,10 10,10 0,0 0))"});
    ITablePtr out = output(esriGeometryPolygon);
    UpdatePasses passes(in, update, out);
    // The erase pass writes first, leaving x 10 to 15 of the input, and the append then adds the
    // update square whole. The expected rows are in that order.
    utils::run_update_polygon_layer(passes.erase, passes.append, tracker_);
    EXPECT_TRUE(shapes_are(out, {"POLYGON ((10 2,10 8,15 8,15 2,10 2))", "POLYGON ((0 0,0 10,10 10,10 0,0 0))"}));

    // An append cancelled at its second row.
    ITablePtr two_updates =
        layer(esriGeometryPolygon, {"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "POLYGON ((30 0,30 1,31 1,31 0,30 0))"});
    ITablePtr second = output(esriGeometryPolygon);
    // The name is read now because the table is expected to be gone after the failed run.
    const std::wstring name = IDatasetPtr(second)->Name();
    // The erase pass is reused with its rules and its area from `update`; only the append takes
    // its rows from `two_updates`.
    passes.erase.set_output(second);
    TableRestructurer cancelled_append(two_updates, false, nullptr);
    write_into(cancelled_append, two_updates, second);
    CancelAfterRowsTracker cancelling(2);
    // The cancellation reaches the caller as it is. By then the erase pass has done its work, so
    // the output has to be removed as a whole rather than left with the erased rows alone.
    EXPECT_THROW(utils::run_update_polygon_layer(passes.erase, cancelled_append, cancelling), OperationCancelledException);
    EXPECT_ANY_THROW(IFeatureWorkspacePtr(files_.output)->OpenFeatureClass(name));
}

TEST_F(OverlayRestructurers, AnUpdateInsideTheCallersEditSessionLeavesTheSaveToTheCaller)
{
    ITablePtr in = layer(esriGeometryPolygon, {"POLYGON ((5 2,5 8,15 8,15 2,5 2))"});
    ITablePtr update = layer(esriGeometryPolygon, {"POLYGON ((0 0,0 10,10 10,10 0,0 0))"});
    ITablePtr out = output(esriGeometryPolygon);
    IWorkspaceEditPtr edit = files_.output;
    // The session is opened before the update, so the run finds one already active and must not
    // end it.
    edit->StartEditing(false);
    UpdatePasses passes(in, update, out);
    utils::run_update_polygon_layer(passes.erase, passes.append, tracker_);
    ASSERT_TRUE(edit->IsBeingEdited());
    // Both rows, the remainder and the appended square, can be read inside the session before
    // anything is saved.
    EXPECT_EQ(out->RowCount(nullptr), 2);
    // Stopping with false discards the edits. The count falling back to 0 proves that the update
    // saved nothing by itself; the table remains because it was created before the session.
    edit->StopEditing(false);
    EXPECT_EQ(out->RowCount(nullptr), 0);
}

}  // namespace
}  // namespace velkor::test
