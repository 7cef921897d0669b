// Desktop edit sessions on a shapefile folder, below the desktop: what a
// killed session leaves, and shapefiles made while a session is open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <map>

#include "platform/com/com_error.h"
#include "platform/geodatabase/safety/append_undo.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/safety/shapefile_save_record.h"
#include "platform/geodatabase/table.h"
#include "platform/com/text_encoding.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/lone_fork.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/rename_shim.h"
#include "tests/support/scoped_tmpdir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::ogrinfo_feature_counts;

std::map<std::string, std::string> folder_bytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

std::string listing(const fs::path& folder)
{
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder))
        names += entry.path().filename().string() + " ";
    return names;
}

std::wstring failure_text(const std::function<void()>& action)
{
    try {
        action();
    } catch (const _com_error& error) {
        return error.Description();
    }
    return L"";
}

class ShapefileEditSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(Kind::Shapefile, dir_.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"value", esriFieldTypeInteger));
        items_ = IFeatureWorkspacePtr(workspace_)->CreateTable(L"items", fields, CLSID_Object, GUID_NULL, L"");
        insert(items_, 5);
        session_ = desktop_edit_session(workspace_);
        ASSERT_TRUE(session_);
        EXPECT_FALSE(IWorkspaceEditPtr(workspace_)) << "tools keep writing shapefiles directly";
    }

    static void insert(const ITablePtr& table, int count)
    {
        ICursorPtr cursor = table->Insert(true);
        IRowBufferPtr buffer = table->CreateRowBuffer();
        for (int i = 0; i < count; ++i) {
            buffer->put_Value(1, VARIANT(static_cast<std::int32_t>(i)));
            cursor->InsertRow(buffer);
        }
        cursor->Flush();
    }

    fs::path folder() const { return fs::path(workspace_->PathName()); }

    // A session that deleted the first row of items.
    void delete_first_item()
    {
        session_->StartEditing(false);
        session_->StartEditOperation();
        items_->GetRow(0)->Delete();
        session_->StopEditOperation();
    }

    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    ITablePtr items_;
    IWorkspaceEditPtr session_;
};

// A session killed with its edits unsaved leaves the shapefile as it was.
TEST_F(ShapefileEditSession, AKilledSessionLeavesTheFilesIntact)
{
    const auto before = folder_bytes(folder());
    const pid_t child = velkor::test::fork_when_alone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        session_->StartEditing(false);
        session_->StartEditOperation();
        items_->GetRow(0)->Delete();
        insert(items_, 3);
        session_->StopEditOperation();
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(folder_bytes(folder()), before);
}

// Rows keep their ids for the whole session, however often it counts and
// deletes; the saved files hold exactly the rows left.
TEST_F(ShapefileEditSession, RowsKeepTheirIdsWhileTheSessionDeletesAndCounts)
{
    session_->StartEditing(false);
    for (const long long id : {0, 2, 3}) {
        session_->StartEditOperation();
        IRowPtr row = items_->GetRow(id);
        EXPECT_EQ(row->Value(1).lVal(), id);
        row->Delete();
        session_->StopEditOperation();
        EXPECT_EQ(items_->RowCount(nullptr), id == 0 ? 4 : id == 2 ? 3 : 2);
    }
    session_->StopEditing(true);
    std::vector<std::int32_t> values;
    ICursorPtr cursor = items_->Search(nullptr, false);
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow())
        values.push_back(row->Value(1).lVal());
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 4}));
    cursor = nullptr;
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 2}}));
}

// A shapefile a tool makes while a session is open is written in place:
// discarding the session's edits does not take the tool's rows along.
TEST_F(ShapefileEditSession, AShapefileMadeDuringTheSessionIsWrittenInPlace)
{
    session_->StartEditing(false);
    session_->StartEditOperation();
    items_->GetRow(0)->Delete();
    session_->StopEditOperation();
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(make_field(L"value", esriFieldTypeInteger));
    ITablePtr output = IFeatureWorkspacePtr(workspace_)->CreateTable(L"output", fields, CLSID_Object, GUID_NULL, L"");
    insert(output, 4);
    EXPECT_EQ(items_->RowCount(nullptr), 4);
    session_->StopEditing(false);
    EXPECT_EQ(items_->RowCount(nullptr), 5);
    EXPECT_EQ(output->RowCount(nullptr), 4);
    output = nullptr;
    EXPECT_EQ(IFeatureWorkspacePtr(workspace_)->OpenTable(L"output")->RowCount(nullptr), 4);
}

