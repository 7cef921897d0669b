// Runs that end badly or meet other runs: killed mid-way, cancelled while
// appending to a shapefile, out of disk space, writing beside each other,
// or given shapes with coordinates that are not finite.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <set>
#include <string>

#include "platform/geodatabase/workspace_factory.h"
#include "tests/geoprocessing/cancel_after.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"
#include "tests/support/lone_fork.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;

// A tracker whose run dies without a word once it asked a given number of
// times whether to go on, as a killed process does.
class DieAfter final : public com::Object<ITrackCancel> {
public:
    explicit DieAfter(int questions) : left_(questions) {}
    bool Continue() override
    {
        // The count drops before it is tested, so DieAfter(100) answers true 100 times and exits
        // on the 101st question. _exit skips destructors and exit handlers, so the tool gets no
        // chance to tidy up.
        if (--left_ < 0)
            _exit(killed_exit_code);
        return true;
    }
    void Cancel() override {}
    IProgressorPtr Progressor() const override { return nullptr; }
    void put_Progressor(IProgressor*) override {}

    // Differs from the 0 a child returns when split() comes back and from the -1 of in_child(), so
    // a test can tell that the tracker itself ended the run.
    static constexpr int killed_exit_code = 42;

private:
    int left_;
};

// The exit code of `work` run in a child process; -1 when a signal ended it.
int in_child(const std::function<int()>& work)
{
    const pid_t child = velkor::test::fork_when_alone();
    // The child must leave here with _exit: returning would carry on with the test body in a
    // second process, and a plain exit would run the handlers and static destructors copied from
    // the parent.
    if (child == 0)
        _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit. It holds the low 8 bits, so the codes
    // given to `work` have to stay between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InterruptedRuns : public ToolFixture {
protected:
    // Widens byte by byte, which is right for ASCII names only.
    std::wstring at(const std::string& relative) { return path(std::wstring(relative.begin(), relative.end())); }

    // Feature i is a multipoint of (i, 0) and (i, 1) with id i. Splitting therefore gives two rows
    // per feature, and the tests expect twice `count`: 300 parts make 600 points.
    void write_parts(const std::string& layer, int count)
    {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < count; ++i) {
            const std::string x = std::to_string(i);
            rows.push_back({"MULTIPOINT ((" + x + " 0),(" + x + " 1))", x});
        }
        write_layer(dir_.path(), {layer, wkbMultiPoint, {{"id", OFTInteger}}, rows});
    }

    RunResult split(const std::string& input, const std::string& output, ITrackCancel* cancel = nullptr)
    {
        return run_tool(L"Multipart2Singlepart", {{L"in_features", at(input)}, {L"out_feature_class", at(output)}},
                        false, cancel);
    }
};

TEST_F(InterruptedRuns, ARunKilledMidWayLeavesNothingThatLooksLikeAResultAndTheNextRunSucceeds)
{
    write_parts("parts.shp", 300);
    create_container(dir_.path(), "out.gpkg");
    create_container(dir_.path(), "out.gdb");
    for (const char* output : {"out.gpkg/single", "out.gdb/single"}) {
        SCOPED_TRACE(output);
        // The input has 300 features. Should the run ask fewer than 101 times, split() returns,
        // the child ends with 0 and the check of the code fails, so the test cannot pass without a
        // real interruption.
        const int code = in_child([&] {
            split("parts.shp", output, com::make<DieAfter>(100));
            return 0;
        });
        EXPECT_EQ(code, DieAfter::killed_exit_code);
        EXPECT_FALSE(layer_exists(dir_.path(), output));
        // Same output name as the killed run and no tracker: whatever that run left behind must
        // not stand in the way.
        const RunResult again = split("parts.shp", output);
        ASSERT_TRUE(again.succeeded) << again;
        EXPECT_EQ(read_layer(dir_.path(), output).features.size(), 600u);
    }
    // This is the folder in which GDAL's file geodatabase driver keeps its backup during a
    // transaction; one left here would mean a transaction still counts as open.
    EXPECT_FALSE(fs::exists(dir_.path() / "out.gdb" / ".ogrtransaction_backup"));
}

