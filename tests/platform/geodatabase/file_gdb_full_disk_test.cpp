// Rows that a file geodatabase's driver still held in its file buffers when
// the disk filled: its sync says nothing of the failed write, and its header
// then counts rows that the file does not hold.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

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

// The rows of "items" that GDAL reads, or -1 when it cannot read them all.
long long rows_read(const fs::path& geodatabase)
{
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(geodatabase.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    OGRLayer* layer = dataset ? dataset->GetLayerByName("items") : nullptr;
    if (!layer)
        return -1;
    CPLErrorReset();
    long long rows = 0;
    for (auto& row : *layer)
        rows += row ? 1 : 0;
    return CPLGetLastErrorType() >= CE_Failure || rows != layer->GetFeatureCount(TRUE) ? -1 : rows;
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
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(make_field(L"note", esriFieldTypeString, 250));
        ITablePtr table = IFeatureWorkspacePtr(workspace)->CreateTable(L"items", fields, CLSID_Object, GUID_NULL, L"");
        // The class's file becomes the geodatabase's largest.
        insert_rows(table, 100);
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
    EXPECT_EQ(rows_read(geodatabase()), 100);
}

TEST_F(FileGdbFullDisk, RowsAddedOutsideASessionThatDidNotReachTheDiskFailTheFlush)
{
    const std::string outcome = in_a_full_child([](IWorkspaceEdit*, ITable* table) { insert_rows(table, 3); });
    EXPECT_NE(outcome.find("What was written to 'items' did not all reach the disk (is it full?)"),
              std::string::npos)
        << outcome;
}

// Rows stored one by one outside a session wait in the driver's buffers;
// a search that met their failed write would find no rows at all.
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
    EXPECT_NE(outcome.find("What was written to 'items' did not all reach the disk (is it full?)"),
              std::string::npos)
        << outcome;
}

// A table, a feature dataset.
class FileGdbFullCatalog : public FileGdbFullDisk, public ::testing::WithParamInterface<bool> {};

TEST_P(FileGdbFullCatalog, WhatCannotBeMadeLeavesTheCatalogAsItWas)
{
    const bool feature_dataset = GetParam();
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
                IWorkspacePtr workspace = factory_for(Kind::FileGdb)->OpenFromFile(com::path_text(geodatabase()));
                if (feature_dataset) {
                    ISpatialReferenceFactoryPtr references = create_spatial_reference_environment();
                    IFeatureWorkspacePtr(workspace)->CreateFeatureDataset(
                        L"more", references->CreateProjectedCoordinateSystem(3857));
                } else {
                    IFieldsEditPtr fields = new_fields();
                    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
                    fields->AddField(make_field(L"note", esriFieldTypeString, 250));
                    IFeatureWorkspacePtr(workspace)->CreateTable(L"more", fields, CLSID_Object, GUID_NULL, L"");
                }
                return "made";
            } catch (const _com_error& error) {
                return com::utf8_from_wide(error.Description());
            }
        },
        full);
    EXPECT_EQ(finished.exit_code, 0) << finished.err;
    EXPECT_EQ(outcome.rfind("Cannot create ", 0), 0u) << outcome;
    // The driver says nothing of the table's catalog entry (a feature
    // dataset's placeholder class fails in the driver itself).
    if (!feature_dataset) {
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
    int entries = 0;
    for (auto& item : *catalog) {
        entries += item ? 1 : 0;
        EXPECT_STRNE(item->GetFieldAsString("Name"), "more");
    }
    EXPECT_LT(CPLGetLastErrorType(), CE_Failure) << CPLGetLastErrorMsg();
    EXPECT_EQ(entries, catalog->GetFeatureCount(TRUE));
    EXPECT_EQ(rows_read(geodatabase()), 100);
}

INSTANTIATE_TEST_SUITE_P(All, FileGdbFullCatalog, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FeatureDataset" : "Table"; });

}  // namespace
}  // namespace gdb::test
