// Create File GDB and Create Personal GDB, run as the command line runs them.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/read_only_folder.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Ties a tool to the file it must make for the output name parcels and to the short name of the
// GDAL driver that must open that file, so a test can loop over both formats.
struct Kind {
    const wchar_t* tool;
    const char* file;
    const char* driver;
};

const Kind kinds[] = {
    {L"CreateFGDB", "parcels.gdb", "OpenFileGDB"},
    {L"CreatePGDB", "parcels.gpkg", "GPKG"},
};

class CreateGdbTools : public ToolFixture {
protected:
    // Gives the short name of the driver that opens the file, or an empty string when none does,
    // so a missing or broken output shows up as a failed comparison and not as a null dereference.
    // The name is copied into the result before the dataset closes, and the file is free again
    // once the call returns.
    std::string driver_of(const std::string& file)
    {
        GDALAllRegister();
        // Read-only, GDAL opens no empty GeoPackage.
        GdalDatasetPtr dataset(static_cast<GDALDataset*>(
            GDALOpenEx((dir_.path() / file).c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
        return dataset ? dataset->GetDriver()->GetDescription() : "";
    }
    // Counts the top level only. A file geodatabase is a folder with many files in it, yet it
    // counts as one entry, so the same expected number fits both formats.
    std::size_t entries() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            ++count;
        return count;
    }
};

TEST_F(CreateGdbTools, CreateAnEmptyGeodatabaseAndReplaceItOnlyWhenAllowed)
{
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const std::wstring folder = dir_.path().wstring();
        // The name comes with a blank before it and a tab after it. The next check looks for the
        // file without them, so it fails if they end up in the file name.
        ASSERT_TRUE(run_tool(kind.tool, {{{}, folder}, {{}, L" parcels\t"}}).succeeded);
        EXPECT_EQ(driver_of(kind.file), kind.driver);

        // This layer is the marker for the rest of the loop: it must survive the refused run and
        // be gone after the allowed one.
        write_layer(dir_.path(), {std::string(kind.file) + "/kept", wkbPoint, {}, {{"POINT (1 2)"}}});
        const RunResult again = run_tool(kind.tool, {{{}, folder}, {{}, L"parcels"}});
        EXPECT_FALSE(again.succeeded);
        EXPECT_TRUE(again.has_error(L"Output " + path(std::wstring(kind.file, kind.file + strlen(kind.file))) +
                                    L" already exists"))
            << again;
        EXPECT_TRUE(layer_exists(dir_.path(), std::string(kind.file) + "/kept"));

        // The last argument is what permits overwriting. The folder and the name are the same as
        // in the run that was refused above.
        const RunResult replaced = run_tool(kind.tool, {{{}, folder}, {{}, L"parcels"}}, true);
        EXPECT_TRUE(replaced.succeeded) << replaced;
        EXPECT_EQ(driver_of(kind.file), kind.driver);
        EXPECT_FALSE(layer_exists(dir_.path(), std::string(kind.file) + "/kept"));
        // Nothing is left beside it: neither the old one nor a half-made one.
        EXPECT_EQ(entries(), 1u);
        std::filesystem::remove_all(dir_.path() / kind.file);
    }
}

TEST_F(CreateGdbTools, OverwriteReplacesOnlyWhatOpensAsAGeodatabaseOfTheKind)
{
    // An entry that already has the output's name but is no geodatabase, either as a folder with a
    // file in it or as a plain file.
    struct Case {
        const wchar_t* tool;
        const char* entry;
        bool folder;
    };
    // The last case puts a folder where the GeoPackage file would go, so the check must cope with
    // the wrong sort of entry as well as with wrong content.
    const Case cases[] = {
        {L"CreateFGDB", "parcels.gdb", true},
        {L"CreatePGDB", "parcels.gpkg", false},
        {L"CreatePGDB", "parcels.gpkg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::filesystem::path entry = dir_.path() / c.entry;
        // The file whose survival proves that nothing was replaced: the note inside the folder, or
        // the entry itself when it is a plain file.
        const std::filesystem::path kept = c.folder ? entry / "notes.txt" : entry;
        if (c.folder)
            std::filesystem::create_directory(entry);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the tool looks at it.
        std::ofstream(kept) << "not a geodatabase";
        const RunResult run = run_tool(c.tool, {{{}, dir_.path().wstring()}, {{}, L"parcels"}}, true);
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(L"is no geodatabase of this kind; it is not replaced")) << run;
        EXPECT_TRUE(std::filesystem::is_regular_file(kept));
        EXPECT_EQ(entries(), 1u);
        std::filesystem::remove_all(entry);
    }
}

TEST_F(CreateGdbTools, ALocationIsTakenWithoutTheBlanksAroundIt)
{
    const std::wstring folder = dir_.path().wstring();
    for (const auto& kind : kinds)
        for (const std::wstring& location : {folder + L"  ", folder + L"/", L" \t" + folder + L"/ \n"}) {
            SCOPED_TRACE(kind.file);
            const RunResult run = run_tool(kind.tool, {{{}, location}, {{}, L"parcels"}});
            ASSERT_TRUE(run.succeeded) << run;
            EXPECT_EQ(driver_of(kind.file), kind.driver);
            EXPECT_EQ(entries(), 1u);
            // The next location leads to the same folder, and overwriting is not allowed here, so
            // a leftover output would make the next run fail.
            std::filesystem::remove_all(dir_.path() / kind.file);
        }
}

TEST_F(CreateGdbTools, NamesThatLeaveTheFolderOrTheFileSystemRejectsAreRefused)
{
    // The names cover parent folders, both kinds of slash, a control character and two dots inside
    // a name. The escape in the fourth one ends before the y, which is no hex digit, so that name
    // has three characters.
    for (const auto& kind : kinds)
        for (const wchar_t* name : {L"../up", L"a/b", L"a\\b", L"x\x01y", L"..", L"a..b"}) {
            const RunResult run = run_tool(kind.tool, {{{}, dir_.path().wstring()}, {{}, name}});
            EXPECT_FALSE(run.succeeded) << kind.file;
            EXPECT_TRUE(run.has_error(std::wstring(L"Invalid dataset name '") + name + L"'")) << run;
            EXPECT_EQ(entries(), 0u);
        }
}

TEST_F(CreateGdbTools, AReadOnlyLocationFailsWithoutLeavingAnything)
{
    ReadOnlyFolder folder(dir_.path() / "locked");
    for (const auto& kind : kinds) {
        // Declared outside the block so that the result outlives the guard, and the checks below
        // run after the guard is gone.
        RunResult run;
        {
            UnprivilegedFileAccess as_user;
            // A privileged account can write to a folder in spite of its mode, so without the
            // lowered rights the run could succeed and the test would prove nothing.
            ASSERT_TRUE(as_user.active());
            run = run_tool(kind.tool, {{{}, folder.path().wstring()}, {{}, L"parcels"}});
        }
        EXPECT_FALSE(run.succeeded) << kind.file;
        // The cause, not a full disk.
        EXPECT_TRUE(run.has_error(L"The folder '" + folder.path().wstring() + L"' cannot be written.")) << run;
        EXPECT_FALSE(run.has_error(L"disk full")) << run;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

}  // namespace
}  // namespace gp::test
