/*
 * Exercises the path-based workspace helpers and the staged writing of output datasets against
 * real files in a temporary folder. One fixture builds a folder with a workspace of each local
 * kind and tests opening, creation, classification, identity, name checks and dataset access on
 * it. The other runs the same output tests for each pairing of workspace kind with feature class
 * or table. There an output is created under a provisional name, filled, and then either kept,
 * which swaps it in, or dropped. The outcome is read back through ogrinfo, so it does not depend
 * on the code under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edit_session_guard.h"
#include "core/field_utils_check.h"
#include "core/output_dataset.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/core/output_dataset_fixture.h"
#include "tests/support/ogrinfo.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// A folder holding one workspace of every kind: "city.gdb" with the feature
// dataset "transport", "shapes" with roads.shp and owners.dbf, "db.gpkg",
// an empty folder and an empty folder named like a file geodatabase.
class Workspaces : public ::testing::Test {
protected:
    // Runs before each test, so each one may change the files freely. The order matters where a
    // folder must exist before it is opened or filled. The file geodatabase and the shapefile
    // folder stay open in members, while "db.gpkg" is just created, and the tests that need it
    // open it by path.
    void SetUp() override
    {
        write_file_gdb_with_feature_dataset(dir_.path(), "city", "transport");
        city_ = gdb::new_file_gdb_workspace_factory()->OpenFromFile(at(L"city.gdb"));
        fs::create_directory(dir_ / "shapes");
        shapes_ = gdb::new_shapefile_workspace_factory()->OpenFromFile((dir_ / "shapes").wstring());
        shapes_->CreateFeatureClass(L"roads.shp", polyline_fields(), GUID_NULL, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        shapes_->CreateTable(L"owners.dbf", table_fields(), GUID_NULL, GUID_NULL, L"");
        gdb::new_access_workspace_factory()->Create(dir_.path().wstring(), L"db");
        fs::create_directory(dir_ / "empty");
        // Has the name of a file geodatabase but none of its contents, to show that the extension
        // alone does not decide the kind.
        fs::create_directory(dir_ / "fake.gdb");
    }

    static IFieldsPtr polyline_fields()
    {
        return fields_of(
            {field(L"OBJECTID", esriFieldTypeOID), field(L"value", esriFieldTypeInteger), shape(esriGeometryPolyline)});
    }
    static IFieldsPtr table_fields()
    {
        return fields_of({field(L"OBJECTID", esriFieldTypeOID), field(L"value", esriFieldTypeInteger)});
    }
    // Joins with "/"; tests that need a backslash spell it out in `relative` or build the path
    // themselves.
    std::wstring at(const std::wstring& relative) const { return dir_.path().wstring() + L"/" + relative; }

    // Declared before the workspace pointers and therefore destroyed after them, so the workspaces
    // are released while the folder object still exists.
    TempDir dir_;
    IFeatureWorkspacePtr city_;
    IFeatureWorkspacePtr shapes_;
};

// `opened` is the path the workspace must report, which is the parent of `path` when the last
// resort was used. It stays null for an open that raises.
struct OpenCase {
    const wchar_t* path;
    const CLSID* factory;  // null: the open raises
    const wchar_t* opened;
    bool last_resort;
};

TEST_F(Workspaces, OpenTriesFactoriesInOrderThenTheParentAsPersonalGeodatabase)
{
    // A folder that is not a real file geodatabase opens as a shapefile workspace, even when empty
    // or named "fake.gdb". "db.gpkg/roads_fd" does not open itself, so its parent "db.gpkg" is
    // opened and the flag is set. For "city.gdb/transport" the parent exists but is no personal
    // geodatabase, so the open raises, with the flag set all the same.
    const OpenCase cases[] = {
        {L"city.gdb", &gdb::CLSID_FileGDBWorkspaceFactory, L"city.gdb", false},
        {L"shapes", &gdb::CLSID_ShapefileWorkspaceFactory, L"shapes", false},
        {L"empty", &gdb::CLSID_ShapefileWorkspaceFactory, L"empty", false},
        {L"fake.gdb", &gdb::CLSID_ShapefileWorkspaceFactory, L"fake.gdb", false},
        {L"db.gpkg", &gdb::CLSID_AccessWorkspaceFactory, L"db.gpkg", false},
        {L"db.gpkg/roads_fd", &gdb::CLSID_AccessWorkspaceFactory, L"db.gpkg", true},
        {L"db.gpkg\\roads_fd", &gdb::CLSID_AccessWorkspaceFactory, L"db.gpkg", true},
        // The last resort is for personal geodatabases only.
        {L"city.gdb/transport", nullptr, nullptr, true},
        {L"missing/sub", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts as the opposite of the expected value, so the later check passes only if the
        // function wrote the flag, also when it raised.
        bool last_resort = !c.last_resort;
        if (!c.factory) {
            EXPECT_THROW(utils::open_workspace(at(c.path), &last_resort), _com_error);
            EXPECT_EQ(last_resort, c.last_resort);
            continue;
        }
        IWorkspacePtr workspace = utils::open_workspace(at(c.path), &last_resort);
        ASSERT_TRUE(workspace);
        EXPECT_EQ(workspace->WorkspaceFactory()->GetClassID(), *c.factory);
        // Compared as paths and not as strings, so a repeated separator makes no difference.
        EXPECT_EQ(fs::path(workspace->PathName()), fs::path(at(c.opened)));
        EXPECT_EQ(last_resort, c.last_resort);
    }
}

TEST_F(Workspaces, OpenOrCreateGeodatabases)
{
    struct Case {
        // Both functions share this signature, which lets one loop hold them to the same rules.
        IWorkspacePtr (*open_or_create)(const std::wstring&, long);
        const wchar_t* path;
        const CLSID* factory;
    };
    const Case cases[] = {
        {&utils::open_or_create_personal_gdb, L"new.gpkg", &gdb::CLSID_AccessWorkspaceFactory},
        {&utils::open_or_create_file_gdb, L"new.gdb", &gdb::CLSID_FileGDBWorkspaceFactory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        IWorkspacePtr created = c.open_or_create(at(c.path), 0);
        ASSERT_TRUE(created);
        EXPECT_TRUE(fs::exists(at(c.path)));
        EXPECT_EQ(created->WorkspaceFactory()->GetClassID(), *c.factory);
        // The second call must find what the first one made; equal pointers mean the same
        // workspace, not another one opened on the same files.
        EXPECT_TRUE(c.open_or_create(at(c.path), 0) == created);
        // The missing parent folder is not created on the way; the call raises.
        EXPECT_THROW(c.open_or_create(at(std::wstring(L"missing/") + c.path), 0), _com_error);
    }
    // A file that does not open is never replaced.
    std::ofstream(dir_ / "bad.gpkg") << "not a database";
    EXPECT_THROW(utils::open_or_create_personal_gdb(at(L"bad.gpkg"), 0), _com_error);
    // The temporary stream closed at the end of its statement, so the 14 characters of "not a
    // database" were on disk before the open was tried. An unchanged size shows that no new
    // database was written over them.
    EXPECT_EQ(fs::file_size(dir_ / "bad.gpkg"), 14u);
}

TEST_F(Workspaces, KindsOfNamesAndWorkspaces)
{
    IWorkspacePtr gpkg = utils::open_workspace(at(L"db.gpkg"));
    struct Case {
        IDatasetNamePtr name;
        bool access, sde, shapefile;
    };
    // The kind is taken from the workspace that a name refers to, so the table "t" need not exist
    // and the "sde" server is not contacted by opening it here. A file geodatabase is none of the
    // three kinds, and a name without a workspace, or no name at all, answers false to each
    // question.
    const Case cases[] = {
        {INamePtr(IDatasetPtr(shapes_->OpenFeatureClass(L"roads.shp"))->FullName()), false, false, true},
        {INamePtr(IDatasetPtr(shapes_->OpenTable(L"owners.dbf"))->FullName()), false, false, true},
        {gdb::new_table_name(IWorkspaceNamePtr(IDatasetPtr(gpkg)->FullName()), L"t"), true, false, false},
        {gdb::new_table_name(IWorkspaceNamePtr(IDatasetPtr(city_)->FullName()), L"t"), false, false, false},
        {gdb::new_table_name(gdb::new_workspace_name(gdb::new_sde_workspace_factory(), L"server"), L"t"), false, true,
         false},
        {gdb::new_table_name(nullptr, L"no workspace"), false, false, false},
        {nullptr, false, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The rows carry no label, so the index identifies the one that fails.
        SCOPED_TRACE(i);
        EXPECT_EQ(utils::is_access_workspace(cases[i].name), cases[i].access);
        EXPECT_EQ(utils::is_sde_workspace(cases[i].name), cases[i].sde);
        EXPECT_EQ(utils::is_shapefile_workspace(cases[i].name), cases[i].shapefile);
    }
    EXPECT_TRUE(utils::is_shapefile_workspace(IWorkspacePtr(shapes_)));
    EXPECT_FALSE(utils::is_shapefile_workspace(IWorkspacePtr(city_)));
    // The cast states which overload is meant, since the function also takes dataset names.
    EXPECT_FALSE(utils::is_shapefile_workspace(static_cast<IWorkspace*>(nullptr)));
}

TEST_F(Workspaces, EditStateAndIdentity)
{
    IFeatureWorkspacePtr gpkg = utils::open_workspace(at(L"db.gpkg"));
    ITablePtr table = gpkg->CreateTable(L"items", table_fields(), gdb::CLSID_Object, GUID_NULL, L"");
    EXPECT_FALSE(utils::is_dataset_being_edited(IDatasetPtr(table)));
    IWorkspaceEditPtr(gpkg)->StartEditing(false);
    EXPECT_TRUE(utils::is_dataset_being_edited(IDatasetPtr(table)));
    // Opens the same file a second time while the session is running: the edit state belongs to
    // the workspace, not to the pointer that started the session.
    EXPECT_TRUE(utils::is_being_edited(IWorkspacePtr(utils::open_workspace(at(L"db.gpkg")))));
    IWorkspaceEditPtr(gpkg)->StopEditing(false);
    EXPECT_FALSE(utils::is_being_edited(IWorkspacePtr(shapes_)));
    // Null arguments are answered with false or an empty pointer, so callers may pass on a failed
    // lookup without a check of their own.
    EXPECT_FALSE(utils::is_being_edited(nullptr));
    EXPECT_FALSE(utils::is_dataset_being_edited(nullptr));
    EXPECT_FALSE(utils::get_workspace(nullptr));
    EXPECT_TRUE(utils::get_workspace(IDatasetPtr(table)) == IWorkspacePtr(gpkg));

    // Opened separately, by "\" or "/", the same geodatabase is the same workspace.
    IWorkspacePtr city_again = utils::open_workspace(dir_.path().wstring() + L"\\city.gdb");
    EXPECT_TRUE(utils::is_same_workspace(IWorkspacePtr(city_), city_again));
    EXPECT_FALSE(utils::is_same_workspace(IWorkspacePtr(city_), IWorkspacePtr(gpkg)));
    // Two folders opened by the same factory are still different workspaces.
    EXPECT_FALSE(utils::is_same_workspace(IWorkspacePtr(shapes_), IWorkspacePtr(utils::open_workspace(at(L"empty")))));
    EXPECT_FALSE(utils::is_same_workspace(IWorkspacePtr(city_), nullptr));
}

TEST_F(Workspaces, TableNamesAreCheckedForTheTargetWorkspace)
{
    struct Case {
        const wchar_t* path;
        bool valid;
        esriTableNameErrorType error;
        const wchar_t* corrected;
    };
    // The corrected result is the whole path with just the last part changed. The space becomes
    // "_" and the extension stays, the reserved word gets a trailing "_", and the leading digit
    // gets a "T" before it. A valid name comes back as it was.
    const Case cases[] = {
        {L"shapes/my table.dbf", false, esriTableNameInvalidCharacter, L"shapes/my_table.dbf"},
        {L"shapes/roads2.shp", true, esriNoTableNameError, L"shapes/roads2.shp"},
        {L"city.gdb/select", false, esriTableNameSQLReservedWord, L"city.gdb/select_"},
        {L"db.gpkg/1roads", false, esriTableNameInvalidStartingCharacter, L"db.gpkg/T1roads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::wstring corrected;
        esriTableNameErrorType error = esriNoTableNameError;
        EXPECT_EQ(utils::validate_table_path(at(c.path), corrected, error), c.valid);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(corrected, at(c.corrected));
    }
}

TEST_F(Workspaces, FieldReportNamesEveryCorrectedField)
{
    // "population_2020" has 15 characters and a shapefile field name may have 10, so it is cut to
    // "population". "land-use" is short enough but its hyphen is not allowed in any of the three
    // targets below.
    IFieldsPtr fields = fields_of({field(L"FID", esriFieldTypeOID), field(L"population_2020", esriFieldTypeInteger),
                                   field(L"land-use", esriFieldTypeString), shape(esriGeometryPolygon)});
    IFieldsPtr corrected;
    EXPECT_EQ(utils::check_output_fields(at(L"shapes/out.shp"), fields, corrected),
              L"Bad field: 'population_2020' (Field name is too long)\nCorrected field: 'population'\n"
              L"Bad field: 'land-use' (Field name contains invalid character)\nCorrected field: 'land_use'\n");
    // Correction keeps the number and order of the fields and leaves valid names alone, so
    // positions in the old list still fit the new one.
    EXPECT_EQ(names_of(corrected), (std::vector<std::wstring>{L"FID", L"population", L"land_use", L"SHAPE"}));
    // A geodatabase takes the long name; without a workspace the general rules apply.
    EXPECT_EQ(utils::check_output_fields(at(L"city.gdb/out"), fields, corrected),
              L"Bad field: 'land-use' (Field name contains invalid character)\nCorrected field: 'land_use'\n");
    // The folder "missing/sub" does not open as a workspace, and the check carries on without one
    // instead of raising.
    EXPECT_EQ(utils::check_output_fields(at(L"missing/sub/out"), fields, corrected),
              L"Bad field: 'land-use' (Field name contains invalid character)\nCorrected field: 'land_use'\n");
    IEnumFieldErrorPtr errors;
    EXPECT_TRUE(utils::validate_fields_at_path(at(L"city.gdb/out"), table_fields(), errors, corrected));
    // A list without errors leaves the error list unset, yet `corrected` is still filled and can
    // be used in either case.
    EXPECT_FALSE(errors);
    EXPECT_EQ(names_of(corrected), (std::vector<std::wstring>{L"OBJECTID", L"value"}));
}

TEST_F(Workspaces, DatasetsOpenByPath)
{
    // A path without a dataset name, either empty or ending in a separator, gives a null pointer.
    // A name that is missing or of the wrong kind raises instead, as the last two checks show, so
    // callers have two outcomes to handle.
    EXPECT_FALSE(utils::open_feature_class(L""));
    EXPECT_FALSE(utils::open_table(at(L"shapes/")));
    EXPECT_TRUE(utils::open_feature_class(at(L"shapes/roads.shp")));
    EXPECT_TRUE(utils::open_table(at(L"shapes\\owners.dbf")));
    EXPECT_THROW(utils::open_feature_class(at(L"shapes/owners.dbf")), _com_error);
    EXPECT_THROW(utils::open_table(at(L"city.gdb/none")), _com_error);
}

TEST_F(Workspaces, FeatureDatasetLevelsOutsidePersonalGeodatabasesAreRefused)
{
    // Personal geodatabases hold no feature datasets here; file geodatabase
    // paths are not rescued by the personal-geodatabase fall-back.
    for (const wchar_t* path : {L"db.gpkg/roads_fd/roads", L"city.gdb/transport/roads"}) {
        SCOPED_TRACE(path);
        // The same field list is accepted by the fixture for roads.shp, so it is the extra path
        // level that is refused here.
        EXPECT_THROW(utils::create_feature_class_at_path(at(path), polyline_fields(), false), _com_error);
    }
}

TEST_F(Workspaces, ToolOutputIsCreatedFromItsNameWithCheckedFields)
{
    IWorkspaceNamePtr city = IDatasetPtr(city_)->FullName();
    // The name carries both the workspace and the feature dataset, so no path is needed to say
    // where the class goes.
    IDatasetNamePtr name =
        gdb::new_feature_class_name(city, L"parcels", gdb::new_feature_dataset_name(city, L"transport"));
    IFieldsPtr fields = fields_of(
        {field(L"OBJECTID", esriFieldTypeOID), field(L"land-use", esriFieldTypeString), shape(esriGeometryPolygon)});
    // `fields` goes in with "land-use" and comes back with the corrected list. Code that fills the
    // class afterwards must use the names from this list, not those it passed in.
    ASSERT_TRUE(utils::create_feature_class(name, fields));
    EXPECT_EQ(names_of(fields), (std::vector<std::wstring>{L"OBJECTID", L"land_use", L"SHAPE"}));
    // Drops the fixture's pointer, so the class is looked up by path and not through the workspace
    // the test started with.
    city_ = nullptr;
    // The path leaves out "transport": a class inside a feature dataset is found directly under
    // its geodatabase, and the next check confirms that it does lie in one.
    IFeatureClassPtr created = utils::open_feature_class(at(L"city.gdb/parcels"));
    EXPECT_TRUE(created->FeatureDataset());
    EXPECT_GE(created->FindField(L"land_use"), 0);
    EXPECT_EQ(created->ShapeFieldName(), L"SHAPE");
}

struct OutputCase {
    Kind kind;
    bool feature_class;
};

class OutputDatasets : public ::testing::TestWithParam<OutputCase> {
protected:
    void SetUp() override
    {
        // The workspace pointer is local and is released when SetUp ends; the tests keep the path
        // and reach the data through that.
        IWorkspacePtr workspace = make_workspace(GetParam().kind, dir_.path());
        workspace_ = com::to_path(workspace->PathName());
        path_ = path_of(L"roads");
    }

    std::wstring path_of(const std::wstring& name) const
    {
        // In a shapefile folder the extension tells a feature class from a table, so "roads"
        // becomes "roads.shp" or "roads.dbf". Geodatabase names take no extension.
        const bool folder = GetParam().kind == Kind::Shapefile;
        const wchar_t* extension = GetParam().feature_class ? L".shp" : L".dbf";
        return com::path_text(workspace_) + L"/" + name + (folder ? extension : L"");
    }
    IFieldsPtr fields(const wchar_t* attribute) const
    {
        // Builds a new list on each call, with a shape field added last for feature classes.
        // `attribute` is the mark by which the tests tell the old output ("first") from the new
        // one ("second").
        IFieldsEditPtr list = fields_of({field(L"OBJECTID", esriFieldTypeOID), field(attribute, esriFieldTypeInteger)});
        if (GetParam().feature_class)
            list->AddField(shape(esriGeometryPolyline));
        return list;
    }
    // The caller owns the returned output and has to call keep() on it; one destroyed without that
    // is taken away again, as the failed-write test shows.
    utils::staged_output create_at(const std::wstring& path, IFields* list, bool overwrite) const
    {
        if (GetParam().feature_class)
            return utils::create_feature_class_at_path(path, list, overwrite);
        return utils::create_table_at_path(path, list, overwrite);
    }
    utils::staged_output create(IFields* list, bool overwrite) const { return create_at(path_, list, overwrite); }

    // "roads" with three rows and the field "first", kept.
    void write_first() const
    {
        utils::staged_output first = create(fields(L"first"), false);
        ASSERT_TRUE(first);
        insert_rows(first.table(), 3, L"first");
        // Without this the three rows would vanish with `first` at the end of the function, and
        // the tests would have no old output to protect.
        first.keep();
    }

    // Each layer GDAL itself reads in the workspace, with its feature count.
    std::map<std::string, long long> layers() const { return ogrinfo_feature_counts(workspace_); }
    // Asks for the summary of all layers: the field definitions are listed but no rows, so a field
    // name found in the text cannot come from a value.
    std::string described() const { return ogrinfo(workspace_, "-so -al"); }
    // The files of a folder workspace whose names hold `part`.
    std::vector<std::string> files_named(const std::string& part) const
    {
        std::vector<std::string> found;
        // Looks at the files themselves, which also finds a leftover part that GDAL would not
        // report as a layer.
        for (const auto& entry : fs::recursive_directory_iterator(workspace_))
            if (entry.path().filename().string().find(part) != std::string::npos)
                found.push_back(entry.path().filename().string());
        return found;
    }

    TempDir dir_;
    fs::path workspace_;
    std::wstring path_;
};

TEST_P(OutputDatasets, ExistingOutputKeepsItsNameUntilTheNewOneIsKept)
{
    write_first();
    // An existing name without leave to overwrite is not an error: the output returned is empty,
    // so callers must test it before use.
    EXPECT_FALSE(create(fields(L"second"), false));
    EXPECT_EQ(utils::open_table(path_)->RowCount(nullptr), 3);

    // A replacement that cannot be created leaves the old output as it was.
    EXPECT_THROW(create(nullptr, true), _com_error);
    ITablePtr kept = utils::open_table(path_);
    EXPECT_EQ(kept->RowCount(nullptr), 3);
    EXPECT_GE(kept->FindField(L"first"), 0);
    // The exact map also proves that the failed attempt left no provisional layer beside "roads".
    EXPECT_EQ(layers(), (std::map<std::string, long long>{{"roads", 3}}));
    // Lets go of the old table, so nothing in this test still holds it when it is replaced.
    kept = nullptr;

    utils::staged_output replaced = create(fields(L"second"), true);
    ASSERT_TRUE(replaced);
    // The provisional name has a varying end, so it is read from the table and just its beginning
    // is checked.
    const std::wstring unfinished = IDatasetPtr(replaced.table())->Name();
    EXPECT_TRUE(unfinished.starts_with(L"roads_unfinished_")) << com::utf8_from_wide(unfinished);
    {
        // Rows written in an edit session are committed before the swap.
        utils::edit_session_guard session(IWorkspaceEditPtr(IDatasetPtr(replaced.table())->Workspace()));
        insert_rows(replaced.table(), 2, L"second");
        // Set after the rows are in, so an exception from insert_rows leaves without asking for a
        // commit.
        session.commit = true;
    }
    // Readers still find the old output whole under its name.
    EXPECT_EQ(layers(), (std::map<std::string, long long>{{"roads", 3}, {com::utf8_from_wide(unfinished), 2}}));
    replaced.keep();
    // The table pointer obtained before the swap stays usable and now reports the final name.
    EXPECT_EQ(IDatasetPtr(replaced.table())->Name(), L"roads");
    EXPECT_EQ(layers(), (std::map<std::string, long long>{{"roads", 2}}));
    const std::string fields_read = described();
    // The row count alone could not tell a replaced dataset from an emptied and refilled one; the
    // field names show that the new definition came with the rows.
    EXPECT_NE(fields_read.find("second: Integer"), std::string::npos) << fields_read;
    EXPECT_EQ(fields_read.find("first: Integer"), std::string::npos) << fields_read;
}

struct FailedWriteCase {
    const char* name;
    const wchar_t* output;
    bool overwrite;
};

// A write that fails after the creation, over the old output and as a new
// one: the old output is read back whole under its name by GDAL, and
// nothing of the new one is left under any name.
TEST_P(OutputDatasets, AWriteThatFailsLeavesTheOldOutputWholeAndNothingOfTheNewOne)
{
    write_first();
    // The first row fails while replacing the existing output, the second while writing a name
    // that did not exist. Both must end in the same state, three rows in "roads" and nothing else.
    const FailedWriteCase cases[] = {
        {"replacing", L"roads", true},
        {"new_name", L"lanes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception unwinds the block and destroys `output` before keep() was called. That
        // destruction is what has to remove the new dataset, so the checks below must stay outside
        // the block.
        EXPECT_THROW(
            {
                utils::staged_output output = create_at(path_of(c.output), fields(L"second"), c.overwrite);
                ASSERT_TRUE(output);
                insert_rows(output.table(), 2, L"second");
                throw std::runtime_error("the run failed writing its rows");
            },
            std::runtime_error);
        EXPECT_EQ(layers(), (std::map<std::string, long long>{{"roads", 3}}));
        const std::string fields_read = described();
        EXPECT_NE(fields_read.find("first: Integer"), std::string::npos) << fields_read;
        // Searches for the bare field name, so a trace of the new definition in any layer makes
        // the check fail.
        EXPECT_EQ(fields_read.find("second"), std::string::npos) << fields_read;
        // The single files of a dataset can be searched by name in a shapefile folder; for the
        // geodatabase kinds the layer list above has to be enough.
        if (GetParam().kind == Kind::Shapefile) {
            EXPECT_EQ(files_named("_unfinished"), std::vector<std::string>{});
            EXPECT_EQ(files_named("lanes"), std::vector<std::string>{});
        }
    }
}

// Covers the three workspace kinds, each with a feature class and with a table, which makes six
// runs of each test.
INSTANTIATE_TEST_SUITE_P(Kinds, OutputDatasets,
                         ::testing::Values(OutputCase{Kind::Shapefile, true}, OutputCase{Kind::Shapefile, false},
                                           OutputCase{Kind::FileGdb, true}, OutputCase{Kind::FileGdb, false},
                                           OutputCase{Kind::GeoPackage, true}, OutputCase{Kind::GeoPackage, false}),
                         [](const auto& info) {
                             // The suffix joins the kind with "Class" or "Table", because the test
                             // framework needs a different name for each parameter.
                             return std::string(gdb::test::kind_name(info.param.kind)) +
                                 (info.param.feature_class ? "Class" : "Table");
                         });

}  // namespace
}  // namespace velkor::test
