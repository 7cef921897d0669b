// Rows that a file geodatabase's driver still held in its file buffers when
// the disk filled: its sync says nothing of the failed write, its header
// then counts rows that the file does not hold, and outside a session its
// offsets list rows that never reached the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

void insert_rows(ITable* table, int count)
{
    ICursorPtr cursor = table->Insert(true);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    buffer->put_Value(table->FindField(L"note"), VARIANT(std::wstring(200, L'x')));
    for (int i = 0; i < count; ++i)
        cursor->InsertRow(buffer);
    cursor->Flush();
}

// The notes of the rows of "items" as GDAL reads them; nothing when it
// cannot read every row that the class's header counts.
std::optional<std::vector<std::string>> notes_read(const fs::path& geodatabase)
{
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(geodatabase.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    OGRLayer* layer = dataset ? dataset->GetLayerByName("items") : nullptr;
    if (!layer)
        return std::nullopt;
    CPLErrorReset();
    std::vector<std::string> notes;
    for (auto& row : *layer)
        if (row)
            notes.emplace_back(row->GetFieldAsString("note"));
    if (CPLGetLastErrorType() >= CE_Failure || static_cast<GIntBig>(notes.size()) != layer->GetFeatureCount(TRUE))
        return std::nullopt;
    return notes;
}

// The rows of "items" that GDAL reads, or -1 when it cannot read them all.
long long rows_read(const fs::path& geodatabase)
{
    const auto notes = notes_read(geodatabase);
    return notes ? static_cast<long long>(notes->size()) : -1;
}

// The rows the class holds before a test's fault: each of them whole, and
// nothing of the failed write beside them.
std::optional<std::vector<std::string>> earlier_notes()
{
    return std::vector<std::string>(100, std::string(200, 'x'));
}

// The notes of the rows of "items" that GDAL reads, with the count of rows
// that the class's header gives.
std::pair<std::vector<std::string>, GIntBig> rows_on_disk(const fs::path& geodatabase)
{
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(geodatabase.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    OGRLayer* layer = dataset ? dataset->GetLayerByName("items") : nullptr;
    if (!layer)
        return {};
    std::vector<std::string> notes;
    for (auto& row : *layer)
        if (row)
            notes.emplace_back(row->GetFieldAsString("note"));
    return {notes, layer->GetFeatureCount(FALSE)};
}

// The free-space lists of the geodatabase's tables, with a hash of their bytes.
std::vector<std::pair<std::string, std::size_t>> free_lists(const fs::path& geodatabase)
{
    std::vector<std::pair<std::string, std::size_t>> lists;
    for (const auto& [name, bytes] : faults::test::folder_bytes(geodatabase))
        if (fs::path(name).extension() == ".freelist")
            lists.emplace_back(name, std::hash<std::string>{}(bytes));
    return lists;
}

class FileGdbFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir_.path());
        // The class's file becomes the geodatabase's largest.
        insert_rows(create_note_table(IFeatureWorkspacePtr(workspace), L"items"), 100);
    }
    fs::path geodatabase() const { return dir_ / "data.gdb"; }

    // Room for every file as it is and a little more: a few rows fit in the
    // driver's buffers, not in the class's file.
    faults::test::ChildSetup full() const
    {
        std::uintmax_t largest = 0;
        for (const auto& entry : fs::recursive_directory_iterator(geodatabase()))
            if (entry.is_regular_file())
                largest = std::max(largest, entry.file_size());
        faults::test::ChildSetup setup;
        setup.file_size_limit = largest + 100;
        return setup;
    }

    std::string in_a_full_child(const std::function<void(IWorkspaceEdit*, ITable*)>& work) const
    {
        const auto [outcome, finished] = faults::test::report_of_child(
            [&]() -> std::string {
                try {
                    IWorkspacePtr workspace =
                        factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase()));
                    work(IWorkspaceEditPtr(workspace), IFeatureWorkspacePtr(workspace)->OpenTable(L"items"));
                    return "written";
                } catch (const _com_error& error) {
                    return com::utf8_from_wide(error.Description());
                }
            },
            full());
        EXPECT_EQ(finished.exit_code, 0) << finished.err;
        return outcome;
    }

    velkor::test::TempDir dir_;
};

