/*
 * Runs the Thiessen converter on small point sets and compares the polygons, attributes and source
 * ids it writes with worked-out values. Input goes in as WKT with a name, build() creates a new
 * pair of classes and runs the converter, and the tests then read the class left in output. The
 * refused, empty and cancelled runs are checked through that same class, which has to stay without
 * features.
 */
#include "operations/surface/thiessen_polygon_builder_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "core/resource_text.h"
#include "res/string_ids.h"
#include "tests/operations/surface/surface_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

using velkor::test::Column;
using velkor::test::FeatureSpec;

const std::vector<Column> output_columns{{L"NAME", esriFieldTypeString}, {L"SRC_ID", esriFieldTypeInteger}};

class ThiessenConverter : public velkor::test::SurfaceFolder {
protected:
    // Writes the cells of the points into a new class with the names and
    // source ids.
    void build(const std::vector<FeatureSpec>& points, velkor::ProgressTracker& tracker)
    {
        // Numbering the names (points1, cells1, then points2, cells2) lets one test call build()
        // several times in the same folder.
        const std::wstring suffix = std::to_wstring(++count_);
        const IFeatureClassPtr input =
            create_class(L"points" + suffix, esriGeometryPoint, {{L"NAME", esriFieldTypeString}});
        add_features(input, points);
        // Assigned before the run, so that after a throw the tests count features in the class of
        // the failed run.
        output = create_class(L"cells" + suffix, esriGeometryPolygon, output_columns);
        ThiessenPolygonBuilderConverter converter(ConverterInput(ITablePtr(input)), false, nullptr);
        converter.set_output(output);
        converter.source_id_field_name = L"SRC_ID";
        // One entry per output field, holding the input field to copy or -1. NAME sits at index 2,
        // after the object id and the shape; SRC_ID stays -1 because source_id_field_name fills
        // it.
        converter.field_map = {-1, -1, std::int32_t(input->FindField(L"NAME")), -1};
        converter.run(tracker);
    }

    IFeatureClassPtr output;
    int count_ = 0;
};

TEST_F(ThiessenConverter, OneCellPerPointWithItsAttributesAndSourceId)
{
    velkor::HeadlessProgressTracker tracker;
    build({{"POINT (0 0)", {L"sw"}},
           {"POINT (10 0)", {L"se"}},
           {"", {L"none"}},
           {"POINT (0 10)", {L"nw"}},
           {"POINT (10 10)", {L"ne"}},
           {"POINT (10 10)", {L"again"}}},
          tracker);
    const auto cells = features_of(output, output_columns);
    // Six points give five cells: the empty point is skipped, while the repeated point (10 10)
    // gets a second, identical cell.
    ASSERT_EQ(cells.size(), 5u);
    const std::vector<std::pair<const wchar_t*, const char*>> expected{
        {L"sw", "POLYGON ((0 0,0 5,5 5,5 0,0 0))"},
        {L"se", "POLYGON ((5 0,5 5,10 5,10 0,5 0))"},
        {L"nw", "POLYGON ((0 5,0 10,5 10,5 5,0 5))"},
        {L"ne", "POLYGON ((5 5,5 10,10 10,10 5,5 5))"},
        {L"again", "POLYGON ((5 5,5 10,10 10,10 5,5 5))"}};
    // The skipped empty point still used up object id 3, hence the gap.
    const std::vector<int> source_ids{1, 2, 4, 5, 6};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].values[0], VARIANT(expected[i].first));
        EXPECT_EQ(cells[i].values[1], VARIANT(source_ids[i]));
        EXPECT_TRUE(velkor::test::same_shape(velkor::test::from_wkt(cells[i].wkt), expected[i].second)) << cells[i].wkt;
    }
}

TEST_F(ThiessenConverter, PointsWithoutAnAreaAreRefusedBeforeAnythingIsWritten)
{
    // The extent of these inputs has no width, no height or neither: a single point, three points
    // on y = 2, two points on x = 1.
    const std::vector<std::vector<FeatureSpec>> inputs{
        {{"POINT (3 3)", {L"one"}}},
        {{"POINT (0 2)", {L"a"}}, {"POINT (4 2)", {L"b"}}, {"POINT (9 2)", {L"c"}}},
        {{"POINT (1 0)", {L"a"}}, {"POINT (1 5)", {L"b"}}},
    };
    for (const auto& points : inputs) {
        velkor::HeadlessProgressTracker tracker;
        try {
            build(points, tracker);
            ADD_FAILURE() << points.size() << " points were accepted";
        } catch (const velkor::exception& e) {
            EXPECT_EQ(e.message(), velkor::load_string(res::str::thiessen_without_area));
        }
        EXPECT_EQ(output->FeatureCount(nullptr), 0);
    }
}

TEST_F(ThiessenConverter, EmptyInputWritesNothingAndCancelKeepsNothing)
{
    velkor::HeadlessProgressTracker tracker;
    build({}, tracker);
    EXPECT_EQ(output->FeatureCount(nullptr), 0);

    // These points span 4 by 6, so the exception comes from cancelling and not from the area
    // check.
    velkor::test::CancelAfterStepsTracker cancelling(2);
    EXPECT_THROW(build({{"POINT (0 0)", {L"a"}}, {"POINT (4 1)", {L"b"}}, {"POINT (2 6)", {L"c"}}}, cancelling),
                 velkor::OperationCancelledException);
    EXPECT_EQ(output->FeatureCount(nullptr), 0);
}

}  // namespace