TEST_F(InterruptedRuns, AnEditLeftHalfDoneInAFileGeodatabaseIsRolledBackBeforeTheNextRun)
{
    write_parts("parts.shp", 3);
    // Also creates out.gdb, since write_layer() makes a container that does not exist yet.
    write_parts("out.gdb/kept", 2);
    // A session of this program's, whose record proves the backup whole.
    const int code = in_child([&]() -> int {
        IWorkspacePtr workspace =
            gdb::new_file_gdb_workspace_factory()->OpenFromFile((dir_.path() / "out.gdb").wstring());
        IWorkspaceEditPtr session(workspace);
        session->StartEditing(false);
        IFeatureClassPtr kept = IFeatureWorkspacePtr(workspace)->OpenFeatureClass(L"kept");
        // A third row in `kept`. The count of 2 at the end holds only if this row is rolled back.
        kept->CreateFeature()->Store();
        IFieldsPtr fields = kept->Fields();
        IFeatureWorkspacePtr(workspace)->CreateFeatureClass(L"stray", fields, gdb::CLSID_Feature, GUID_NULL,
                                                            esriFTSimple, kept->ShapeFieldName(), L"");
        // Leaves from inside the lambda while the session is open and its smart pointers are
        // alive. A return would release them first. With no return statement the lambda needs its
        // `-> int` to fit std::function<int()>.
        _exit(0);
    });
    ASSERT_EQ(code, 0);
    // Without the backup there is no half-done edit, and the checks below would prove nothing
    // about rolling back.
    ASSERT_TRUE(fs::exists(dir_.path() / "out.gdb" / ".ogrtransaction_backup"));

    const RunResult run = split("parts.shp", "out.gdb/single");
    ASSERT_TRUE(run.succeeded) << run;
    EXPECT_EQ(read_layer(dir_.path(), "out.gdb/single").features.size(), 6u);
    EXPECT_EQ(read_layer(dir_.path(), "out.gdb/kept").features.size(), 2u);
    EXPECT_FALSE(layer_exists(dir_.path(), "out.gdb/stray"));
    EXPECT_FALSE(fs::exists(dir_.path() / "out.gdb" / ".ogrtransaction_backup"));
}