TEST_F(FileGdbFullDisk, ASavedSessionWhoseRowsDidNotReachTheDiskFailsAndKeepsTheClass)
{
    const std::string outcome = in_a_full_child([](IWorkspaceEdit* edit, ITable* table) {
        edit->StartEditing(false);
        edit->StartEditOperation();
        insert_rows(table, 3);
        edit->StopEditOperation();
        edit->StopEditing(true);
    });
    EXPECT_NE(outcome.find("did not all reach the disk (is it full?)"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("the header of 'a"), std::string::npos) << outcome;
    EXPECT_EQ(notes_read(geodatabase()), earlier_notes());
}

// The class that a failed write outside a session left: every reader reads
// the earlier rows without an error, and rows added once there is room
// again are read beside them.
void expect_taken_back(const std::string& outcome, const fs::path& geodatabase)
{
    EXPECT_NE(outcome.find("What was written to 'items' did not all reach the disk (is it full?)"),
              std::string::npos)
        << outcome;
    EXPECT_NE(outcome.find("were taken back; 'items' is as it was before them"), std::string::npos) << outcome;
    EXPECT_EQ(rows_on_disk(geodatabase), std::make_pair(*earlier_notes(), GIntBig{100}));
    EXPECT_EQ(notes_read(geodatabase), earlier_notes()) << "a reader fails on the rows that never reached the disk";

    constexpr int added = 2;
    {
        IWorkspacePtr workspace = factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase));
        insert_rows(IFeatureWorkspacePtr(workspace)->OpenTable(L"items"), added);
    }
    EXPECT_EQ(rows_read(geodatabase), static_cast<long long>(earlier_notes()->size()) + added);
}

TEST_F(FileGdbFullDisk, RowsAddedOutsideASessionThatDidNotReachTheDiskFailTheFlush)
{
    const std::string outcome = in_a_full_child([](IWorkspaceEdit*, ITable* table) { insert_rows(table, 3); });
    expect_taken_back(outcome, geodatabase());
}

// Rows stored one by one outside a session wait in the driver's buffers;
// a search that met their failed write would find no rows at all.
// Rows beyond what the driver's buffers hold are written at once; the one
// the disk refused is refused naming the disk, as a failed flush is.
TEST_F(FileGdbFullDisk, ARowTheDiskRefusedIsRefusedNamingTheDisk)
{
    const std::string outcome = in_a_full_child([](IWorkspaceEdit*, ITable* table) { insert_rows(table, 10000); });
    EXPECT_NE(outcome.find("Cannot add a row to 'items': "), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("(is the disk full?)"), std::string::npos) << outcome;
}

TEST_F(FileGdbFullDisk, RowsStoredOutsideASessionThatDidNotReachTheDiskFailTheSearch)
{
    const std::string outcome = in_a_full_child([](IWorkspaceEdit*, ITable* table) {
        for (int i = 0; i < 3; ++i) {
            IRowPtr row = table->CreateRow();
            row->put_Value(table->FindField(L"note"), VARIANT(std::wstring(200, L'y')));
            row->Store();
        }
        ICursorPtr rows = table->Search(nullptr, false);
        while (rows->NextRow()) {
        }
    });
    expect_taken_back(outcome, geodatabase());
}

// The geodatabase is opened again to take the rows back: every table open
// then reads it there, the one written to and the others.
TEST_F(FileGdbFullDisk, TheTablesOpenWhenRowsAreTakenBackReadTheGeodatabaseAfter)
{
    {
        IWorkspacePtr workspace = factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase()));
        insert_rows(create_note_table(IFeatureWorkspacePtr(workspace), L"others"), 5);
    }
    const auto [outcome, finished] = faults::test::report_of_child(
        [&]() -> std::string {
            try {
                IFeatureWorkspacePtr workspace =
                    factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase()));
                ITablePtr items = workspace->OpenTable(L"items");
                ITablePtr others = workspace->OpenTable(L"others");
                try {
                    insert_rows(items, 3);
                    return "written";
                } catch (const _com_error&) {
                    // Refused, and taken back: what the tables read now.
                }
                return std::to_string(items->RowCount(nullptr)) + " " + std::to_string(others->RowCount(nullptr));
            } catch (const _com_error& error) {
                return com::utf8_from_wide(error.Description());
            }
        },
        full());
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_EQ(outcome, "100 5");
}

