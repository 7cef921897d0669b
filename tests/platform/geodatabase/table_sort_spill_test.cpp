// Sorted rows kept past the memory budget come back from the scratch file
// as the rows read, and the file goes with the rows.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/cancel_tracker.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row_data.h"
#include "platform/geodatabase/table_sort.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/open_files.h"
#include "tests/support/scoped_tmpdir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::holds_file_in;

// For labels and messages only: each wide character is cut down to one char, so text outside ASCII
// does not survive.
std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Stops the sort at its second look, noting whether the scratch file was
// open then.
class SecondLookStops final : public com::Object<ITrackCancel> {
public:
    explicit SecondLookStops(fs::path folder) : folder_(std::move(folder)) {}
    bool Continue() override
    {
        // The first look lets the sort go on; the second records the file's state and cancels.
        if (++looks_ < 2)
            return true;
        // Has to be noted at this moment, because the sort cleans up before its error reaches the
        // test.
        file_open_when_stopped_ = holds_file_in(folder_);
        return false;
    }
    void Cancel() override {}
    IProgressorPtr Progressor() const override { return nullptr; }
    void put_Progressor(IProgressor*) override {}
    bool file_open_when_stopped() const { return file_open_when_stopped_; }

private:
    fs::path folder_;
    int looks_ = 0;
    bool file_open_when_stopped_ = false;
};