// A dataset the session edits is neither renamed nor deleted beside it:
// either would part the files from the session's copy. The session's
// edits can still be discarded, then saved.
TEST_F(ShapefileEditSession, RenameAndDeleteOfADatasetBeingEditedAreRefused)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "discard");
        delete_first_item();
        for (const auto& refused : std::vector<std::function<void()>>{[&] { IDatasetPtr(items_)->Rename(L"renamed"); },
                                                                      [&] { IDatasetPtr(items_)->Delete(); }}) {
            const std::wstring text = failure_text(refused);
            EXPECT_NE(text.find(L"is being edited in the edit session on '" + folder().wstring() + L"'"),
                      std::wstring::npos)
                << com::utf8_from_wide(text);
        }
        EXPECT_EQ(items_->RowCount(nullptr), 4);
        session_->StopEditing(save);
        EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", save ? 4 : 5}}))
            << listing(folder());
    }
}

// A save that cannot replace a file half way puts back those it replaced:
// the folder holds the data before the save, every file of it, and once
// the cause is gone the same session saves.
TEST_F(ShapefileEditSession, ASaveFailingHalfWayPutsBackEveryFile)
{
    IFeatureClassPtr roads = create_feature_class(IFeatureWorkspacePtr(workspace_), L"roads", esriGeometryPoint);
    for (int i = 0; i < 3; ++i) {
        IFeaturePtr feature = roads->CreateFeature();
        feature->putref_Shape(
            velkor::test::from_wkt("POINT (" + std::to_string(i) + " " + std::to_string(i) + ")").get());
        feature->Store();
    }
    session_->StartEditing(false);
    const auto before = folder_bytes(folder());
    session_->StartEditOperation();
    ITablePtr(roads)->GetRow(0)->Delete();
    items_->GetRow(0)->Delete();
    session_->StopEditOperation();
    {
        // Saved in the order of the names: the last one fails, as a file
        // held by another machine does.
        velkor::test::RenameShim::fail_renames_onto(folder() / "roads.shx", EPERM);
        const std::wstring text = failure_text([&] { session_->StopEditing(true); });
        velkor::test::RenameShim::reset();
        EXPECT_NE(text.find(L"Cannot replace '" + (folder() / "roads.shx").wstring() + L"'"), std::wstring::npos)
            << com::utf8_from_wide(text);
        EXPECT_NE(text.find(L"Every file was put back"), std::wstring::npos);
        EXPECT_EQ(folder_bytes(folder()), before) << listing(folder());
        EXPECT_TRUE(session_->IsBeingEdited());
    }
    session_->StopEditing(true);
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 4}, {"roads", 2}}))
        << listing(folder());
    for (const auto& entry : fs::directory_iterator(folder()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A save stands once every new file has its name: an original its swap
// left under a temporary name that cannot be removed then is named, not
// reported as a failed save, and the next start removes it.
TEST_F(ShapefileEditSession, ASaveThatStoodSucceedsWhenAnOldFileCannotBeRemoved)
{
    // A first save shows the order of its steps: each swap's temporary
    // name comes again when the original the swap left there is removed.
    delete_first_item();
    velkor::test::RenameShim::watch({folder()});
    session_->StopEditing(true);
    const std::vector<std::string> first = velkor::test::RenameShim::paths();
    velkor::test::RenameShim::reset();
    std::size_t removal = 0;
    for (std::size_t i = 1; i < first.size() && removal == 0; ++i)
        if (fs::path(first[i]).filename().string().starts_with("vke") &&
            std::find(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(i), first[i]) !=
                first.begin() + static_cast<std::ptrdiff_t>(i))
            removal = i;
    ASSERT_GT(removal, 0u) << "no original was removed from a temporary name";

    delete_first_item();
    velkor::test::RenameShim::watch({folder()});
    velkor::test::RenameShim::fail_call(static_cast<int>(removal) + 1, EIO);
    const std::wstring text = failure_text([&] { session_->StopEditing(true); });
    const std::vector<std::string> second = velkor::test::RenameShim::paths();
    velkor::test::RenameShim::reset();
    ASSERT_GT(second.size(), removal);
    const fs::path left = second[removal];
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(session_->IsBeingEdited());
    EXPECT_TRUE(fs::exists(left)) << listing(folder());
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 3}})) << listing(folder());

    finish_interrupted_shapefile_saves();
    EXPECT_FALSE(fs::exists(left)) << listing(folder());
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 3}})) << listing(folder());
}

