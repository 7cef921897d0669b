// Attribute updates of GeoPackage rows are written many rows to a statement:
// until then every reader and writer of the table still sees them, an
// aborted operation drops them, and a row the database refuses is reported
// without losing the others.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

// More rows than one statement writes, and not a whole number of them.
constexpr int row_count = 300;

IQueryFilterPtr where(const std::wstring& clause)
{
    IQueryFilterPtr filter = new_query_filter();
    filter->put_WhereClause(clause);
    return filter;
}

// Each test starts from a GeoPackage whose 300 rows are already inserted with the label "old".
// Changes then go through an edit session on edit_, and the outcome is read either through
// points_, which must show rows not yet committed, or through stored_labels(), which shows only
// what reached the file.
class HeldRowWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(Kind::GeoPackage, dir_.path());
        points_ = create_feature_class(IFeatureWorkspacePtr(workspace_), L"points", esriGeometryPoint);
        label_ = points_->FindField(L"label");
        IFeatureCursorPtr cursor = points_->Insert(true);
        IFeatureBufferPtr buffer = points_->CreateFeatureBuffer();
        for (int i = 0; i < row_count; ++i) {
            // One buffer serves every row, so both values are set anew each time round. ids_ keeps
            // the insertion order, which makes ids_[row_count / 2] a row with many others on both
            // sides.
            buffer->putref_Shape(from_wkt(("POINT (" + std::to_string(i) + " 7)").c_str()));
            buffer->put_Value(label_, VARIANT(std::wstring(L"old")));
            ids_.push_back(cursor->InsertFeature(buffer));
        }
        cursor->Flush();
        edit_ = workspace_;
    }

    // Labels every row through an update cursor; label_of picks each row's.
    void relabel(const std::function<std::wstring(long long)>& label_of)
    {
        // The cursor is released when this returns and Flush is not called, so callers test what
        // the table shows without an explicit flush.
        IFeatureCursorPtr cursor = points_->Update(nullptr, false);
        for (IFeaturePtr f = cursor->NextFeature(); f; f = cursor->NextFeature()) {
            f->put_Value(label_, VARIANT(label_of(f->OID())));
            cursor->UpdateFeature(f);
        }
    }

    // The labels as another connection reads them from the file.
    std::vector<std::string> stored_labels() const
    {
        std::vector<std::string> labels;
        sqlite3* db = nullptr;
        const std::string path = com::to_path(workspace_->PathName()).string();
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        // The separate read-only connection cannot see uncommitted changes, so call this after
        // StopEditing.
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // Sorted by the label itself, not by row, so callers compare against a sorted list: all
        // "new" before "old", all "last0" before "last1".
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT label FROM points ORDER BY 1", -1, &statement, nullptr), SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW)
            labels.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // The statement goes first: sqlite3_close refuses to close a connection that still has one
        // open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return labels;
    }

    // Declared first so that it is destroyed last, after the pointers below have let go of the
    // workspace inside the folder.
    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    IFeatureClassPtr points_;
    IWorkspaceEditPtr edit_;
    long label_ = -1;
    std::vector<long long> ids_;
};

TEST_F(HeldRowWrites, EveryUseOfTheTableSeesThemBeforeTheCommit)
{
    struct Case {
        // Names the case in a failure and is also the label written for it. The names differ, so
        // rows left by one case cannot be counted in the next, and none holds a quote, so they fit
        // into the where clauses as they are.
        const char* what;
        // Returns how many rows show the label given.
        std::function<long(const std::wstring& label)> rows_showing;
    };
    const std::vector<Case> cases = {
        {"read by id",
         [&](const std::wstring& label) {
             long n = 0;
             for (long long id : ids_)
                 n += points_->GetFeature(id)->Value(label_).bstrVal() == label;
             return n;
         }},
        {"search",
         [&](const std::wstring& label) {
             long n = 0;
             IFeatureCursorPtr cursor = points_->Search(where(L"label = '" + label + L"'"), false);
             while (cursor->NextFeature())
                 ++n;
             return n;
         }},
        {"count", [&](const std::wstring& label) { return points_->FeatureCount(where(L"label = '" + label + L"'")); }},
        {"another update",
         [&](const std::wstring& label) {
             // The clause tests the very column the loop changes: a row relabelled from "another
             // update" to "another update+" no longer matches it, yet each row must still come
             // exactly once.
             IFeatureCursorPtr cursor = points_->Update(where(L"label = '" + label + L"'"), false);
             long n = 0;
             for (IFeaturePtr f = cursor->NextFeature(); f; f = cursor->NextFeature(), ++n) {
                 f->put_Value(label_, VARIANT(label + L"+"));
                 cursor->UpdateFeature(f);
             }
             // Released before the count, so that the new labels are looked for once the cursor
             // that wrote them is gone.
             cursor = nullptr;
             // Finding the rows is not enough, their second write must show too. -1 can never
             // equal row_count, so a difference between the two counts fails the case.
             return n == points_->FeatureCount(where(L"label = '" + label + L"+'")) ? n : -1;
         }},
        {"SQL",
         [&](const std::wstring& label) {
             // The statement finds its rows by the label just written, so it changes nothing if
             // that label has not reached the table by then.
             workspace_->ExecuteSQL(L"UPDATE points SET label = label || '!' WHERE label = '" + label + L"'");
             return points_->FeatureCount(where(L"label = '" + label + L"!'"));
         }},
    };
    edit_->StartEditing(false);
    for (const Case& c : cases) {
        const std::string what = c.what;
        const std::wstring label(what.begin(), what.end());
        // Each case has its own operation, which stays open until the rows have been counted;
        // stopping it earlier would no longer test uncommitted rows.
        edit_->StartEditOperation();
        relabel([&](long long) { return label; });
        EXPECT_EQ(c.rows_showing(label), row_count) << c.what;
        edit_->StopEditOperation();
    }
    edit_->StartEditOperation();
    // Labels now differ from row to row, so a value written to the wrong row can show. The 300 ids
    // are half even and half odd: sorted, 0 to 149 are "last0" and index 150 is the first "last1".
    relabel([](long long id) { return L"last" + std::to_wstring(id % 2); });
    edit_->StopEditOperation();
    edit_->StopEditing(true);
    const std::vector<std::string> labels = stored_labels();
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(row_count));
    EXPECT_EQ(labels.front(), "last0");
    EXPECT_EQ(labels[row_count / 2], "last1");
}