// Stores five parcels that mix nulls, an empty string, text outside ASCII, a polygon with a hole
// and a row with no shape, so that a value lost on the way through the scratch file is noticed.
// The levels in row order are 3, null, 1, 3, null; the expected sort orders follow from them.
class TableSortSpill : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(GetParam(), data_.path());
        ISpatialReferenceFactoryPtr references = create_spatial_reference_environment();
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(shape_field(esriGeometryPolygon, false, references->CreateProjectedCoordinateSystem(3857)));
        fields->AddField(make_field(L"name", esriFieldTypeString, 40));
        fields->AddField(make_field(L"day", esriFieldTypeDate));
        fields->AddField(make_field(L"uid", esriFieldTypeGUID));
        fields->AddField(make_field(L"level", esriFieldTypeInteger));
        // Shapefile attribute tables have no binary column. FindField then gives a negative index
        // for bytes, and the filling loop below leaves the value out.
        if (GetParam() != Kind::Shapefile)
            fields->AddField(make_field(L"bytes", esriFieldTypeBlob));
        parcels_ = IFeatureWorkspacePtr(workspace_)
                       ->CreateFeatureClass(L"parcels", fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        const struct {
            const wchar_t* name;
            double day;  // 0: NULL
            const wchar_t* uid;
            int level;  // -1: NULL
            const char* shape;  // null: none
        } rows[] = {
            {L"Z\u00fcrich \u2013 \u6771\u4eac", 40000.75, L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", 3,
             "POLYGON ((0 0, 10 0, 10 10, 0 0))"},
            {nullptr, 0, nullptr, -1, nullptr},
            {L"b\u00e4r", 45000.5, L"{00000000-0000-0000-0000-000000000001}", 1,
             "POLYGON ((0 0, 5 0, 5 5, 0 5, 0 0), (1 1, 1 2, 2 2, 1 1))"},
            {L"", 30000, nullptr, 3, "POLYGON ((20 20, 30 20, 30 30, 20 20))"},
            {L"plain", 0, L"{00000000-0000-0000-0000-000000000002}", -1, "POLYGON ((1 1, 2 1, 2 2, 1 1))"},
        };
        const long name = parcels_->FindField(L"name");
        const long day = parcels_->FindField(L"day");
        const long uid = parcels_->FindField(L"uid");
        const long level = parcels_->FindField(L"level");
        const long bytes = parcels_->FindField(L"bytes");
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const auto& row = rows[i];
            IFeaturePtr feature = parcels_->CreateFeature();
            if (row.shape)
                feature->putref_Shape(velkor::test::from_wkt(row.shape));
            feature->put_Value(name, row.name ? VARIANT(row.name) : VARIANT::make_null());
            feature->put_Value(day, row.day ? VARIANT::make_date(row.day) : VARIANT::make_null());
            feature->put_Value(uid, row.uid ? VARIANT(row.uid) : VARIANT::make_null());
            feature->put_Value(level, row.level < 0 ? VARIANT::make_null() : VARIANT(row.level));
            if (bytes >= 0)
                feature->put_Value(bytes, i == 1 ? VARIANT::make_null()
                                                 : VARIANT(std::vector<std::uint8_t>{static_cast<std::uint8_t>(i), 0,
                                                                                     255}));
            feature->Store();
        }
    }

    // The sorted rows with every value, shape and table of the row as read
    // again by its id; returns their ids in order.
    std::vector<long long> rows_as_stored(ICursor* cursor)
    {
        // The sort hands out a plain cursor, but over a feature class it must also serve as a
        // feature cursor.
        IFeatureCursorPtr features = cursor;
        EXPECT_TRUE(features);
        std::vector<long long> ids;
        IFieldsPtr fields = parcels_->Fields();
        for (IFeaturePtr row = features->NextFeature(); row; row = features->NextFeature()) {
            ids.push_back(row->OID());
            IFeaturePtr stored = parcels_->GetFeature(row->OID());
            // Both sides are brought to the same interface before comparing, so this asks whether
            // they are one table object.
            EXPECT_TRUE(ITablePtr(row->Table()) == ITablePtr(parcels_)) << row->OID();
            for (long i = 0; i < fields->FieldCount(); ++i) {
                // Geometry is compared further down, by its text and spatial reference.
                if (fields->Field(i)->Type() == esriFieldTypeGeometry)
                    continue;
                const VARIANT value = row->Value(i);
                const VARIANT expected = stored->Value(i);
                // The type is checked apart from the value, so a mix-up such as empty for null is
                // reported as such.
                EXPECT_EQ(value.vt(), expected.vt()) << row->OID() << " " << narrow(fields->Field(i)->Name());
                EXPECT_TRUE(value == expected) << row->OID() << " " << narrow(fields->Field(i)->Name());
            }
            // The features behind them too, spatial reference included.
            const OGRFeature& feature = row_data_of(row)->feature();
            const OGRFeature& stored_feature = row_data_of(stored)->feature();
            // OGR's Equal looks at fields and coordinates but not at the geometry's spatial
            // reference, which is why that is compared separately below.
            EXPECT_TRUE(feature.Equal(&stored_feature)) << row->OID();
            const OGRGeometry* geometry = feature.GetGeometryRef();
            const OGRGeometry* stored_geometry = stored_feature.GetGeometryRef();
            if (geometry && stored_geometry) {
                const OGRSpatialReference* reference = geometry->getSpatialReference();
                const OGRSpatialReference* stored_reference = stored_geometry->getSpatialReference();
                EXPECT_TRUE(reference && stored_reference && reference->IsSame(stored_reference)) << row->OID();
            }
            IGeometryPtr shape = row->Shape();
            IGeometryPtr stored_shape = stored->Shape();
            EXPECT_EQ(shape == nullptr, stored_shape == nullptr) << row->OID();
            // The line above already reported a shape present on one side only, so skipping here
            // hides no difference.
            if (!shape || !stored_shape)
                continue;
            EXPECT_EQ(shape->IsEmpty(), stored_shape->IsEmpty()) << row->OID();
            if (!stored_shape->IsEmpty()) {
                EXPECT_EQ(velkor::test::to_wkt(shape), velkor::test::to_wkt(stored_shape)) << row->OID();
            }
            ISpatialReferencePtr reference = shape->SpatialReference();
            // Asked of empty shapes too: they must keep their system as well.
            EXPECT_TRUE(reference && reference->FactoryCode() == 3857) << row->OID();
        }
        return ids;
    }

    // Data and scratch folders are kept apart, so whatever turns up in the scratch folder comes
    // from the sort and not from the workspace.
    velkor::test::TempDir data_;
    velkor::test::TempDir scratch_;
    IWorkspacePtr workspace_;
    IFeatureClassPtr parcels_;
};