// A save whose copy was taken away (a cleaner of temporary files) writes
// nothing and removes nothing.
TEST_F(ShapefileEditSession, ASaveWithoutTheSessionsCopyChangesNothing)
{
    const auto before = folder_bytes(folder());
    const fs::path scratch = dir_.path() / "scratch";
    fs::create_directory(scratch);
    {
        velkor::test::ScopedTmpdir copies_there(scratch);
        session_->StartEditing(false);
    }
    session_->StartEditOperation();
    IRowPtr row = items_->GetRow(1);
    row->put_Value(1, VARIANT(static_cast<std::int32_t>(10)));
    row->Store();
    session_->StopEditOperation();
    for (const auto& session : fs::directory_iterator(scratch))
        for (const auto& file : fs::directory_iterator(session.path()))
            fs::remove(file.path());
    const std::wstring text = failure_text([&] { session_->StopEditing(true); });
    EXPECT_NE(text.find(L"is gone; the edits were not saved"), std::wstring::npos) << com::utf8_from_wide(text);
    EXPECT_EQ(folder_bytes(folder()), before) << listing(folder());
    session_->StopEditing(false);
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 5}}));
}

// When the folder cannot be opened again after a save, the save says so
// and the session stays on its copies: what is read is what was saved,
// and what is written next reaches the files at the next save.
TEST_F(ShapefileEditSession, ASaveWhoseFolderDoesNotOpenAgainKeepsTheSession)
{
    delete_first_item();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    ASSERT_TRUE(driver);
    GetGDALDriverManager()->DeregisterDriver(driver);
    const std::wstring text = failure_text([&] { session_->StopEditing(true); });
    GetGDALDriverManager()->RegisterDriver(driver);
    EXPECT_NE(text.find(L"could not be opened again"), std::wstring::npos) << com::utf8_from_wide(text);
    EXPECT_TRUE(session_->IsBeingEdited());
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 4}}));
    EXPECT_EQ(items_->RowCount(nullptr), 4);
    session_->StartEditOperation();
    insert(items_, 2);
    session_->StopEditOperation();
    session_->StopEditing(true);
    EXPECT_EQ(items_->RowCount(nullptr), 6);
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 6}}));
}

