/*
 * Drives whole converter runs and checks which rows the output holds after success, cancel,
 * failure or a missing output. RecordingConverter hands its Record to the Writer it creates for a
 * run, which notes each row, inserts it and counts finish, so a test can inspect the calls after
 * run has returned or thrown. ConverterRun keeps the input in a GeoPackage and varies only the
 * kind of the output workspace, because that decides whether rows already written are taken back:
 * a shapefile keeps them, the geodatabase kinds do not.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "operations/select_converter.h"
#include "platform/carto/feature_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

// What the runs of RecordingConverter saw.
struct Record {
    // Ids of the rows that reached process, including one that is then refused, so this can be
    // longer than the list of inserted rows.
    std::vector<long long> processed;
    int finished = 0;
    bool fail_on_second = false;
};

// Writes one output row per input row (its "value" field) and records the
// calls it gets.
class RecordingConverter final : public SelectConverter<SelectionInputCursorCreator> {
public:
    // Only a reference is kept, here and in the writer, so the record must outlive the converter.
    // In return a test can change or reset it between runs.
    RecordingConverter(const ConverterInput& input, Record& record) : SelectConverter(input, nullptr), record_(record)
    {
    }

protected:
    class Writer final : public SelectConverterBase::Operator {
    public:
        Writer(RecordingConverter& converter, Record& record) : Operator(converter), record_(record) {}
        void process(IRow* row) override
        {
            record_.processed.push_back(row->OID());
            // The id is already recorded, so a size of 2 means the second row is at hand. The
            // error comes before InsertRow, which leaves exactly one row written.
            if (record_.fail_on_second && record_.processed.size() == 2)
                _com_issue_errorex(E_FAIL, L"second row refused");
            // "value" is field 1 in both tables, so one index serves for reading and writing.
            put_value(1, row->Value(1));
            insert_cursor->InsertRow(row_buffer);
        }
        void finish(ProgressTracker&) override { ++record_.finished; }
        std::wstring progress_text(long row_count) const override { return L"rows: " + std::to_wstring(row_count); }

    private:
        Record& record_;
    };

    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr&) override
    {
        return std::make_unique<Writer>(*this, record_);
    }

private:
    Record& record_;
};

class ConverterRun : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        input_workspace_ = gdb::test::create_workspace(Kind::GeoPackage, input_dir_.path());
        output_workspace_ = gdb::test::create_workspace(GetParam(), output_dir_.path());
        input_ = create_table(input_workspace_, L"input", esriGeometryNull, {{L"value", esriFieldTypeInteger}});
        output_ = create_table(output_workspace_, L"output", esriGeometryNull, {{L"value", esriFieldTypeInteger}});
    }

    // Values are ten times the row number, so a mix-up of ids and values shows: row 3 holds 30.
    void fill(int rows)
    {
        std::vector<RowSpec> specs;
        for (int i = 1; i <= rows; ++i)
            specs.push_back({"", {VARIANT(static_cast<std::int32_t>(i * 10))}});
        add_rows(input_, specs);
    }

    // Members are destroyed in reverse order, so the tables and workspaces declared below are
    // released before their folders go.
    TempDir input_dir_;
    TempDir output_dir_;
    IWorkspacePtr input_workspace_;
    IWorkspacePtr output_workspace_;
    ITablePtr input_;
    ITablePtr output_;
};

TEST_P(ConverterRun, CancelAfterTheSecondRowKeepsRowsOnlyWithoutTransactions)
{
    // A copy of a three-row layer, cancelled once the second row is written.
    ITablePtr input =
        create_table(input_workspace_, L"cities", esriGeometryPoint, {{L"name", esriFieldTypeString, 20}});
    add_rows(input,
             {{"POINT (1 1)", {VARIANT(L"a")}}, {"POINT (2 2)", {VARIANT(L"b")}}, {"POINT (3 3)", {VARIANT(L"c")}}});
    ITablePtr output =
        create_table(output_workspace_, L"cities", esriGeometryPoint, {{L"name", esriFieldTypeString, 20}});
    TableRestructurer copy(ConverterInput::from_layer(carto::make_feature_layer(IFeatureClassPtr(input))), false,
                           nullptr);
    copy.set_output(output);
    copy.rules = copy_rules(input, output);
    CancelAfterRowsTracker tracker(2);

    EXPECT_THROW(copy.run(tracker), OperationCancelledException);

    const std::vector<VARIANT> kept = column_values(output, L"name");
    // The third row is never written in either case. A shapefile has no transaction to undo, so
    // the two finished rows stay; the other kinds discard them.
    if (GetParam() == Kind::Shapefile)
        EXPECT_EQ(kept, (std::vector<VARIANT>{VARIANT(L"a"), VARIANT(L"b")}));
    else
        EXPECT_TRUE(kept.empty());
}

TEST_P(ConverterRun, FailureAbortsLikeACancel)
{
    fill(3);
    Record record;
    record.fail_on_second = true;
    RecordingConverter converter(input_, record);
    converter.set_output(output_);
    HeadlessProgressTracker tracker;
    try {
        converter.run(tracker);
        FAIL() << "the refused row did not end the run";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Description(), L"second row refused");
    }
    // A failed run must skip finish, which would otherwise complete an output that is being
    // abandoned.
    EXPECT_EQ(record.finished, 0);
    // Only the first row was inserted before the error: a shapefile keeps that one, the other
    // kinds roll back to none.
    EXPECT_EQ(output_->RowCount(nullptr), GetParam() == Kind::Shapefile ? 1 : 0);
}

TEST_P(ConverterRun, EveryRowOnceThenFinishThenCommit)
{
    fill(4);
    Record record;
    RecordingConverter converter(input_, record);
    converter.set_output(output_);
    HeadlessProgressTracker tracker;
    converter.run(tracker);

    EXPECT_EQ(record.processed, (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_EQ(record.finished, 1);
    EXPECT_EQ(column_values(output_, L"value"),
              (std::vector<VARIANT>{VARIANT(10), VARIANT(20), VARIANT(30), VARIANT(40)}));
    // The text comes from the writer's progress_text, which is given the total number of input
    // rows.
    EXPECT_EQ(tracker.texts().at(0).text, L"rows: 4");
}

TEST_P(ConverterRun, EmptyInputStillFinishes)
{
    Record record;
    RecordingConverter converter(input_, record);
    converter.set_output(output_);
    HeadlessProgressTracker tracker;
    converter.run(tracker);
    EXPECT_TRUE(record.processed.empty());
    // finish does not depend on any row having been processed, so work done there also happens for
    // an empty input.
    EXPECT_EQ(record.finished, 1);
    EXPECT_EQ(output_->RowCount(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ConverterRun, ::testing::Values(Kind::GeoPackage, Kind::FileGdb, Kind::Shapefile),
                         [](const auto& info) { return gdb::test::kind_name(info.param); });

// Holds the tests that need edit sessions or rollback, and so is instantiated without shapefiles.
// It reuses the set-up of ConverterRun, whose own tests are not run again for it.
class ConverterRunInGeodatabase : public ConverterRun {};

TEST_P(ConverterRunInGeodatabase, JoinsTheUsersEditSessionAndLeavesItOpen)
{
    fill(2);
    // The session is opened on the output's workspace before the run, so the converter meets a
    // workspace that is already being edited and must neither close nor save it.
    IWorkspaceEditPtr user = IDatasetPtr(output_)->Workspace();
    user->StartEditing(true);
    Record record;
    RecordingConverter converter(input_, record);
    converter.set_output(output_);
    HeadlessProgressTracker tracker;
    converter.run(tracker);

    EXPECT_TRUE(user->IsBeingEdited());
    EXPECT_EQ(output_->RowCount(nullptr), 2);
    // The run's operation belongs to the user's session: discarding the
    // session discards it.
    user->StopEditing(false);
    EXPECT_EQ(output_->RowCount(nullptr), 0);
}

TEST_P(ConverterRunInGeodatabase, CallersProgressorGetsMessageRangeAndPositions)
{
    fill(3);
    Record record;
    RecordingConverter converter(input_, record);
    converter.set_output(output_);
    HeadlessProgressTracker tracker;
    auto progressor = tracker.create_progressor();
    // The caller owns the progressor and passes a plain pointer, so it must live through the run;
    // its range and position can still be read afterwards.
    converter.run(tracker, progressor.get());
    EXPECT_EQ(progressor->max_position(), 3);
    EXPECT_EQ(progressor->position(), 3);
    EXPECT_EQ(tracker.texts().at(0).text, L"rows: 3");

    // A cancel asked for before the run ends it after the first row.
    tracker.request_cancel();
    // Assigning in place resets the object the converter refers to, so the second run counts from
    // zero.
    record = {};
    EXPECT_THROW(converter.run(tracker, progressor.get()), OperationCancelledException);
    EXPECT_EQ(record.processed.size(), 1u);
    // The three rows are those of the first, committed run; the one row processed by the cancelled
    // run has been taken back.
    EXPECT_EQ(output_->RowCount(nullptr), 3);
}

TEST_P(ConverterRunInGeodatabase, MissingOutputIsRefusedBeforeAnyRow)
{
    fill(1);
    Record record;
    RecordingConverter converter(input_, record);
    // A null output is accepted here and refused only by run, with E_POINTER and before the writer
    // sees a row.
    converter.set_output(nullptr);
    HeadlessProgressTracker tracker;
    try {
        converter.run(tracker);
        FAIL();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
    EXPECT_TRUE(record.processed.empty());
}

INSTANTIATE_TEST_SUITE_P(Outputs, ConverterRunInGeodatabase, ::testing::Values(Kind::GeoPackage, Kind::FileGdb),
                         [](const auto& info) { return gdb::test::kind_name(info.param); });

}  // namespace
}  // namespace velkor::test