TEST_F(InterruptedRuns, RunsWritingIntoOneGeodatabaseAtOnceAllKeepTheirClasses)
{
    write_parts("parts.shp", 400);
    for (const char* container : {"out.gdb", "out.gpkg"}) {
        SCOPED_TRACE(container);
        // Made by the parent before it forks, so the children share one existing container and
        // none has to create it.
        create_container(dir_.path(), container);
        std::vector<pid_t> children;
        for (int i = 0; i < 4; ++i) {
            const std::string output = std::string(container) + "/class" + std::to_string(i);
            // All four children are started before the first is waited for, which lets their runs
            // overlap.
            const pid_t child = velkor::test::fork_when_alone();
            if (child == 0) {
                const RunResult run = split("parts.shp", output);
                if (!run.succeeded)
                    std::cerr << output << run << std::endl;
                // A gtest failure noted in the child never reaches the parent, so the result
                // travels as the exit code. Leaving here also stops the child from going on with
                // the loop and forking children of its own.
                _exit(run.succeeded ? 0 : 1);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // Read only after every child has ended; 400 features of two points each make 800.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read_layer(dir_.path(), std::string(container) + "/class" + std::to_string(i)).features.size(),
                      800u);
    }
}

TEST_F(InterruptedRuns, ACancelledAppendLeavesTheShapefileAsItWas)
{
    write_parts("parts.shp", 200);
    write_layer(dir_.path(), {"target.shp", wkbMultiPoint, {{"id", OFTInteger}}, {{"MULTIPOINT ((9 9))", "7"}}});
    // 200 features wait to be appended when the tracker cancels. The target holds one row with id
    // 7, so any appended row that stayed would show in the count.
    const RunResult run =
        run_tool(L"TransferConvertFeatures",
                 {{L"in_features", at("parts.shp")}, {L"destination_feature_class", at("target.shp")}}, false,
                 com::make<CancelAfter>(50));
    EXPECT_FALSE(run.succeeded);
    const LayerContents target = read_layer(dir_.path(), "target.shp");
    ASSERT_EQ(target.features.size(), 1u);
    EXPECT_EQ(target.features[0].values.at("id"), "7");
}

TEST_F(InterruptedRuns, AFullDiskFailsAnInPlaceCalculation)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 500; ++i)
        rows.push_back({"POLYGON ((0 0,0 1,1 1,0 0))"});
    write_layer(dir_.path(), {"lots.shp", wkbPolygon, {}, rows});
    const auto dbf_size = fs::file_size(dir_.path() / "lots.dbf");
    const std::string dbf_before = velkor::test::file_bytes(dir_.path() / "lots.dbf");
    // A set, because a directory is listed in no fixed order; a file left over or lost makes the
    // two sets differ.
    const std::set<fs::path> files_before{fs::directory_iterator(dir_.path()), fs::directory_iterator()};
    const int code = in_child([&] {
        // Writes past the limit fail with EFBIG, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the size of each file and, being set in the child, does not touch
        // the parent. It leaves 2000 bytes beyond the present table, while a column of just five
        // characters adds 500 * 5 = 2500.
        const rlimit limit{dbf_size + 2000, dbf_size + 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const RunResult run = run_tool(L"CalculateArea", {{L"in_features", at("lots.shp")}, {L"out_field", L"AREA"}});
        // 0 is an unexpected success, 2 a failure whose error names the shapefile, 3 a failure
        // that does not. Only 2 passes.
        return run.succeeded ? 0 : run.has_error(L"lots") ? 2 : 3;
    });
    EXPECT_EQ(code, 2);
    // The shapefile is as it was, and the run's copy of it is gone.
    EXPECT_EQ(velkor::test::file_bytes(dir_.path() / "lots.dbf"), dbf_before);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::set<fs::path>{fs::directory_iterator(dir_.path()), fs::directory_iterator()}), files_before);
}

TEST_F(InterruptedRuns, ShapesWithCoordinatesThatAreNotFiniteAreRefusedByEveryFormat)
{
    {
        // The enclosing block ends before the first run, so GdalDatasetPtr closes the file and the
        // tool finds it completely written.
        GdalDatasetPtr gpkg = open_or_create(dir_.path() / "in.gpkg");
        ASSERT_TRUE(gpkg);
        OGRLayer* layer = gpkg->CreateLayer("bad", nullptr, wkbMultiPoint, nullptr);
        OGRFeature feature(layer->GetLayerDefn());
        OGRMultiPoint points;
        // addGeometry() stores a copy, so the temporary point may go at the end of the statement.
        // SetGeometry() below copies too, which lets `points` stay on the stack.
        points.addGeometry(std::make_unique<OGRPoint>(1, 2).get());
        points.addGeometry(std::make_unique<OGRPoint>(INFINITY, 2).get());
        feature.SetGeometry(&points);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    create_container(dir_.path(), "out.gpkg");
    create_container(dir_.path(), "out.gdb");
    for (const char* output : {"out.gpkg/single", "out.gdb/single", "single.shp"}) {
        SCOPED_TRACE(output);
        const RunResult run = split("in.gpkg/bad", output);
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(L"not a finite number")) << run;
        EXPECT_FALSE(layer_exists(dir_.path(), output));
    }
}

}  // namespace
}  // namespace gp::test
