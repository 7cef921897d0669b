/*
 * Sorts rows that are kept in memory and hands them back through a cursor, with the platform's own
 * table sort as the yardstick for their order. The fixture makes a small point table with repeated
 * and NULL keys, and sorted() reads it through a fresh cursor with the sort fields, the further
 * fields to keep and a tracker. The tests follow the returned cursor row by row against the stored
 * rows, try the writes that kept rows refuse, and stop the sort with a bad field name or a cancel.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/table/sort_kept_rows.h"
#include "platform/com/cancel_tracker.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table_sort.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

// A headless tracker whose cancel tracker has already been told to stop.
class StoppedSortTracker final : public ProgressTracker {
public:
    std::unique_ptr<Progressor> create_progressor() override { return texts.create_progressor(); }
    std::unique_ptr<MultiProgressor> create_multi_progressor() override { return texts.create_multi_progressor(); }
    // Cancels the tracker before handing it out, so whoever asks finds it stopped from the start.
    // The progressors still come from texts, which is never cancelled itself.
    ITrackCancelPtr track_cancel(const std::wstring&, int, int) override
    {
        ITrackCancelPtr cancel = com::make<CancelTracker>();
        cancel->Cancel();
        return cancel;
    }
    HeadlessProgressTracker texts;
};

class SortKeptRowsTest : public ::testing::Test {
protected:
    // Points with a text key S, a whole number N and a real V; keys repeat,
    // differ only in case or are NULL, so that ties and NULLs are sorted.
    ITablePtr points()
    {
        const VARIANT null = VARIANT::make_null();
        return make_table(data.workspace, L"points", esriGeometryPoint,
                          {{L"S", esriFieldTypeString, 10}, {L"N", esriFieldTypeInteger}, {L"V", esriFieldTypeDouble}},
                          {{"POINT (0 0)", {VARIANT(L"b"), VARIANT(2), VARIANT(0.5)}},
                           {"POINT (1 0)", {VARIANT(L"B"), VARIANT(1), null}},
                           {"POINT (2 0)", {null, VARIANT(2), VARIANT(1.5)}},
                           {"", {VARIANT(L"a"), null, VARIANT(2.5)}},
                           {"POINT (4 0)", {VARIANT(L"b"), VARIANT(1), VARIANT(3.5)}},
                           {"POINT (5 0)", {VARIANT(L"a"), VARIANT(2), VARIANT(4.5)}},
                           {"POINT (6 0)", {null, null, VARIANT(5.5)}}});
    }

    // Object ids in the order of the table sort, the reference that the kept rows are held
    // against.
    std::vector<long long> table_sort_ids(ITable* table, const std::wstring& fields)
    {
        ITableSortPtr sort = gdb::new_table_sort();
        sort->put_Fields(fields);
        sort->putref_Table(table);
        sort->Sort(nullptr);
        return sort->IDs();
    }

    // The search cursor is made anew on each call, so one table can be sorted several times. The
    // last argument, 7, equals the number of rows points() makes.
    ICursorPtr sorted(ITable* table, const std::wstring& fields, const std::vector<long>& more_fields,
                      ProgressTracker& run_tracker)
    {
        return sort_kept_rows(table, table->Search(nullptr, false), fields, more_fields, true, run_tracker, 7);
    }

    Workspace data;
    HeadlessProgressTracker tracker;
};

TEST_F(SortKeptRowsTest, OrderAndKeptValuesAreThoseOfTheTableSort)
{
    ITablePtr table = points();
    const long s = table->FindField(L"S");
    const long v = table->FindField(L"V");
    // The lists come with and without a space after the comma, so both spellings must be
    // understood.
    for (const std::wstring fields : {L"S, N", L"N", L"V", L"N,S"}) {
        // V and S are asked for as further fields even when they are sort fields already, as S is
        // in the first list; naming a field twice must do no harm.
        ICursorPtr cursor = sorted(table, fields, {v, s}, tracker);
        std::vector<long long> ids;
        for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
            ids.push_back(row->OID());
            // Fetched from the table by object id, so the kept values are compared with the stored
            // ones whatever the order.
            IRowPtr stored = table->GetRow(row->OID());
            EXPECT_EQ(row->Value(s), stored->Value(s));
            EXPECT_EQ(row->Value(v), stored->Value(v));
            // N is not among the further fields, so it can be read only when it is a sort field;
            // with V alone as the key, reading it would throw.
            if (fields.find(L'N') != std::wstring::npos) {
                EXPECT_EQ(row->Value(table->FindField(L"N")), stored->Value(table->FindField(L"N")));
            }
            const IGeometryPtr shape = IFeaturePtr(row)->Shape();
            const IGeometryPtr stored_shape = IFeaturePtr(stored)->Shape();
            // Row 4 has no shape, so both sides may be null, but only together.
            ASSERT_EQ(shape == nullptr, stored_shape == nullptr);
            if (shape) {
                EXPECT_EQ(to_wkt(shape), to_wkt(stored_shape));
            }
        }
        EXPECT_EQ(ids, table_sort_ids(table, fields)) << std::string(fields.begin(), fields.end());
    }
}

TEST_F(SortKeptRowsTest, KeptRowsAreReadOnlyAndHoldOnlyTheFieldsAsked)
{
    ITablePtr table = points();
    // With no further fields, N is the only attribute whose value is asked for.
    ICursorPtr cursor = sorted(table, L"N", {}, tracker);
    EXPECT_TRUE(IFeatureCursorPtr(cursor));
    // The cursor still reports all the table's fields, so indexes found on the table fit its rows
    // although most values are not kept.
    EXPECT_EQ(cursor->Fields()->FieldCount(), table->Fields()->FieldCount());
    IRowPtr row = cursor->NextRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Table(), table);
    // A field that was not kept throws rather than giving back a NULL, which could be taken for a
    // stored one.
    EXPECT_THROW(row->Value(table->FindField(L"S")), _com_error);
    EXPECT_THROW(row->put_Value(table->FindField(L"N"), VARIANT(3)), _com_error);
    EXPECT_THROW(row->Store(), _com_error);
    EXPECT_THROW(row->Delete(), _com_error);
    EXPECT_THROW(cursor->InsertRow(nullptr), _com_error);

    // A NULL key sorts first: the shapeless row 4, then row 7 at (6 0).
    IFeaturePtr feature = cursor->NextRow();
    ASSERT_TRUE(feature);
    EXPECT_EQ(feature->OID(), 7);
    IPointPtr copy = feature->ShapeCopy();
    ASSERT_TRUE(copy);
    // Moves the copy only: the feature must still give (6 0), so ShapeCopy() may not share its
    // object with the kept shape.
    copy->PutCoords(9, 9);
    EXPECT_TRUE(same_shape(feature->Shape(), "POINT (6 0)"));
    EXPECT_THROW(feature->putref_Shape(copy), _com_error);

    ITablePtr plain = make_table(data.workspace, L"plain", esriGeometryNull, {{L"N", esriFieldTypeInteger}},
                                 {{"", {VARIANT(2)}}, {"", {VARIANT(1)}}});
    // No cursor is passed here, and the rows of the table are still expected. The flag that is
    // true in sorted() is false for this table without shapes.
    ICursorPtr rows = sort_kept_rows(plain, nullptr, L"N", {}, false, tracker, 2);
    EXPECT_FALSE(IFeatureCursorPtr(rows));
    IRowPtr first = rows->NextRow();
    ASSERT_TRUE(first);
    EXPECT_FALSE(IFeaturePtr(first));
    // Row 2 holds N = 1 and so comes before row 1 with N = 2.
    EXPECT_EQ(first->OID(), 2);
}

TEST_F(SortKeptRowsTest, AnUnknownFieldOrACancelStopsTheSort)
{
    ITablePtr table = points();
    try {
        sorted(table, L"N, NOPE", {}, tracker);
        // FAIL() records the failure and returns without throwing, so the catch below cannot
        // swallow it.
        FAIL() << "an unknown sort field was accepted";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_INVALIDARG);
    }
    // The field list is valid this time, so the exception can come only from the stopped tracker.
    StoppedSortTracker stopped;
    EXPECT_THROW(sorted(table, L"N", {}, stopped), velkor::OperationCancelledException);
}

}  // namespace
}  // namespace velkor::test