// A session copies and saves only the tables it writes: one it only read
// is read in place, and a change another program makes to it meanwhile
// neither blocks the save nor is overwritten by it.
TEST_F(ShapefileEditSession, ASaveLeavesTheTablesTheSessionOnlyReadToOtherPrograms)
{
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(make_field(L"value", esriFieldTypeInteger));
    ITablePtr other = IFeatureWorkspacePtr(workspace_)->CreateTable(L"other", fields, CLSID_Object, GUID_NULL, L"");
    insert(other, 5);
    const fs::path scratch = dir_.path() / "scratch";
    fs::create_directory(scratch);
    {
        velkor::test::ScopedTmpdir copies_there(scratch);
        session_->StartEditing(false);
    }
    EXPECT_EQ(other->RowCount(nullptr), 5);
    session_->StartEditOperation();
    items_->GetRow(0)->Delete();
    session_->StopEditOperation();
    EXPECT_EQ(other->RowCount(nullptr), 5);
    std::string copied;
    for (const auto& session : fs::directory_iterator(scratch))
        copied += listing(session.path());
    EXPECT_EQ(copied.find("other"), std::string::npos) << copied;
    EXPECT_NE(copied.find("items.dbf"), std::string::npos) << copied;
    {
        std::unique_ptr<GDALDataset> another(static_cast<GDALDataset*>(GDALOpenEx(
            (folder() / "other.dbf").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
        ASSERT_TRUE(another);
        ASSERT_EQ(another->GetLayer(0)->DeleteFeature(1), OGRERR_NONE);
    }
    const std::string changed = folder_bytes(folder()).at("other.dbf");
    session_->StopEditing(true);
    EXPECT_EQ(folder_bytes(folder()).at("other.dbf"), changed);
    EXPECT_EQ(ogrinfo_feature_counts(folder()), (std::map<std::string, long long>{{"items", 4}, {"other", 4}}))
        << listing(folder());
}

// An append taken back, inside a session or outside one, in a shapefile the
// folder opened: the ids of the other rows stay (rows deleted earlier keep
// their places), a row of the append is no longer stored, and the folder's
// own files are as they were (outside a session put back byte for byte,
// inside one untouched until the save, which is not refused).
TEST_F(ShapefileEditSession, AnAppendTakenBackLeavesTheOtherRowsAndTheFilesAsTheyWere)
{
    for (const bool in_session : {false, true}) {
        SCOPED_TRACE(in_session ? "in a session" : "outside a session");
        const fs::path place = dir_.path() / (in_session ? "edited" : "direct");
        fs::create_directories(place);
        fs::path data;
        {
            IWorkspacePtr made = create_workspace(Kind::Shapefile, place);
            data = fs::path(made->PathName());
            IFieldsEditPtr fields = new_fields();
            fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
            fields->AddField(make_field(L"value", esriFieldTypeInteger));
            insert(IFeatureWorkspacePtr(made)->CreateTable(L"items", fields, CLSID_Object, GUID_NULL, L""), 5);
        }
        {
            IWorkspacePtr opened = factory_for(Kind::Shapefile)->OpenFromFile(data.wstring());
            ITablePtr table = IFeatureWorkspacePtr(opened)->OpenTable(L"items");
            IWorkspaceEditPtr session = desktop_edit_session(opened);
            // Deleted before: the record stays in the files while the folder is open.
            table->GetRow(0)->Delete();
            std::vector<long long> kept_ids{1, 2, 3, 4};
            if (in_session) {
                session->StartEditing(false);
                session->StartEditOperation();
                table->GetRow(1)->Delete();
                session->StopEditOperation();
                kept_ids = {2, 3, 4};
            }
            IRowPtr appended;
            std::map<std::string, std::string> originals;
            {
                AppendUndo undo(table);
                // What the table wrote before is no part of the append.
                originals = folder_bytes(data);
                insert(table, 3);
                appended = table->GetRow(6);
            }
            EXPECT_EQ(table->RowCount(nullptr), static_cast<long>(kept_ids.size()));
            for (const long long id : kept_ids)
                EXPECT_EQ(table->GetRow(id)->Value(1).lVal(), id);
            appended->put_Value(1, VARIANT(static_cast<std::int32_t>(60)));
            EXPECT_NE(failure_text([&] { appended->Store(); }).find(L"no longer stored"), std::wstring::npos);
            // Outside a session the folder's files are put back byte for
            // byte; inside one they were never written.
            EXPECT_EQ(folder_bytes(data), originals);
            if (in_session) {
                EXPECT_EQ(failure_text([&] { session->StopEditing(true); }), L"");
            }
            EXPECT_EQ(ogrinfo_feature_counts(data).size(), 1u);
        }
        // Packed once nothing holds an id.
        EXPECT_EQ(ogrinfo_feature_counts(data), (std::map<std::string, long long>{{"items", in_session ? 3 : 4}}));
    }
}

}  // namespace
}  // namespace gdb::test