TEST_F(HeldRowWrites, ACursorReadingPastARowHeldForAnotherWriterSeesItsWrite)
{
    edit_->StartEditing(false);
    edit_->StartEditOperation();
    // The search must be under way before the write, hence the first row is read here; a search
    // begun afterwards would prove less.
    IFeatureCursorPtr reader = points_->Search(nullptr, false);
    ASSERT_TRUE(reader->NextFeature());
    const long long ahead = ids_[row_count / 2];
    IFeaturePtr row = points_->GetFeature(ahead);
    row->put_Value(label_, VARIANT(std::wstring(L"ahead")));
    // Written through the row itself and not through a cursor, while the reader is still some 150
    // rows short of it.
    row->Store();
    // Stays empty if the row never comes, so a skipped row fails the test as well as an old label.
    std::wstring seen;
    for (IFeaturePtr f = reader->NextFeature(); f; f = reader->NextFeature())
        if (f->OID() == ahead)
            seen = f->Value(label_).bstrVal();
    EXPECT_EQ(seen, L"ahead");
    edit_->StopEditOperation();
    edit_->StopEditing(true);
}

// Two operations in one session: the stopped one must survive the abort of the next, so the file
// ends with 300 times "kept", with neither "dropped" nor "old" among them.
TEST_F(HeldRowWrites, AnAbortedOperationDropsThem)
{
    edit_->StartEditing(false);
    edit_->StartEditOperation();
    relabel([](long long) { return std::wstring(L"kept"); });
    edit_->StopEditOperation();
    edit_->StartEditOperation();
    relabel([](long long) { return std::wstring(L"dropped"); });
    edit_->AbortEditOperation();
    edit_->StopEditing(true);
    EXPECT_EQ(stored_labels(), std::vector<std::string>(row_count, "kept"));
}

TEST_F(HeldRowWrites, ARefusedRowIsReportedAndTheOthersAreWritten)
{
    // RAISE(ABORT) undoes the whole statement that fired the trigger. A refused row in a statement
    // of many therefore takes its neighbours' changes with it unless they are written again.
    workspace_->ExecuteSQL(L"CREATE TRIGGER refuse_bad BEFORE UPDATE OF label ON points WHEN NEW.label = 'bad' "
                           L"BEGIN SELECT RAISE(ABORT, 'bad labels are refused'); END");
    const long long refused = ids_[row_count / 2];
    std::vector<std::wstring> errors;
    edit_->StartEditing(false);
    edit_->StartEditOperation();
    {
        // The inner block releases the cursor before the operation is stopped.
        IFeatureCursorPtr cursor = points_->Update(nullptr, false);
        for (IFeaturePtr f = cursor->NextFeature(); f; f = cursor->NextFeature()) {
            f->put_Value(label_, VARIANT(std::wstring(f->OID() == refused ? L"bad" : L"new")));
            // Caught inside the loop so that the remaining rows are still updated. With rows held
            // back, the error may come from the call for a later row than the refused one, which
            // is why the message has to name the row.
            try {
                cursor->UpdateFeature(f);
            } catch (const _com_error& error) {
                errors.emplace_back(error.Description());
            }
        }
    }
    // A refusal may also surface only here. It goes into the same list, so the single error
    // expected below counts wherever it was raised, and the abort closes the operation before
    // editing stops.
    try {
        edit_->StopEditOperation();
    } catch (const _com_error& error) {
        errors.emplace_back(error.Description());
        edit_->AbortEditOperation();
    }
    edit_->StopEditing(true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"row " + std::to_wstring(refused) + L" of 'points'"), std::wstring::npos) << errors[0];
    EXPECT_NE(errors[0].find(L"bad labels are refused"), std::wstring::npos) << errors[0];
    // 299 rows took the new label and the refused one kept its old; "new" sorts before "old", as
    // in stored_labels().
    std::vector<std::string> expected(row_count - 1, "new");
    expected.push_back("old");
    EXPECT_EQ(stored_labels(), expected);
}

}  // namespace
}  // namespace gdb::test
