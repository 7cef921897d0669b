/*
 * Builds small fishnets and compares the stored shapes and index texts with expected ones. The
 * fixture's builder method makes a new output class and a FishnetBuilder with default settings; a
 * test then changes what it needs, and run executes the builder and reads the class back in cursor
 * order. Builder and output are shared through the fixture, so run refers to the latest call of
 * builder. The static helpers for index values, styles and counts are tested at the end without
 * any output.
 */
#include "operations/surface/fishnet_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "core/resource_text.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "tests/operations/surface/surface_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

using velkor::test::Column;
using velkor::test::StoredFeature;

// Also the order of the values in a StoredFeature: values[0] is the row index and values[1] the
// column index.
const std::vector<Column> index_columns{{L"ROW_ID", esriFieldTypeString}, {L"COL_ID", esriFieldTypeString}};

class Fishnet : public velkor::test::SurfaceFolder {
protected:
    // A builder of rows x columns 10-unit cells from (0, 0) into a new
    // class with text index fields, both lettered unless changed.
    FishnetBuilder& builder(esriGeometryType type, long rows, long columns)
    {
        // The counter gives a new class name per call, so a test can build several nets in one
        // GeoPackage. The previous builder is destroyed below, and references to it must not be
        // used after that.
        output_ = create_class(L"net" + std::to_wstring(++count_), type, index_columns);
        builder_ = std::make_unique<FishnetBuilder>();
        builder_->set_output(output_);
        builder_->extent = create_geometry(esriGeometryEnvelope);
        // Only the lower-left corner shows in the results: with 10-unit cells a 2 x 3 net covers
        // 30 x 20 units, far beyond this 1 x 1 envelope.
        builder_->extent->PutCoords(0, 0, 1, 1);
        builder_->rows = rows;
        builder_->columns = columns;
        builder_->cell_width = builder_->cell_height = 10;
        builder_->row_index_field = output_->FindField(L"ROW_ID");
        builder_->column_index_field = output_->FindField(L"COL_ID");
        builder_->row_index_style = builder_->column_index_style = FishnetBuilder::Letters;
        return *builder_;
    }
    std::vector<StoredFeature> run()
    {
        velkor::HeadlessProgressTracker tracker;
        builder_->run(tracker);
        return features_of(output_, index_columns);
    }

    IFeatureClassPtr output_;
    std::unique_ptr<FishnetBuilder> builder_;
    int count_ = 0;
};

TEST_F(Fishnet, CellsRunRowByRowFromTheBottomLeft)
{
    builder(esriGeometryPolygon, 2, 3);
    const auto cells = run();
    ASSERT_EQ(cells.size(), 6u);
    const char* expected[] = {"POLYGON ((0 0,0 10,10 10,10 0,0 0))",       "POLYGON ((10 0,10 10,20 10,20 0,10 0))",
                              "POLYGON ((20 0,20 10,30 10,30 0,20 0))",    "POLYGON ((0 10,0 20,10 20,10 10,0 10))",
                              "POLYGON ((10 10,10 20,20 20,20 10,10 10))", "POLYGON ((20 10,20 20,30 20,30 10,20 10))"};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(velkor::test::same_shape(velkor::test::from_wkt(cells[i].wkt), expected[i])) << cells[i].wkt;
        // Three columns per row: cells 0 to 2 are row A and 3 to 5 row B, while i % 3 gives the
        // column letter. Cell 5 is therefore B, C.
        EXPECT_EQ(cells[i].values[0], VARIANT(i < 3 ? L"A" : L"B"));
        EXPECT_EQ(cells[i].values[1], VARIANT(std::wstring(1, wchar_t(L'A' + i % 3))));
    }
}

TEST_F(Fishnet, InvertedIndexesCountFromTheOtherSide)
{
    FishnetBuilder& net = builder(esriGeometryPolygon, 2, 4);
    // An inverted index is count - 1 - index. The bottom row of two becomes 1 and the leftmost
    // column of four becomes 3, which the style counting from one shows as 4.
    net.invert_rows = net.invert_columns = true;
    net.row_index_style = FishnetBuilder::NumbersFromZero;
    net.column_index_style = FishnetBuilder::NumbersFromOne;
    const auto cells = run();
    ASSERT_EQ(cells.size(), 8u);
    // Text fields take the numbers as text.
    EXPECT_EQ(cells[0].values[0], VARIANT(L"1"));  // bottom row
    EXPECT_EQ(cells[4].values[0], VARIANT(L"0"));
    EXPECT_EQ(cells[0].values[1], VARIANT(L"4"));  // leftmost column
    EXPECT_EQ(cells[3].values[1], VARIANT(L"1"));
}

TEST_F(Fishnet, LinesAreNumberedAsColumnsAndRows)
{
    builder(esriGeometryPolyline, 2, 3);
    const auto lines = run();
    // A net of 2 x 3 cells has 3 + 1 vertical lines, stored first, and then 2 + 1 horizontal ones.
    ASSERT_EQ(lines.size(), 7u);
    // Lines have a vertex at every crossing, not just at their two ends.
    EXPECT_TRUE(velkor::test::same_shape(velkor::test::from_wkt(lines[0].wkt), "LINESTRING (0 0,0 10,0 20)"));
    EXPECT_TRUE(velkor::test::same_shape(velkor::test::from_wkt(lines[3].wkt), "LINESTRING (30 0,30 10,30 20)"));
    EXPECT_TRUE(velkor::test::same_shape(velkor::test::from_wkt(lines[6].wkt), "LINESTRING (0 20,10 20,20 20,30 20)"));
    EXPECT_EQ(lines[3].values[0].vt(), VT_NULL);
    EXPECT_EQ(lines[3].values[1], VARIANT(L"D"));
    EXPECT_EQ(lines[6].values[0], VARIANT(L"C"));
    EXPECT_EQ(lines[6].values[1].vt(), VT_NULL);
}

