// The data-source list that detail bands choose from: the map's tables first,
// then the fixed kinds bound to the reported features.
#include <gtest/gtest.h>

#include <stdexcept>

#include "report/arc_data_source_manager.h"
#include "report/lx_script_host.h"
#include "tests/report/report_fixture.h"

namespace report_test {
namespace {

// Opens a report over handed-in features and questions its data-source list through the one
// interface that its groups share. The first test walks the groups by index against a table of
// expected answers; the second stays on group 0 and probes hidden fields, bad indexes and
// clearing. Both hand the features in before opening the report and take the manager from the
// opened report.
class DatasetManagersTest : public ReportFixture {
protected:
    // Runs after each test body and before the base fixture is torn down, so the script host
    // closes while the fixture's own members still exist.
    ~DatasetManagersTest() override { CLxScriptHost::Close(); }
};

TEST_F(DatasetManagersTest, TheListAnswersForEachGroup)
{
    hand_in({0});
    CArcDataSourceManager& manager = *open(data_folder() / "feature_list.xml").DataSourceManager();
    // A row's position is the group index it is checked against, so reordering rows changes what
    // is tested.
    const struct {
        std::wstring group;
        long datasets;
        std::wstring first_dataset;
        bool editable;
        std::wstring add_caption;
        int image, kind;
        long columns;  // of the first data set
        std::wstring first_column, first_caption, last_column, last_caption;
    } groups[] = {
        // the map's layers from the top: the road first, a line with a length field
        {L"Map Data", 3, L"roads", true, L"Add Dataset", 0, 5, 6, L"OBJECTID", L"OBJECTID", L"Shape_Length",
         L"Shape_Length"},
        {L"Selected Feature", 1, L"Selected Feature", false, L"", 11, 4, 13, L"PTCOUNT", L"Point Count", L"CRDSYSTEM",
         L"Coordinate systems"},
        {L"Fields in the Feature", 1, L"Fields in the Feature", false, L"", 6, 1, 2, L"FIELD_NAME", L"Field Name",
         L"FIELD_VALUE", L"Field Value"},
        {L"Geometry in the Feature", 1, L"Geometry in the Feature", false, L"", 8, 3, 8, L"PTCOUNT", L"Point Count",
         L"MAXY", L"Maximum Y"},
        {L"Point in the Geometry", 1, L"Point in the Geometry", false, L"", 12, 2, 5, L"N", L"Point Nunber", L"M",
         L"M value"},
    };
    // Stops the test on a wrong count, because the loop would otherwise ask for a group past the
    // end, which throws.
    ASSERT_EQ(manager.DatasetManagerCount(), 5);
    for (long i = 0; i < 5; ++i) {
        const auto& expected = groups[i];
        IDatasetManager& group = manager.DatasetManagerAt(i);
        EXPECT_EQ(group.GroupName(), expected.group);
        EXPECT_EQ(group.DatasetCount(), expected.datasets) << i;
        EXPECT_EQ(group.DatasetName(0), expected.first_dataset) << i;
        EXPECT_EQ(group.Editable(), expected.editable) << i;
        EXPECT_EQ(group.AddCaption(), expected.add_caption) << i;
        EXPECT_EQ(group.ImageIndex(), expected.image) << i;
        EXPECT_EQ(group.Kind(), expected.kind) << i;
        // The group's own count gives the last index: with 6 columns the last is 5, and asking for
        // 6 must answer an empty name.
        const long columns = group.ColumnCount(0);
        EXPECT_EQ(columns, expected.columns) << i;
        EXPECT_EQ(group.ColumnName(0, 0), expected.first_column) << i;
        EXPECT_EQ(group.ColumnCaption(0, 0), expected.first_caption) << i;
        EXPECT_EQ(group.ColumnName(0, columns - 1), expected.last_column) << i;
        EXPECT_EQ(group.ColumnCaption(0, columns - 1), expected.last_caption) << i;
        EXPECT_EQ(group.ColumnName(0, columns), L"") << i;
    }
    // The fixed kinds add nothing and keep their one data set when cleared.
    IDatasetManager& points = manager.DatasetManagerAt(4);
    EXPECT_EQ(points.AddDataset(nullptr), -1);
    points.Clear();
    EXPECT_EQ(points.DatasetCount(), 1);
    // Groups have indexes 0 to 4, so 5 is the first one past the end. A bad group index throws,
    // whereas a bad column index inside a group only answers empty.
    EXPECT_THROW(manager.DatasetManagerAt(5), std::out_of_range);
    EXPECT_THROW(manager.DatasetManagerAt(-1), std::out_of_range);
}

TEST_F(DatasetManagersTest, TablesOfferTheirFieldsButNotShapesOrBadIndexes)
{
    hand_in({0});
    IDatasetManager& tables = open(data_folder() / "feature_list.xml").DataSourceManager()->DatasetManagerAt(0);
    // A name alone does not mean a column is offered: SHAPE at 0,1 keeps its name but is refused.
    // Data set 7 lies past the three tables.
    const struct {
        long dataset, column;
        std::wstring name;
        bool offered;
    } cases[] = {
        {0, 0, L"OBJECTID", true}, {0, 1, L"SHAPE", false}, {1, 2, L"NAME", true},
        {0, 99, L"", false},       {7, 0, L"", false},      {-1, 0, L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tables.ColumnName(c.dataset, c.column), c.name) << c.dataset << "," << c.column;
        EXPECT_EQ(tables.ColumnOffered(c.dataset, c.column), c.offered) << c.dataset << "," << c.column;
    }
    EXPECT_EQ(tables.ColumnCount(7), 0);
    EXPECT_EQ(tables.DatasetName(7), L"");
    // Comes last because it removes the tables that the checks above read; the fixed kinds, by
    // contrast, survive clearing.
    tables.Clear();
    EXPECT_EQ(tables.DatasetCount(), 0);
}

}  // namespace
}  // namespace report_test