TEST_P(TableSortSpill, RowsPastTheBudgetComeBackAsReadInSortedOrderAndTheirFileGoesWithThem)
{
    velkor::test::ScopedTmpdir tmpdir(scratch_.path());
    const struct {
        const wchar_t* fields;
        // Ids as counted from 1. Nulls sort first, giving rows 2 and 5, then level 1 (row 3), then
        // level 3 (rows 1 and 4, which stay in table order). Adding name breaks that last tie: the
        // empty name of row 4 goes before the name of row 1.
        std::vector<long long> order;
    } cases[] = {
        {L"level", {2, 5, 3, 1, 4}},
        {L"level, name", {2, 5, 3, 4, 1}},
    };
    for (const auto& c : cases) {
        // The default budget holds these few rows in memory, while a budget of 1 forces them into
        // the scratch file. Both must give the same result.
        for (const std::size_t budget : {HeldRows::default_budget, std::size_t{1}}) {
            const std::string label = narrow(c.fields) + " budget " + std::to_string(budget);
            ITableSortPtr sort = new_table_sort(budget);
            sort->put_Fields(c.fields);
            sort->putref_Table(ITablePtr(parcels_));
            sort->Sort(nullptr);
            ICursorPtr rows = sort->Rows();
            EXPECT_EQ(holds_file_in(scratch_.path()), budget == 1) << label;
            std::vector<long long> expected = c.order;
            // Shapefile ids count from 0, so {2, 5, 3, 1, 4} becomes {1, 4, 2, 0, 3}.
            if (GetParam() == Kind::Shapefile)
                for (long long& id : expected)
                    --id;
            EXPECT_EQ(sort->IDs(), expected) << label;
            // Released before the rows are read, so the cursor alone has to keep the scratch file
            // alive.
            sort = nullptr;
            EXPECT_EQ(rows_as_stored(rows), expected) << label;
            rows = nullptr;
            // Both checks are needed: a file already unlinked can still be held open, and a closed
            // one can still lie in the folder.
            EXPECT_FALSE(holds_file_in(scratch_.path())) << label;
            EXPECT_TRUE(fs::is_empty(scratch_.path())) << label;
        }
    }
}

TEST_P(TableSortSpill, ACancelledSortLeavesNoScratchFile)
{
    IFeatureCursorPtr insert = parcels_->Insert(true);
    IFeatureBufferPtr buffer = parcels_->CreateFeatureBuffer();
    buffer->putref_Shape(velkor::test::from_wkt("POLYGON ((0 0, 1 0, 1 1, 0 0))"));
    // Adds enough rows for the sort to consult the tracker a second time. If it never did, the
    // sort would finish and the test would fail at "sorted".
    for (int i = 0; i < 1100; ++i)
        insert->InsertFeature(buffer);
    // Pending inserts must reach the table before the sort reads it.
    insert->Flush();

    velkor::test::ScopedTmpdir tmpdir(scratch_.path());
    ITableSortPtr sort = new_table_sort(1);
    sort->put_Fields(L"level");
    sort->putref_Table(ITablePtr(parcels_));
    auto stops = com::make<SecondLookStops>(scratch_.path());
    try {
        sort->Sort(stops.get());
        ADD_FAILURE() << "sorted";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_ABORT);
    }
    // Shows that there was a file to clean up. Without this, the two checks below would also pass
    // for a sort that never wrote one.
    EXPECT_TRUE(stops->file_open_when_stopped());
    EXPECT_FALSE(holds_file_in(scratch_.path()));
    EXPECT_TRUE(fs::is_empty(scratch_.path()));
}

// On a GeoPackage only: its rows are in the file before the sort, so the
// limit meets the scratch file alone, where other formats may still hold
// rows to write.
class TableSortFullScratch : public TableSortSpill {};

TEST_P(TableSortFullScratch, AScratchFileThatCannotGrowFailsTheSortWithItsReason)
{
    velkor::test::ScopedTmpdir tmpdir(scratch_.path());
    ITableSortPtr sort = new_table_sort(1);
    sort->put_Fields(L"level");
    sort->putref_Table(ITablePtr(parcels_));
    {
        // With a limit of zero bytes the first write to a file fails. The block lifts the limit
        // again before the remaining checks run.
        const velkor::test::ScopedFileSizeLimit full(0);
        try {
            sort->Sort(nullptr);
            ADD_FAILURE() << "sorted";
        } catch (const _com_error& error) {
            const std::wstring text = error.Description();
            // "File too large" is the system's own text for the error, so the cause must be passed
            // on, together with the scratch folder's path.
            EXPECT_NE(text.find(L"could not be written: File too large"), std::wstring::npos) << narrow(text);
            EXPECT_NE(text.find(scratch_.path().wstring()), std::wstring::npos) << narrow(text);
        }
    }
    EXPECT_FALSE(holds_file_in(scratch_.path()));
    EXPECT_TRUE(fs::is_empty(scratch_.path()));
}

INSTANTIATE_TEST_SUITE_P(All, TableSortSpill, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });
// A separate suite because a suite's tests run for all of its formats. The derived fixture reuses
// the setup but does not inherit the tests of TableSortSpill, so those are not run twice.
INSTANTIATE_TEST_SUITE_P(All, TableSortFullScratch, ::testing::Values(Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

}  // namespace
}  // namespace gdb::test