// Each change of the catalog that a full disk may cut short.
enum class CatalogChangeKind { Table, FeatureDataset, Rename, RenameInSession };

struct CatalogCase {
    CatalogChangeKind kind;
    const char* name;
    const char* failure;  // how the failure begins
    bool reason_told;     // the catalog's reason, not the driver's own error
};

class FileGdbFullCatalog : public FileGdbFullDisk, public ::testing::WithParamInterface<CatalogCase> {};

// The change, as the child makes it.
void change_catalog(CatalogChangeKind kind, IWorkspace* workspace)
{
    IFeatureWorkspacePtr features(workspace);
    // Long enough for the class's catalog entry to grow.
    const std::wstring long_name = L"spare1_renamed_with_a_name_long_enough_to_move_its_entry";
    switch (kind) {
    case CatalogChangeKind::Table:
        create_note_table(features, L"more");
        break;
    case CatalogChangeKind::FeatureDataset:
        features->CreateFeatureDataset(L"more",
                                       create_spatial_reference_environment()->CreateProjectedCoordinateSystem(3857));
        break;
    case CatalogChangeKind::Rename:
        IDatasetPtr(features->OpenTable(L"spare1"))->Rename(long_name);
        break;
    case CatalogChangeKind::RenameInSession: {
        IWorkspaceEditPtr edit(workspace);
        edit->StartEditing(false);
        IDatasetPtr(features->OpenTable(L"spare1"))->Rename(long_name);
        edit->StopEditing(true);
        break;
    }
    }
}

TEST_P(FileGdbFullCatalog, WhatCannotBeWrittenLeavesTheCatalogAsItWas)
{
    const CatalogCase& c = GetParam();
    {
        // The catalog's file of items grows past its offsets' files.
        IWorkspacePtr workspace = factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase()));
        for (const wchar_t* name : {L"spare1", L"spare2"}) {
            IFieldsEditPtr fields = new_fields();
            fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
            IFeatureWorkspacePtr(workspace)->CreateTable(name, fields, CLSID_Object, GUID_NULL, L"");
        }
    }
    // Room for the catalog of items as it is, not for another entry.
    faults::test::ChildSetup full;
    full.file_size_limit = fs::file_size(geodatabase() / "a00000004.gdbtable") + 100;
    ASSERT_GT(*full.file_size_limit, fs::file_size(geodatabase() / "a00000004.gdbtablx") + 1000);
    const auto free_lists_before = free_lists(geodatabase());
    const auto [outcome, finished] = faults::test::report_of_child(
        [&]() -> std::string {
            try {
                change_catalog(c.kind, factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase())));
                return "changed";
            } catch (const _com_error& error) {
                return com::utf8_from_wide(error.Description());
            }
        },
        full);
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_EQ(outcome.rfind(c.failure, 0), 0u) << outcome;
    if (c.reason_told) {
        EXPECT_NE(outcome.find("the geodatabase's catalog did not all reach the disk (is it full?)"),
                  std::string::npos)
            << outcome;
    }
    // A list of free space left by the undone change would offer live rows.
    EXPECT_EQ(free_lists(geodatabase()), free_lists_before);

    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(geodatabase().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    ASSERT_TRUE(dataset);
    OGRLayer* catalog = dataset->GetLayerByName("GDB_Items");
    ASSERT_TRUE(catalog);
    CPLErrorReset();
    std::vector<std::string> names;
    for (auto& item : *catalog)
        names.emplace_back(item->GetFieldAsString("Name"));
    EXPECT_LT(CPLGetLastErrorType(), CE_Failure) << CPLGetLastErrorMsg();
    EXPECT_EQ(static_cast<GIntBig>(names.size()), catalog->GetFeatureCount(TRUE));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"", "Workspace", "items", "spare1", "spare2"}));
    EXPECT_EQ(rows_read(geodatabase()), 100);
}