TEST_F(Fishnet, OverlayKeepsTheCellsThatMeetItsFeatures)
{
    const IFeatureClassPtr overlay = create_class(L"overlay", esriGeometryPolygon, {});
    // The first square lies inside the bottom-left cell, the second inside the top-right one (x 20
    // to 30, y 10 to 20), so cells A, A and B, C remain.
    add_features(overlay,
                 {{"POLYGON ((1 1, 1 4, 4 4, 4 1, 1 1))", {}}, {"POLYGON ((25 15, 25 18, 28 18, 28 15, 25 15))", {}}});
    FishnetBuilder& net = builder(esriGeometryPolygon, 2, 3);
    net.overlay = ConverterInput(ITablePtr(overlay));
    auto cells = run();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].values, (std::vector<VARIANT>{L"A", L"A"}));
    EXPECT_EQ(cells[1].values, (std::vector<VARIANT>{L"B", L"C"}));

    // Only the selected overlay features count; an empty selection keeps
    // no cell at all.
    const ISelectionSetPtr selection =
        overlay->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    // This call makes a new builder, so the overlay and the selection flag have to be set again
    // for each run.
    builder(esriGeometryPolygon, 2, 3).overlay = ConverterInput(ITablePtr(overlay), selection, L"");
    builder_->use_selected_overlay_features = true;
    EXPECT_TRUE(run().empty());
    // Object id 2 is the second overlay square, so only cell B, C is left.
    selection->Add(2);
    builder(esriGeometryPolygon, 2, 3).overlay = ConverterInput(ITablePtr(overlay), selection, L"");
    builder_->use_selected_overlay_features = true;
    cells = run();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].values, (std::vector<VARIANT>{L"B", L"C"}));
}

TEST_F(Fishnet, OtherOutputsAndCancelsWriteNothing)
{
    builder(esriGeometryPoint, 2, 3);
    velkor::HeadlessProgressTracker tracker;
    // Caught by hand rather than with EXPECT_THROW, because the message is checked as well.
    try {
        builder_->run(tracker);
        ADD_FAILURE() << "a point output was accepted";
    } catch (const velkor::exception& e) {
        EXPECT_EQ(e.message(), L"Unsupported geometry type");
    }

    builder(esriGeometryPolygon, 2, 3);
    // The net has six cells, and the cancel comes after four progress updates. The class must
    // still be empty, so a partly built net leaves no features behind.
    velkor::test::CancelAfterStepsTracker cancelling(4);
    EXPECT_THROW(builder_->run(cancelling), velkor::OperationCancelledException);
    EXPECT_EQ(output_->FeatureCount(nullptr), 0);
}

struct IndexCase {
    long index;
    FishnetBuilder::IndexStyle style;
    VARIANT expected;
};

TEST(FishnetIndexValue, NumbersAndLetters)
{
    // Letters work as base-26 digits with A as zero, so Z is followed by BA and not by AA: 26 = 1
    // * 26 + 0 and 676 = 1 * 26 * 26. A negative index gives an empty text with letters but stays
    // a number with number styles, and an unknown style gives an empty VARIANT.
    const std::vector<IndexCase> cases{
        {0, FishnetBuilder::NumbersFromZero, VARIANT(0)},   {7, FishnetBuilder::NumbersFromOne, VARIANT(8)},
        {-1, FishnetBuilder::NumbersFromZero, VARIANT(-1)}, {0, FishnetBuilder::Letters, VARIANT(L"A")},
        {25, FishnetBuilder::Letters, VARIANT(L"Z")},       {26, FishnetBuilder::Letters, VARIANT(L"BA")},
        {27, FishnetBuilder::Letters, VARIANT(L"BB")},      {676, FishnetBuilder::Letters, VARIANT(L"BAA")},
        {-1, FishnetBuilder::Letters, VARIANT(L"")},        {3, FishnetBuilder::IndexStyle(4), VARIANT()},
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(FishnetBuilder::index_value(c.index, c.style), c.expected) << c.index << " style " << c.style;

    // Runs across the step from one letter to two, indexes 25 to 27, where a wrong carry would
    // show.
    std::wstring columns;
    for (long i = 0; i < 28; ++i)
        columns += FishnetBuilder::index_value(i, FishnetBuilder::Letters).bstrVal() + L" ";
    EXPECT_EQ(columns, L"A B C D E F G H I J K L M N O P Q R S T U V W X Y Z BA BB ");
}

TEST(FishnetSettings, StylesAndCountsAreMappedIntoRange)
{
    // 2 and 3 have styles of their own; other numbers, such as 0 and 7, fall back to counting from
    // zero.
    EXPECT_EQ(FishnetBuilder::index_style_of(2), FishnetBuilder::Letters);
    EXPECT_EQ(FishnetBuilder::index_style_of(3), FishnetBuilder::NumbersFromOne);
    EXPECT_EQ(FishnetBuilder::index_style_of(0), FishnetBuilder::NumbersFromZero);
    EXPECT_EQ(FishnetBuilder::index_style_of(7), FishnetBuilder::NumbersFromZero);
    // Counts are limited to the range 1 to 10000, so 0 becomes 1 and 20000 becomes 10000.
    EXPECT_EQ(clamp_fishnet_count(0), 1);
    EXPECT_EQ(clamp_fishnet_count(250), 250);
    EXPECT_EQ(clamp_fishnet_count(20000), 10000);
}

}  // namespace
