// What an output may replace: one rule for names in a folder, every member
// file of a shapefile counted, and no input replaced in any spelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;

class OutputSafety : public ToolFixture {
protected:
    std::wstring at(const std::string& relative) { return path(std::wstring(relative.begin(), relative.end())); }

    // One feature of two points. A dataset left alone thus reads back as 1 feature and one
    // replaced by a split of such an input as 2, which is how the tests below tell them apart.
    void write_points(const std::string& layer)
    {
        write_layer(dir_.path(), {layer, wkbMultiPoint, {{"name", OFTString}}, {{"MULTIPOINT ((1 1),(2 2))", "a"}}});
    }

    // The files of the folder, by name.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets two listings be compared directly.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A shapefile written by GDAL, its files renamed to `name` with
    // upper-case extensions.
    void write_upper_case_shapefile(const std::string& name)
    {
        write_points("made.shp");
        // Turns made.shp into X.SHP for the name X, and likewise the index and the table.
        for (const std::string extension : {"shp", "shx", "dbf"}) {
            std::string upper = extension;
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            fs::rename(dir_.path() / ("made." + extension), dir_.path() / (name + "." + upper));
        }
    }
};

TEST_F(OutputSafety, AnyFileOfAShapefileOfTheOutputsNameInAnySpellingIsAnExistingDataset)
{
    struct Case {
        const char* what;
        // Puts the obstacle in place. It runs only after the folder has been emptied and the input
        // written, so it cannot be prepared while the cases are listed.
        std::function<void()> make;
        const char* output;
    };
    const Case cases[] = {
        {"another case", [this] { write_points("parcels.shp"); }, "Parcels.shp"},
        {"upper-case extensions", [this] { write_upper_case_shapefile("X"); }, "X.shp"},
        {"a lone dBASE table",
         [this] {
             // With wkbNone there are no shapes, and GDAL writes the .dbf alone despite the .shp
             // in the path.
             write_layer(dir_.path(), {"tbl.shp", wkbNone, {{"v", OFTInteger}}, {}});
         },
         "tbl.shp"},
        {"stray files",
         [this] {
             // Neither file is a dataset by itself, yet both bear the output's name and would be
             // taken for members of the new shapefile.
             std::ofstream(dir_.path() / "out.cpg") << "UTF-8";
             std::ofstream(dir_.path() / "out.qix") << "index";
         },
         "out.shp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or the files of the one before could cause the
        // refusal.
        fs::remove_all(dir_.path());
        fs::create_directories(dir_.path());
        write_points("in.shp");
        c.make();
        // Taken after make() and before the run, so the later comparison shows what the run alone
        // added or removed.
        const std::vector<std::string> before = files();
        const RunResult run =
            run_tool(L"Multipart2Singlepart", {{L"in_features", at("in.shp")}, {L"out_feature_class", at(c.output)}});
        EXPECT_FALSE(run.succeeded) << run;
        EXPECT_TRUE(run.has_error(L"already exists")) << run;
        EXPECT_EQ(files(), before);
    }
}

// An output the store refuses to make (a GeoPackage keeps names beginning
// "gpkg" for its own tables) fails the run of each tool making one output
// row or more per input feature: Execute says so, not the messages alone.
TEST_F(OutputSafety, AnOutputTheStoreRefusesToMakeFailsTheRun)
{
    // Input and refused output share one GeoPackage, so the container opens without trouble and
    // only the output's name can be at fault.
    write_layer(dir_.path(), {"data.gpkg/parcels",
                              wkbMultiPolygon,
                              {{"name", OFTString}},
                              {{"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((20 0,20 5,25 5,20 0)))", "a"}}});
    for (const wchar_t* tool : {L"Features2Centroids", L"Features2Points", L"Multipart2Singlepart"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(tool)));
        const RunResult run = run_tool(
            tool, {{L"in_features", at("data.gpkg/parcels")}, {L"out_feature_class", at("data.gpkg/gpkg_cells")}});
        EXPECT_TRUE(FAILED(run.result)) << run;
        EXPECT_FALSE(run.succeeded) << run;
        EXPECT_TRUE(run.has_error(L"Error in creating output FeatureClass")) << run;
        // The store's own reason has to come through beside the tool's general message.
        EXPECT_TRUE(run.has_error(L"reserved")) << run;
    }
    EXPECT_FALSE(layer_exists(dir_.path(), "data.gpkg/gpkg_cells"));
}

