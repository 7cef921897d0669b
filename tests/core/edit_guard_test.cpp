/*
 * Runs edit_session_guard over real workspaces and checks which edit calls it makes, in which
 * order, and which rows survive. RecordingWorkspace stands between the guard and the real
 * workspace, logs each edit call and can fail a chosen one, while rows go straight into the real
 * table. The parameterized suite covers runs with and without a session the user has already
 * opened; the shapefile test expects no edit calls. EditGuardFailure injects errors at single
 * steps and also holds the schema_lock_guard tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/edit_session_guard.h"
#include "core/exception.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/core/output_dataset_fixture.h"

namespace velkor::test {
namespace {

// A real workspace seen through a wrapper that records the edit calls made
// on it and can make one of them fail, as a broken disk would.
class RecordingWorkspace final : public com::Object<IWorkspace, IWorkspaceEdit> {
public:
    explicit RecordingWorkspace(IWorkspacePtr real) : real_(std::move(real)), edit_(real_) {}

    std::vector<std::string> calls;
    // Matched as a prefix of the call name: "StopEditing" would hit both the save and the discard
    // form, while "StopEditOperation" leaves "StopEditing(discard)" working. Empty means no
    // failure.
    std::string fail_on;

    std::wstring PathName() const override { return real_->PathName(); }
    esriWorkspaceType Type() const override { return real_->Type(); }
    IWorkspaceFactoryPtr WorkspaceFactory() const override { return real_->WorkspaceFactory(); }
    IEnumDatasetNamePtr DatasetNames(esriDatasetType type) const override { return real_->DatasetNames(type); }
    IEnumDatasetPtr Datasets(esriDatasetType type) const override { return real_->Datasets(type); }
    bool Exists() const override { return real_->Exists(); }
    bool IsDirectory() const override { return real_->IsDirectory(); }
    void ExecuteSQL(const std::wstring& statement) override { real_->ExecuteSQL(statement); }

    // edit_ is null when the real workspace has no edit interface; the answer is then false.
    bool IsBeingEdited() const override { return edit_ && edit_->IsBeingEdited(); }
    void StartEditing(bool undo) override
    {
        step("StartEditing", [&] { edit_->StartEditing(undo); });
    }
    void StopEditing(bool save) override
    {
        step(save ? "StopEditing(save)" : "StopEditing(discard)", [&] { edit_->StopEditing(save); });
    }
    void StartEditOperation() override
    {
        step("StartEditOperation", [&] { edit_->StartEditOperation(); });
    }
    void StopEditOperation() override
    {
        step("StopEditOperation", [&] { edit_->StopEditOperation(); });
    }
    void AbortEditOperation() override
    {
        step("AbortEditOperation", [&] { edit_->AbortEditOperation(); });
    }
    bool HasEdits() const override { return edit_ && edit_->HasEdits(); }

private:
    // Logs the name before anything can throw, so a failed call still shows up in calls. An
    // injected failure is raised before call(), so the real workspace never sees that step.
    template <class Call>
    void step(const std::string& name, Call call)
    {
        calls.push_back(name);
        // An empty prefix equals the empty substring and would match every call, hence the second
        // condition.
        if (fail_on == name.substr(0, fail_on.size()) && !fail_on.empty())
            _com_issue_errorex(E_FAIL, L"Injected failure");
        if (!edit_)
            _com_issue_errorex(E_NOINTERFACE, L"No edit sessions here");
        call();
    }

    // Must stay declared before edit_, whose initializer reads this member; the constructor's
    // parameter has already been moved from by then.
    IWorkspacePtr real_;
    IWorkspaceEditPtr edit_;
};

enum class Outcome { committed, cancelled, commit_forgotten };

// One run of five rows into the table, ended as `outcome` says.
void run(IWorkspaceEdit* edit, ITable* table, Outcome outcome)
{
    try {
        // The guard lives inside the try block, so on a cancellation its destructor has ended the
        // operation before the handler swallows the exception. Other errors, including a failed
        // commit, pass on to the caller.
        utils::edit_session_guard guard(edit);
        insert_rows(table, 5, L"value");
        if (outcome == Outcome::cancelled)
            throw OperationCancelledException(L"cancelled");
        // For commit_forgotten the flag keeps its initial value, and the expected row counts show
        // that this discards the run.
        if (outcome == Outcome::committed)
            guard.commit = true;
    } catch (const OperationCancelledException&) {
    }
}

struct GuardCase {
    Kind kind;
    bool user_editing;
    Outcome outcome;
    // The run adds 5 rows if committed and the user's open session adds 2 beforehand, which gives
    // 7, 5, 2 or 0.
    long rows_after_run;
};

std::string case_name(const GuardCase& c)
{
    // Indexed by the numeric value of Outcome, so the order must follow the enumerators.
    const char* outcomes[] = {"Committed", "Cancelled", "CommitForgotten"};
    return std::string(gdb::test::kind_name(c.kind)) + (c.user_editing ? "UserEditing" : "") +
        outcomes[static_cast<int>(c.outcome)];
}

class EditGuard : public ::testing::TestWithParam<GuardCase> {
protected:
    void SetUp() override
    {
        workspace_ = make_workspace(GetParam().kind, dir_.path());
        table_ =
            IFeatureWorkspacePtr(workspace_)
                ->CreateTable(L"items",
                              fields_of({field(L"OBJECTID", esriFieldTypeOID), field(L"value", esriFieldTypeInteger)}),
                              gdb::CLSID_Object, GUID_NULL, L"");
    }

    // Declared first and therefore destroyed last, after the table and workspace handles have been
    // released.
    TempDir dir_;
    IWorkspacePtr workspace_;
    ITablePtr table_;
};

TEST_P(EditGuard, KeepsOrDiscardsTheRunAndLeavesTheUsersSessionAsItWas)
{
    const GuardCase& c = GetParam();
    // The user's session, through the user's own handle on the workspace.
    IWorkspaceEditPtr user = gdb::test::factory_for(c.kind)->OpenFromFile(workspace_->PathName());
    if (c.user_editing) {
        // The operation is closed but the session stays open, so the guard meets a workspace that
        // is already being edited by someone else.
        user->StartEditing(true);
        user->StartEditOperation();
        insert_rows(table_, 2, L"value");
        user->StopEditOperation();
    }
    auto recording = com::make<RecordingWorkspace>(workspace_);
    // The guard sees only the recorder. The user's calls and the row inserts go through other
    // handles, so they do not appear in recording->calls.
    run(recording.get(), table_, c.outcome);

    EXPECT_EQ(utils::is_being_edited(workspace_), c.user_editing);
    EXPECT_EQ(table_->RowCount(nullptr), c.rows_after_run);
    const bool committed = c.outcome == Outcome::committed;
    std::vector<std::string> expected;
    // The guard may open and close a session only if none was open. A cancelled run without a user
    // session gives StartEditing, StartEditOperation, AbortEditOperation, StopEditing(discard);
    // with one, only the two operation calls remain.
    if (!c.user_editing)
        expected.push_back("StartEditing");
    expected.push_back("StartEditOperation");
    expected.push_back(committed ? "StopEditOperation" : "AbortEditOperation");
    if (!c.user_editing)
        expected.push_back(committed ? "StopEditing(save)" : "StopEditing(discard)");
    EXPECT_EQ(recording->calls, expected);
    if (c.user_editing) {
        // Saving the user's session must neither bring back the rows of a cancelled run nor lose
        // those of a committed one.
        user->StopEditing(true);
        EXPECT_EQ(table_->RowCount(nullptr), c.rows_after_run);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, EditGuard,
                         ::testing::Values(GuardCase{Kind::GeoPackage, false, Outcome::committed, 5},
                                           GuardCase{Kind::GeoPackage, false, Outcome::cancelled, 0},
                                           GuardCase{Kind::GeoPackage, false, Outcome::commit_forgotten, 0},
                                           GuardCase{Kind::GeoPackage, true, Outcome::committed, 7},
                                           GuardCase{Kind::GeoPackage, true, Outcome::cancelled, 2},
                                           GuardCase{Kind::FileGdb, false, Outcome::committed, 5},
                                           GuardCase{Kind::FileGdb, false, Outcome::cancelled, 0},
                                           GuardCase{Kind::FileGdb, true, Outcome::committed, 7},
                                           GuardCase{Kind::FileGdb, true, Outcome::cancelled, 2}),
                         [](const auto& info) { return case_name(info.param); });

TEST(EditGuardShapefile, MakesNoSessionOrTransactionCall)
{
    TempDir dir;
    IWorkspacePtr workspace = make_workspace(Kind::Shapefile, dir.path());
    ITablePtr table = IFeatureWorkspacePtr(workspace)->CreateTable(
        L"items.dbf", fields_of({field(L"OID", esriFieldTypeOID), field(L"value", esriFieldTypeInteger)}), GUID_NULL,
        GUID_NULL, L"");
    auto recording = com::make<RecordingWorkspace>(workspace);
    // Two runs of 5 rows, the second cancelled, leave the 10 rows expected below.
    run(recording.get(), table, Outcome::committed);
    run(recording.get(), table, Outcome::cancelled);
    EXPECT_TRUE(recording->calls.empty());
    // dBASE files have no transactions: what a cancelled run wrote stays.
    EXPECT_EQ(table->RowCount(nullptr), 10);
    // The guard must also accept the workspace without the recorder, and a null pointer.
    EXPECT_NO_THROW(run(IWorkspaceEditPtr(workspace), table, Outcome::committed));
    EXPECT_NO_THROW(run(nullptr, table, Outcome::committed));
}

class EditGuardFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = make_workspace(Kind::GeoPackage, dir_.path());
        table_ =
            IFeatureWorkspacePtr(workspace_)
                ->CreateTable(L"items",
                              fields_of({field(L"OBJECTID", esriFieldTypeOID), field(L"value", esriFieldTypeInteger)}),
                              gdb::CLSID_Object, GUID_NULL, L"");
        recording_ = com::make<RecordingWorkspace>(workspace_);
    }

    TempDir dir_;
    IWorkspacePtr workspace_;
    ITablePtr table_;
    com::ptr<RecordingWorkspace> recording_;
};

TEST_F(EditGuardFailure, AFailedCommitFailsTheRunAndClosesTheSession)
{
    recording_->fail_on = "StopEditOperation";
    EXPECT_THROW(run(recording_.get(), table_, Outcome::committed), _com_error);
    EXPECT_FALSE(utils::is_being_edited(workspace_));
    // The failed commit must end in a discard: no row is left and the session is not saved.
    EXPECT_EQ(table_->RowCount(nullptr), 0);
    EXPECT_EQ(recording_->calls.back(), "StopEditing(discard)");
}

TEST_F(EditGuardFailure, AFailedCommitWhileAnotherErrorIsOnItsWayLetsThatErrorThrough)
{
    recording_->fail_on = "StopEditOperation";
    // The guard's destructor runs while the runtime_error is unwinding the stack. A second
    // exception leaving it would call std::terminate, so the commit failure has to be swallowed
    // here, unlike in the test above.
    EXPECT_THROW(
        {
            utils::edit_session_guard guard(recording_.get());
            insert_rows(table_, 5, L"value");
            guard.commit = true;
            throw std::runtime_error("late failure");
        },
        std::runtime_error);
    EXPECT_FALSE(utils::is_being_edited(workspace_));
    EXPECT_EQ(table_->RowCount(nullptr), 0);
}

TEST_F(EditGuardFailure, AnOperationThatCannotStartClosesTheSessionItOpened)
{
    recording_->fail_on = "StartEditOperation";
    // The guard is never fully constructed, so no destructor call will clean up; the session it
    // opened has to be closed before the exception leaves the constructor.
    EXPECT_THROW(utils::edit_session_guard guard(recording_.get()), _com_error);
    EXPECT_FALSE(utils::is_being_edited(workspace_));
    // No AbortEditOperation is expected, because no operation was opened.
    EXPECT_EQ(recording_->calls,
              (std::vector<std::string>{"StartEditing", "StartEditOperation", "StopEditing(discard)"}));
}

TEST_F(EditGuardFailure, SchemaLockGuardNeverThrows)
{
    // The guard is a local of the checked statement, so its destructor runs inside EXPECT_NO_THROW
    // as well.
    EXPECT_NO_THROW(utils::schema_lock_guard guard{nullptr});
    EXPECT_NO_THROW(utils::schema_lock_guard guard{ISchemaLockPtr(table_)});
}

// A real table's schema lock that another process holds, as far as the
// change back to shared is concerned.
class HeldSchemaLock final : public com::Object<ISchemaLock> {
public:
    explicit HeldSchemaLock(ISchemaLockPtr real) : real_(std::move(real)) {}
    void ChangeSchemaLock(esriSchemaLock lock) override
    {
        // Only the way back fails; an exclusive request reaches the real lock, so the test can
        // take it first.
        if (lock == esriSharedSchemaLock)
            _com_issue_errorex(E_FAIL, L"The table is locked by another process");
        real_->ChangeSchemaLock(lock);
    }

private:
    ISchemaLockPtr real_;
};

TEST_F(EditGuardFailure, ASchemaLockThatCannotGoBackToSharedIsLoggedNotRaised)
{
    // Capturing has to start before the guard is destroyed, since the message is written while the
    // lock is being changed back.
    testing::internal::CaptureStderr();
    {
        ISchemaLockPtr held(com::make<HeldSchemaLock>(ISchemaLockPtr(table_)));
        held->ChangeSchemaLock(esriExclusiveSchemaLock);
        EXPECT_NO_THROW(utils::schema_lock_guard guard{held});
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The schema lock could not be changed back to shared: The table is locked by another process\n");
}

}  // namespace
}  // namespace velkor::test
