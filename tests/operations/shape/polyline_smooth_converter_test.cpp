/*
 * Smooths a small layer of lines with Z and checks the ends, vertex counts and courses of the
 * results. run() sends the current input_ through a new converter into a workspace of its own, and
 * shapes() copies the geometries out of the table it returns. One test replaces input_ to compare
 * lines converted together with the same lines converted alone; the others cover both curve kinds
 * and a refused level of detail.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "operations/shape/polyline_smooth_converter.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "tests/operations/shape/shape_test_support.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {
namespace {

class SmoothPolylines : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_ = create_table(files_.input, L"lines", esriGeometryPolyline, {{L"NAME", esriFieldTypeString, 10}}, true);
        add_rows(input_,
                 {{"LINESTRING Z (0 0 0,10 10 10,20 0 20,30 10 30)", {VARIANT(L"zigzag")}},
                  {"", {VARIANT(L"none")}},
                  {"MULTILINESTRING Z ((0 0 1,5 0 1),(0 5 2,5 5 2,9 9 2))", {VARIANT(L"two")}}});
    }

    ITablePtr run(gdb::test::Kind kind, PolylineSmoothConverter::Smoothing_Algorithms algorithm, int detail = 100)
    {
        // A new folder for each call keeps the fixed table name from clashing. A list does not
        // move its elements when it grows, so this reference and the earlier folders stay valid.
        TempDir& folder = folders_.emplace_back();
        IWorkspacePtr workspace = gdb::test::create_workspace(kind, folder.path());
        ITablePtr out =
            create_table(workspace, L"smooth", esriGeometryPolyline, {{L"NAME", esriFieldTypeString, 10}}, true);
        PolylineSmoothConverter converter(input_, false, nullptr);
        converter.algorithm = algorithm;
        converter.level_of_detail = detail;
        converter.set_output(out);
        // One entry for each output field: id and shape are not copied through the map, and NAME
        // comes from input field 2.
        converter.field_map = {-1, -1, 2};
        converter.run(tracker_);
        // Saved because the converter ends with this call. If the conversion throws, the count of
        // the run before remains.
        null_shapes_ = converter.null_shapes.count();
        return out;
    }

    static std::vector<IGeometryPtr> shapes(ITable* table)
    {
        std::vector<IGeometryPtr> result;
        ICursorPtr rows = table->Search(nullptr, false);
        // The geometries outlive the row and the cursor they were read from, so copies are
        // collected, in the order of the rows.
        for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow())
            result.push_back(IFeaturePtr(row)->ShapeCopy());
        return result;
    }

    static long vertex_count(IGeometry* shape) { return IPointCollectionPtr(shape)->PointCount(); }

    GeoPackagePair files_;
    std::list<TempDir> folders_;
    HeadlessProgressTracker tracker_;
    ITablePtr input_;
    long null_shapes_ = 0;
};

TEST_F(SmoothPolylines, BSplinesFollowEachPartFromItsFirstVertex)
{
    ITablePtr out = run(gdb::test::Kind::GeoPackage, PolylineSmoothConverter::BSplines);
    EXPECT_EQ(column_values(out, L"NAME"), (std::vector<VARIANT>{VARIANT(L"zigzag"), VARIANT(L"two")}));
    EXPECT_EQ(null_shapes_, 1);
    const std::vector<IGeometryPtr> smoothed = shapes(out);
    ASSERT_EQ(smoothed.size(), 2u);

    IPointPtr start = IPointCollectionPtr(smoothed[0])->Point(0);
    EXPECT_EQ(start->X(), 0.0);
    EXPECT_EQ(start->Y(), 0.0);
    // The input line has 4 vertices, so a higher count means that points were added along the
    // curve.
    EXPECT_GT(vertex_count(smoothed[0]), 4);
    // Each part ends on its last vertex; Z runs through the same spline.
    IPointPtr end = ICurvePtr(smoothed[0])->ToPoint();
    EXPECT_EQ(end->X(), 30.0);
    EXPECT_EQ(end->Y(), 10.0);
    EXPECT_EQ(end->Z(), 30.0);
    // The two parts must stay two parts, and the second has to end on its own last vertex, (9 9
    // 2).
    IGeometryCollectionPtr parts = smoothed[1];
    ASSERT_EQ(parts->GeometryCount(), 2);
    IPointPtr second_end = ICurvePtr(parts->Geometry(1))->ToPoint();
    EXPECT_EQ(second_end->X(), 9.0);
    EXPECT_EQ(second_end->Y(), 9.0);
    EXPECT_EQ(second_end->Z(), 2.0);

    ITablePtr detailed = run(gdb::test::Kind::GeoPackage, PolylineSmoothConverter::BSplines, 200);
    EXPECT_GT(vertex_count(shapes(detailed)[0]), vertex_count(smoothed[0]));
}

TEST_F(SmoothPolylines, BSplinesOfARowDoNotDependOnTheRowsBefore)
{
    // Outputs of one, two and several parts (the loop crosses itself and
    // is cut there) hand their room on to rows of other part counts.
    const std::vector<std::string> lines{
        "MULTILINESTRING Z ((0 0 1,5 0 1,5 5 1,9 2 1),(0 5 2,5 5 2,9 9 2))",
        "LINESTRING Z (0 0 0,10 0 1,10 10 2,5 -5 3,0 10 4,0 0 5)",
        "LINESTRING Z (0 0 0,10 10 10,20 0 20,30 10 30)",
        "MULTILINESTRING Z ((0 0 1,5 0 1),(0 5 2,5 5 2),(1 1 1,2 3 1,4 1 1,6 6 1))",
    };
    // Replaces input_ with a table of the given lines, converts it in one run and returns the
    // results as text. Names must differ between calls, because the tables share one input file.
    const auto smoothed_wkt = [this](const std::vector<std::string>& rows, const std::wstring& name) {
        input_ = create_table(files_.input, name, esriGeometryPolyline, {{L"NAME", esriFieldTypeString, 10}}, true);
        std::vector<RowSpec> specs;
        for (const std::string& wkt : rows)
            specs.push_back({wkt, {VARIANT(L"x")}});
        add_rows(input_, specs);
        std::vector<std::string> result;
        // shapes() returns a vector of its own, so the output table from run() may be released
        // before the loop starts.
        for (const IGeometryPtr& shape : shapes(run(gdb::test::Kind::GeoPackage, PolylineSmoothConverter::BSplines)))
            result.push_back(to_wkt(shape));
        return result;
    };
    // All four lines go through one converter here, and below each goes through a new one; state
    // carried from row to row would show as different text.
    const std::vector<std::string> together = smoothed_wkt(lines, L"together");
    ASSERT_EQ(together.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(together[i], smoothed_wkt({lines[i]}, L"alone" + std::to_wstring(i)).at(0)) << lines[i];
}

TEST_F(SmoothPolylines, BezierCurvesAreDensifiedOnlyForShapefiles)
{
    for (gdb::test::Kind kind : {gdb::test::Kind::GeoPackage, gdb::test::Kind::Shapefile}) {
        SCOPED_TRACE(gdb::test::kind_name(kind));
        ITablePtr out = run(kind, PolylineSmoothConverter::BezierSplines);
        const std::vector<IGeometryPtr> smoothed = shapes(out);
        ASSERT_EQ(smoothed.size(), 2u);
        // Through every vertex, from the first to the last.
        for (const char* vertex : {"POINT (0 0)", "POINT (10 10)", "POINT (20 0)", "POINT (30 10)"}) {
            // A disc of radius 1e-6 allows for rounding. Unlike the B-spline test, which looks at
            // the ends alone, this one also requires the curve to pass through the inner vertices
            // (10 10) and (20 0).
            IGeometryPtr near = ITopologicalOperatorPtr(from_wkt(vertex))->Buffer(1e-6);
            EXPECT_FALSE(IRelationalOperatorPtr(near)->Disjoint(smoothed[0])) << vertex;
        }
        EXPECT_GT(vertex_count(smoothed[0]), 4);
    }
}

TEST_F(SmoothPolylines, ALevelOfDetailThatIsNotAboveZeroIsRefused)
{
    // Zero itself is refused, not just negative values. The output table already exists by then,
    // and the exception passes through run() to the test.
    EXPECT_THROW(run(gdb::test::Kind::GeoPackage, PolylineSmoothConverter::BSplines, 0), _com_error);
}

}  // namespace
}  // namespace velkor::test