// Also while the folder is open, as the map keeps the folder of its layers.
TEST_F(OutputSafety, AnOverwrittenShapefileIsReplacedWhateverTheCaseOfItsName)
{
    write_points("in.shp");
    for (const bool folder_open : {false, true}) {
        SCOPED_TRACE(folder_open);
        // Each round has its own name, so the second does not meet the files of the first.
        const std::string old_name = folder_open ? "lots" : "parcels";
        const std::string new_name = folder_open ? "Lots" : "Parcels";
        write_points(old_name + ".shp");
        // Kept in a variable so that the workspace stays open throughout the run; in the first
        // round it is null and nothing holds the folder.
        IWorkspacePtr held =
            folder_open ? gdb::new_shapefile_workspace_factory()->OpenFromFile(dir_.path().wstring()) : nullptr;
        const RunResult run = run_tool(
            L"Multipart2Singlepart", {{L"in_features", at("in.shp")}, {L"out_feature_class", at(new_name + ".shp")}},
            true);
        ASSERT_TRUE(run.succeeded) << run;
        // The old shapefile had 1 feature, the split input gives 2: reading 2 under the new
        // spelling shows that the content was replaced.
        EXPECT_EQ(read_layer(dir_.path(), new_name + ".shp").features.size(), 2u);
    }
    for (const auto& name : files())
        EXPECT_EQ(name.find("_old"), std::string::npos) << name;
}

// The Editor keeps a session on the folder of the layers it edits: a tool
// still writes a new shapefile there and replaces one the session only
// read (a layer of the map), but not one the session edits; that refusal
// says so.
TEST_F(OutputSafety, AToolWritesANewShapefileIntoAFolderTheEditorIsEditing)
{
    write_points("in.shp");
    write_points("edited.shp");
    write_points("opened.shp");
    // The session is taken from this same workspace, and both tables are opened through it before
    // editing starts, as layers of a map would be.
    const IWorkspacePtr held = gdb::new_shapefile_workspace_factory()->OpenFromFile(dir_.path().wstring());
    const IWorkspaceEditPtr session = gdb::desktop_edit_session(held);
    ITablePtr opened = IFeatureWorkspacePtr(held)->OpenTable(L"opened");
    ITablePtr edited = IFeatureWorkspacePtr(held)->OpenTable(L"edited");
    session->StartEditing(false);
    // Reads through the session without changing anything, which makes `opened` a dataset the
    // session has only read.
    EXPECT_EQ(opened->RowCount(nullptr), 1);
    session->StartEditOperation();
    // Shapefile rows count from 0, so this deletes the only row. The change belongs to the session
    // and is not saved, which is what sets `edited` apart from `opened`.
    edited->GetRow(0)->Delete();
    session->StopEditOperation();

    const RunResult made = run_tool(
        L"Multipart2Singlepart", {{L"in_features", at("in.shp")}, {L"out_feature_class", at("new.shp")}}, true);
    ASSERT_TRUE(made.succeeded) << made;
    EXPECT_EQ(read_layer(dir_.path(), "new.shp").features.size(), 2u);

    const RunResult replaced_opened = run_tool(
        L"Multipart2Singlepart", {{L"in_features", at("in.shp")}, {L"out_feature_class", at("opened.shp")}}, true);
    ASSERT_TRUE(replaced_opened.succeeded) << replaced_opened;
    EXPECT_EQ(read_layer(dir_.path(), "opened.shp").features.size(), 2u);

    // Replacing is allowed here just as in the two runs above, so the refusal can only come from
    // the pending edit.
    const RunResult replaced_edited = run_tool(
        L"Multipart2Singlepart", {{L"in_features", at("in.shp")}, {L"out_feature_class", at("edited.shp")}}, true);
    EXPECT_FALSE(replaced_edited.succeeded);
    EXPECT_TRUE(replaced_edited.has_error(L"is being edited")) << replaced_edited;
    // The tool has to refuse for the right reason, not try to delete the files and report that
    // this failed.
    EXPECT_FALSE(replaced_edited.has_error(L"Cannot delete")) << replaced_edited;
    // False discards the edits, so the deleted row is back. The count of 1 proves two things: 0
    // would mean the deletion was saved, 2 that the tool had replaced the file.
    session->StopEditing(false);
    EXPECT_EQ(read_layer(dir_.path(), "edited.shp").features.size(), 1u);
    for (const auto& name : files()) {
        EXPECT_EQ(name.find("_old"), std::string::npos) << name;
        EXPECT_EQ(name.find("_unfinished"), std::string::npos) << name;
    }
}