INSTANTIATE_TEST_SUITE_P(
    All, FileGdbFullCatalog,
    ::testing::Values(CatalogCase{CatalogChangeKind::Table, "Table", "Cannot create 'more'", true},
                      // The placeholder class of a feature dataset fails in the driver itself.
                      CatalogCase{CatalogChangeKind::FeatureDataset, "FeatureDataset",
                                  "Cannot create the feature dataset 'more'", false},
                      CatalogCase{CatalogChangeKind::Rename, "Rename", "Cannot rename 'spare1'", true},
                      CatalogCase{CatalogChangeKind::RenameInSession, "RenameInSession", "Cannot save the edits",
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills the disk of `folder`, leaving about `room` bytes free.
bool fill_disk(const fs::path& folder, std::size_t room)
{
    const fs::path filler = folder / "filler";
    const int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0)
        return false;
    const std::string block(64 << 10, 'x');
    off_t written = 0;
    for (ssize_t n; (n = ::write(descriptor, block.data(), block.size())) > 0;)
        written += n;
    const bool cut = ::ftruncate(descriptor, std::max<off_t>(0, written - static_cast<off_t>(room))) == 0;
    ::close(descriptor);
    return cut;
}

// On a real small disk, where the driver's copy of a table before an edit
// is cut short: its rollback would put the cut copy in the table's place.
TEST(FileGdbNoRoom, AnEditWithoutRoomForTheDriversCopyFailsAndKeepsEveryRow)
{
    velkor::test::TempDir dir;
    const auto [outcome, finished] = faults::test::report_of_child(
        [&]() -> std::string {
            // A disk of its own, seen by this child alone.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=4m") != 0)
                return std::string("unavailable: ") + std::strerror(errno);
            std::string report;
            try {
                IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
                ITablePtr table = create_note_table(IFeatureWorkspacePtr(workspace), L"items");
                insert_rows(table, 3000);
                if (!fill_disk(dir.path(), 200 << 10))
                    return std::string("the disk could not be filled");
                IWorkspaceEditPtr edit(workspace);
                edit->StartEditing(false);
                edit->StartEditOperation();
                try {
                    IRowPtr row = table->GetRow(1);
                    row->put_Value(table->FindField(L"note"), VARIANT(std::wstring(L"changed")));
                    row->Store();
                    report += "stored\n";
                } catch (const _com_error& error) {
                    report += "edit: " + com::utf8_from_wide(error.Description()) + "\n";
                }
                edit->AbortEditOperation();
                edit->StopEditing(false);
                try {
                    IFieldsEditPtr more = new_fields();
                    more->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
                    IFeatureWorkspacePtr(workspace)->CreateTable(L"more", more, CLSID_Object, GUID_NULL, L"");
                    report += "made\n";
                } catch (const _com_error& error) {
                    report += "make: " + com::utf8_from_wide(error.Description()) + "\n";
                }
            } catch (const _com_error& error) {
                return "failed: " + com::utf8_from_wide(error.Description());
            }
            fs::remove(dir / "filler");
            return report + "rows: " + std::to_string(rows_read(dir / "data.gdb")) + "\n";
        },
        {});
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    if (outcome.starts_with("unavailable: "))
        GTEST_SKIP() << "no disk of its own can be mounted here: " << outcome;
    const std::string no_room = "has no room for the copy that an edit of a file geodatabase keeps until it is saved";
    EXPECT_NE(outcome.find("edit: Cannot change 'items': the disk of "), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("make: Cannot create 'more' in "), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("stored"), std::string::npos) << outcome;
    EXPECT_NE(outcome.find(no_room), std::string::npos) << outcome;
    EXPECT_NE(outcome.find("rows: 3000\n"), std::string::npos) << outcome;
}

}  // namespace
}  // namespace gdb::test