TEST_F(OutputSafety, AnOutputThatIsAnInputInAnySpellingIsRefused)
{
    write_points("counties.shp");
    write_points("other.shp");
    write_points("data.gpkg/lots");
    write_points("data.gdb/lots");
    struct Case {
        const wchar_t* tool;
        std::wstring inputs;
        std::wstring output;
        // Another file on Linux: the refusal says why it is the same.
        const wchar_t* why = nullptr;
    };
    // The reason is expected only for shapefiles whose base name differs in case: COUNTIES.DBF
    // stands for COUNTIES, and "./" or a missing extension makes no difference. In the GeoPackage
    // and the geodatabase another case is refused without it. The hull cases match the second of
    // two inputs, so a check of the first alone would not do.
    const Case cases[] = {
        {L"Multipart2Singlepart", at("counties.shp"), at("COUNTIES.shp"),
         L": 'COUNTIES' and 'counties' differ only in the case of their letters, and name one dataset in a folder "
         L"of shapefiles"},
        {L"Multipart2Singlepart", at("counties.shp"), at("COUNTIES.DBF"), L": 'COUNTIES' and 'counties' differ"},
        {L"Multipart2Singlepart", at("counties.shp"), at("counties")},
        {L"Multipart2Singlepart", at("counties.shp"), at("./Counties.SHP"), L"'Counties' and 'counties' differ"},
        {L"Multipart2Singlepart", at("data.gpkg/lots"), at("data.gpkg/LOTS")},
        {L"Multipart2Singlepart", at("data.gdb/lots"), at("data.gdb/Lots")},
        {L"MultiLayerConvexHull", at("other.shp") + L";" + at("counties.shp"), at("counties.shp")},
        {L"MultiLayerConvexHull", at("counties.shp") + L";" + at("other.shp"), at("OTHER.shp"),
         L"'OTHER' and 'other' differ"},
    };
    // Taken once for all cases, since none may change the folder.
    const std::vector<std::string> before = files();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.output.begin(), c.output.end()));
        // Replacing is allowed, so the refusal cannot be the one for an output that already
        // exists.
        const RunResult run = run_tool(c.tool, {{L"in_features", c.inputs}, {L"out_feature_class", c.output}}, true);
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(L"output is same as input")) << run;
        // Checks both ways: the explanation must appear where `why` is set and must be absent
        // where it is null.
        EXPECT_EQ(run.has_error(L"differ only in the case of their letters"), c.why != nullptr) << run;
        if (c.why) {
            EXPECT_TRUE(run.has_error(c.why)) << run;
        }
        EXPECT_EQ(files(), before);
    }
    // files() compares names only, so the contents are read as well: 1 feature means the input was
    // not overwritten by its own split, which would have 2.
    EXPECT_EQ(read_layer(dir_.path(), "counties.shp").features.size(), 1u);
    EXPECT_EQ(read_layer(dir_.path(), "data.gpkg/lots").features.size(), 1u);
}

}  // namespace
}  // namespace gp::test
