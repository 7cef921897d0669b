// The command line, run as a program on real files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geoprocessing/gp_function.h"
#include "platform/win/registry_key.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/geoprocessing/nested_squares.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/read_only_folder.h"
#include "tests/host/process.h"
#include "tests/support/corpus.h"
#include "tests/support/fault_shim.h"
#include "tests/support/left_wal.h"
#include "tests/support/lone_fork.h"
#include "tests/support/temp_dir.h"

namespace velkorgp::test {
namespace {

namespace shim = velkor::test::fault_shim;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Whether process `pid` holds `file` open.
bool holds_open(pid_t pid, const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::canonical(file, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (std::filesystem::read_symlink(entry.path(), error) == wanted)
            return true;
    return false;
}

// Whether process `pid` comes to hold `file` open for half a second without
// a break, within a minute: a listing of a folder holds it for a moment, a
// wait for the database's lock for good. The wait has no other outside sign;
// a let-go that comes before it only leaves the run nothing to wait for.
bool holds_open_steadily(pid_t pid, const std::filesystem::path& file)
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::minutes(1);
    clock::time_point held_since = deadline;
    while (clock::now() < deadline) {
        if (!holds_open(pid, file))
            held_since = deadline;
        else if (held_since == deadline)
            held_since = clock::now();
        else if (clock::now() - held_since >= std::chrono::milliseconds(500))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Velkorgp : public ::testing::Test {
protected:
    Output velkorgp(const std::vector<std::string>& arguments) { return run(arguments, dir_.path()); }
    std::string path(const std::string& relative) const { return (dir_.path() / relative).string(); }

    velkor::test::TempDir dir_;
};

TEST_F(Velkorgp, ListsTheToolsInTheFactorysOrder)
{
    // The registry is empty: the program registers the core library first.
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"CLSID"));
    const Output listed = velkorgp({"list"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    const std::vector<std::string> expected{"VelkorPro_AddXYZ",
                                            "VelkorPro_Add_Lat_long",
                                            "VelkorPro_CalculateArea",
                                            "VelkorPro_CalculateLength",
                                            "VelkorPro_ConvexHull",
                                            "VelkorPro_CreateFGDB",
                                            "VelkorPro_CreatePGDB",
                                            "VelkorPro_EraseFeatures",
                                            "VelkorPro_Features2Centroids",
                                            "VelkorPro_Features2EquidistantPoints_FixedInterval",
                                            "VelkorPro_Features2EquidistantPoints_FixedNumber",
                                            "VelkorPro_Features2Points",
                                            "VelkorPro_Identity",
                                            "VelkorPro_MultiLayerConvexHull",
                                            "VelkorPro_Multipart2Singlepart",
                                            "VelkorPro_Points2Polygon",
                                            "VelkorPro_Points2Polyline",
                                            "VelkorPro_Polygons2Polylines",
                                            "VelkorPro_Polylines2Polygon",
                                            "VelkorPro_SmoothPolylines",
                                            "VelkorPro_SplitPolylines",
                                            "VelkorPro_Table2Text",
                                            "VelkorPro_TransferConvertFeatures",
                                            "VelkorPro_UpdatePolygonFeatures"};
    const auto rows = lines(listed.out);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].substr(0, rows[i].find(' ')), expected[i]);
    EXPECT_TRUE(contains(rows[13], "Convex Hull Multiple") && contains(rows[13], "Data Management")) << rows[13];
    EXPECT_TRUE(win::registry_key::open_existing(HKEY_CLASSES_ROOT,
                                                 L"CLSID\\{96063DB3-3C11-47DF-8B79-8E3DEAA67065}\\InprocServer32"));
}

TEST_F(Velkorgp, ARegistrationOfAnotherBuildIsReplacedByTheLibraryBesideTheProgram)
{
    const std::wstring server = L"CLSID\\{96063DB3-3C11-47DF-8B79-8E3DEAA67065}\\InprocServer32";
    win::registry_key::create(HKEY_CLASSES_ROOT, server)
        .set_string(L"", std::filesystem::path(VELKOR_TEST_TOOLS_PATH).wstring());
    const Output listed = velkorgp({"list"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(lines(listed.out).size(), 24u);
    const auto registered = win::registry_key::open_existing(HKEY_CLASSES_ROOT, server)->string_value(L"");
    ASSERT_TRUE(registered);
    EXPECT_EQ(std::filesystem::path(*registered).filename(), "libVelkorPro.so");
}

TEST_F(Velkorgp, RunsStartedTogetherOnAnEmptyRegistryAllFindTheTools)
{
    // The first registers; the others wait for its registration to be whole.
    const int runs = 20;
    std::vector<std::unique_ptr<Process>> processes;
    for (int i = 0; i < runs; ++i)
        processes.push_back(std::make_unique<Process>(
            i % 2 ? std::vector<std::string>{"list"} : std::vector<std::string>{"help", "VelkorPro_SplitPolylines"},
            dir_.path(), std::filesystem::path(), "run" + std::to_string(i)));
    for (int i = 0; i < runs; ++i) {
        const Output output = processes[i]->wait();
        EXPECT_EQ(output.exit_code, 0) << i << output.err;
        EXPECT_TRUE(output.err.empty()) << i << output.err;
        if (i % 2)
            EXPECT_EQ(lines(output.out).size(), 24u) << i << output.out;
        else
            EXPECT_TRUE(contains(output.out, "seg_count")) << i << output.out;
    }
}

TEST_F(Velkorgp, DescribesAToolsParametersInOrder)
{
    const Output help = velkorgp({"help", "VelkorPro_Features2Points"});
    ASSERT_EQ(help.exit_code, 0) << help.err;
    const auto rows = lines(help.out);
    std::vector<std::string> parameters;
    for (const auto& row : rows)
        if (row.rfind("  ", 0) == 0)
            parameters.push_back(row.substr(2, row.find(' ', 2) - 2));
    EXPECT_EQ(parameters,
              (std::vector<std::string>{"in_features", "out_feature_class", "point_type", "id_field_name"}));
    for (const auto& row : rows)
        if (row.rfind("  point_type", 0) == 0) {
            EXPECT_TRUE(contains(row, "choices: ALL, START, END, BOTH_ENDS")) << row;
            EXPECT_TRUE(contains(row, "optional") && contains(row, "default: ALL")) << row;
        } else if (row.rfind("  in_features", 0) == 0) {
            EXPECT_TRUE(contains(row, "Input Features") && contains(row, "input") && contains(row, "required") &&
                        contains(row, "shape types: Polyline, Polygon"))
                << row;
        }
}

TEST_F(Velkorgp, UsageErrorsEndWithCodeTwo)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"help", "velkorpro_features2points"}, "Did you mean: VelkorPro_Features2Points?"},
        {{"run", "Features2Point", "a", "b"}, "Did you mean: VelkorPro_Features2Points?"},
        {{"run", "VelkorPro_Features2Points", "speed=3"}, "Unknown keyword 'speed'."},
        {{"run", "VelkorPro_Features2Points", "in_features=x.shp"}, "Output Feature Class: Value is required"},
        {{"run", "VelkorPro_Features2EquidistantPoints_FixedNumber", "a.shp", "b.shp", "many"},
         "Invalid value for 'points_number'"},
        {{"run", "VelkorPro_Features2Points", "--overwrit", "a.shp", "b.shp"}, "Unknown option '--overwrit'"},
        {{"run", "VelkorPro_Features2Points", "a.shp", "b.shp", "--"}, "Unknown option '--'"},
        {{"list", "extra"}, "Usage: velkorgp list"},
        {{}, "Usage: velkorgp list"},
    };
    for (const auto& c : cases) {
        const Output output = velkorgp(c.arguments);
        EXPECT_EQ(output.exit_code, 2) << c.error;
        EXPECT_TRUE(contains(output.err, c.error)) << output.err;
    }
}

// Another program holds the GeoPackage in an exclusive transaction: a run
// says it waits for it, waits as writers wait for each other, and goes on
// once it is let go; held for longer, the run says that the GeoPackage is
// locked.
TEST_F(Velkorgp, AGeoPackageAnotherProgramHoldsIsWaitedForThenSaidToBeLocked)
{
    {
        IFeatureWorkspacePtr data = gp::test::create_geopackage(dir_.path());
        gp::test::create_feature_class(data, L"lines", esriGeometryPolyline);
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path("data.gpkg").c_str(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> other(raw, sqlite3_close);
    const struct {
        const char* name;
        bool let_go;
        const char* output;
    } cases[] = {{"let go after a while", true, "data.gpkg/first"}, {"held", false, "data.gpkg/second"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // The wait a held GeoPackage ends in is the one this case is about:
        // shortened, not waited out.
        const std::vector<std::string> environment =
            c.let_go ? std::vector<std::string>{} : std::vector<std::string>{"VELKOR_BUSY_WAIT_SECONDS=1"};
        Process run({"run", "VelkorPro_Features2Points", path("data.gpkg/lines"), path(c.output)}, dir_.path(), {},
                    "velkorgp", VELKORGP_PATH, environment);
        if (c.let_go) {
            // Let go once the run waits for the lock, however long its start took.
            EXPECT_TRUE(holds_open_steadily(run.pid(), dir_ / "data.gpkg")) << "the run never waited for the lock";
            sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
        const Output output = run.wait();
        if (!c.let_go)
            sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        // The wait is said once, as it begins.
        const std::string waiting = "Waiting for another program to finish writing the GeoPackage '" +
            path("data.gpkg");
        const std::string said = output.out + output.err;
        EXPECT_TRUE(contains(said, waiting)) << said;
        EXPECT_EQ(said.find(waiting), said.rfind(waiting)) << said;
        if (c.let_go) {
            EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
        } else {
            EXPECT_EQ(output.exit_code, 1) << output.out << output.err;
            EXPECT_TRUE(contains(output.out + output.err, "data.gpkg' is locked by another program"))
                << output.out << output.err;
        }
    }
}

// A map that shows a class of a file geodatabase keeps no run from reading
// it or writing another class beside it; a run that waits for another
// run's writer ends at once on SIGTERM, saying how long it waited.
TEST_F(Velkorgp, AFileGeodatabaseAMapShowsIsReadAndWrittenBesideWithoutAWait)
{
    using gp::test::write_layer;
    const std::vector<gp::test::FieldSpec> fields{{"name", OFTString}};
    write_layer(dir_.path(), {"real.gdb/counties", wkbPolygon, fields, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "a"}}});
    IFeatureClassPtr shown = IFeatureWorkspacePtr(gdb::new_file_gdb_workspace_factory()->OpenFromFile(
                                                      std::filesystem::path(path("real.gdb")).wstring()))
                                 ->OpenFeatureClass(L"counties");
    IFeatureCursorPtr drawn = shown->Search(nullptr, false);
    ASSERT_TRUE(drawn->NextFeature());
    Process beside({"run", "VelkorPro_Features2Points", path("real.gdb/counties"), path("real.gdb/points")},
                   dir_.path());
    // A wait for the map would end in a failure at the lock's limit.
    const Output written = beside.wait();
    EXPECT_EQ(written.exit_code, 0) << written.out << written.err;
    EXPECT_TRUE(gp::test::layer_exists(dir_.path(), "real.gdb/points"));

    // Another run writes the geodatabase: a reader waits, and SIGTERM ends the wait.
    drawn = nullptr;
    shown = nullptr;
    const gdb::FileLock writer(dir_ / "real.gdb", std::chrono::milliseconds(0), L"The writer");
    Process waiting({"run", "VelkorPro_Features2Points", path("real.gdb/counties"), path("out.gpkg/points")},
                    dir_.path());
    // The run says so as its wait begins: a signal sent then meets the wait.
    const std::string waiting_line = "to finish with the file geodatabase '" + path("real.gdb") + "'";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!contains(waiting.output_text(), waiting_line) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(contains(waiting.output_text(), waiting_line)) << "the run never waited for the writer";
    kill(waiting.pid(), SIGTERM);
    // Not ended by SIGTERM, the wait would end at the lock's limit, in other words.
    const Output stopped = waiting.wait();
    EXPECT_NE(stopped.exit_code, 0);
    EXPECT_TRUE(contains(stopped.out + stopped.err, "was stopped while it waited")) << stopped.out << stopped.err;
    EXPECT_TRUE(contains(stopped.out + stopped.err, "to finish with the file geodatabase '" + path("real.gdb") + "'"))
        << stopped.out << stopped.err;
}

// A run waiting for another run's lock says so once, as the wait begins,
// naming the data and its holder; SIGTERM then cancels it at once, saying
// so before its errors, and no error is said twice.
TEST_F(Velkorgp, AWaitForAnotherRunIsSaidAsItBeginsAndItsStopBeforeItsErrors)
{
    using gp::test::write_layer;
    const std::vector<gp::test::FieldSpec> fields{{"name", OFTString}};
    write_layer(dir_.path(), {"real.gdb/counties", wkbPolygon, fields, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "a"}}});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = velkor::test::fork_when_alone();
    if (writer == 0) {
        // Another run, writing the geodatabase until it is ended.
        prctl(PR_SET_NAME, "velkorgp");
        try {
            const gdb::FileLock lock(dir_ / "real.gdb", std::chrono::milliseconds(0), L"The writer");
            if (write(ready[1], "w", 1) != 1)
                _exit(3);
            pause();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(ready[1]);
    char taken = 0;
    const bool holding = read(ready[0], &taken, 1) == 1;
    close(ready[0]);
    std::optional<Output> stopped;
    const std::string waiting_line = "Waiting for velkorgp (process " + std::to_string(writer) +
        ") to finish with the file geodatabase '" + path("real.gdb") + "'";
    if (holding) {
        // Both streams in one file, in the order they were written.
        Process waiting({"-c", "exec \"$0\" \"$@\" 2>&1", VELKORGP_PATH, "run", "VelkorPro_Features2Points",
                         path("real.gdb/counties"), path("out.gpkg/points")},
                        dir_.path(), {}, "velkorgp", "/bin/sh");
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!contains(waiting.output_text(), waiting_line) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // At least a second and a half of waiting, however slow the machine:
        // the stop must tell at least one whole second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        kill(waiting.pid(), SIGTERM);
        stopped = waiting.wait_for(std::chrono::seconds(60));
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    ASSERT_TRUE(holding) << "the other run did not take the lock";
    ASSERT_TRUE(stopped) << "the run went on after SIGTERM";
    EXPECT_NE(stopped->exit_code, 0);
    const std::vector<std::string> said = lines(stopped->out);
    const auto count = [&](const std::string& part) {
        return std::count_if(said.begin(), said.end(), [&](const std::string& line) { return contains(line, part); });
    };
    EXPECT_EQ(count(waiting_line), 1) << stopped->out;
    const auto cancelling = std::find(said.begin(), said.end(), "Cancelling VelkorPro_Features2Points...");
    ASSERT_NE(cancelling, said.end()) << stopped->out;
    EXPECT_EQ(std::find_if(said.begin(), cancelling,
                           [](const std::string& line) { return line.rfind("ERROR:", 0) == 0; }),
              cancelling)
        << stopped->out;
    for (auto line = said.begin(); line != said.end(); ++line) {
        if (line->rfind("ERROR:", 0) == 0) {
            EXPECT_EQ(std::find(std::next(line), said.end(), *line), said.end()) << "said twice: " << *line;
        }
    }
    EXPECT_GE(count("was stopped while it waited "), 1) << stopped->out;
    EXPECT_EQ(count("was stopped while it waited 0 s"), 0) << stopped->out;
}

// An edit the desktop keeps open in a file geodatabase: a run that would
// write there is refused at once, naming the program and its process,
// instead of waiting for an edit that ends only when its user ends it.
TEST_F(Velkorgp, AnEditTheDesktopKeepsOpenRefusesARunAtOnceNamingIt)
{
    using gp::test::write_layer;
    const std::vector<gp::test::FieldSpec> fields{{"name", OFTString}};
    write_layer(dir_.path(), {"real.gdb/counties", wkbPolygon, fields, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "a"}}});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t desktop = velkor::test::fork_when_alone();
    if (desktop == 0) {
        // The desktop's process, its edit started as the editor starts it.
        prctl(PR_SET_NAME, "velkormap");
        try {
            IWorkspaceEditPtr edit = gdb::desktop_edit_session(
                gdb::new_file_gdb_workspace_factory()->OpenFromFile(std::filesystem::path(path("real.gdb")).wstring()));
            edit->StartEditing(true);
            if (write(ready[1], "e", 1) != 1)
                _exit(3);
            pause();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(ready[1]);
    char started = 0;
    const bool editing = read(ready[0], &started, 1) == 1;
    close(ready[0]);
    // A run that waited for the edit would fail at the lock's limit with
    // other words, naming no program.
    std::optional<Output> refused;
    if (editing) {
        Process writing({"run", "VelkorPro_Features2Points", path("real.gdb/counties"), path("real.gdb/points")},
                        dir_.path());
        refused = writing.wait();
    }
    kill(desktop, SIGKILL);
    waitpid(desktop, nullptr, 0);
    ASSERT_TRUE(editing) << "the edit did not start";
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->exit_code, 0);
    EXPECT_TRUE(
        contains(refused->out + refused->err,
                 "is held by velkormap (process " + std::to_string(desktop) + "), which keeps it while an edit"))
        << refused->out << refused->err;
    EXPECT_FALSE(gp::test::layer_exists(dir_.path(), "real.gdb/points"));
}

// The desktop starting an edit while a run writes the geodatabase is told
// at once who holds it, instead of a window that stops answering.
TEST_F(Velkorgp, TheDesktopIsToldAtOnceWhichRunHoldsTheGeodatabase)
{
    using gp::test::write_layer;
    const std::vector<gp::test::FieldSpec> fields{{"name", OFTString}};
    write_layer(dir_.path(), {"real.gdb/counties", wkbPolygon, fields, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "a"}}});
    const gdb::FileLock writer(dir_ / "real.gdb", std::chrono::milliseconds(0), L"The writer");
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t desktop = velkor::test::fork_when_alone();
    if (desktop == 0) {
        prctl(PR_SET_NAME, "velkormap");
        std::string said = "the edit started";
        try {
            IWorkspaceEditPtr edit = gdb::desktop_edit_session(
                gdb::new_file_gdb_workspace_factory()->OpenFromFile(std::filesystem::path(path("real.gdb")).wstring()));
            edit->StartEditing(true);
        } catch (const _com_error& error) {
            said = com::utf8_from_wide(error.Description());
        }
        const bool sent = write(told[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        _exit(sent ? 0 : 3);
    }
    close(told[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(told[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(told[0]);
    waitpid(desktop, nullptr, 0);
    std::string holder;
    std::getline(std::ifstream("/proc/self/comm"), holder);
    EXPECT_TRUE(contains(said, "is in use by " + holder + " (process " + std::to_string(getpid()) + ")")) << said;
    // A wait would end at the lock's limit, in words that say how long it waited.
    EXPECT_FALSE(contains(said, "of waiting")) << "the desktop waited: " << said;
}

TEST_F(Velkorgp, RunsReportTheToolsMessages)
{
    IFeatureWorkspacePtr data = gp::test::create_geopackage(dir_.path());
    gp::test::create_feature_class(data, L"lines", esriGeometryPolyline);
    gp::test::create_feature_class(data, L"existing", esriGeometryPoint);
    const std::string lines_path = path("data.gpkg/lines");

    Output output = velkorgp({"run", "VelkorPro_Features2Points", path("data.gpkg/none"), path("data.gpkg/out")});
    EXPECT_EQ(output.exit_code, 1);
    EXPECT_TRUE(contains(output.out,
                         "ERROR: Failed to execute (VelkorPro_Features2Points). Parameters are not valid.\n"
                         "ERROR: Input Features: Dataset '" +
                             path("data.gpkg/none") + "' does not exist\n"))
        << output.out;

    output =
        velkorgp({"run", "VelkorPro_Features2Points", lines_path, "out_feature_class=" + path("data.gpkg/existing")});
    EXPECT_EQ(output.exit_code, 1);
    EXPECT_TRUE(
        contains(output.out, "ERROR: Output Feature Class: Dataset " + path("data.gpkg/existing") + " already exists"))
        << output.out;

    output = velkorgp({"run", "VelkorPro_Features2Points", "--overwrite", lines_path, path("data.gpkg/existing"),
                       "point_type=both_ends"});
    EXPECT_EQ(output.exit_code, 0);
    EXPECT_EQ(output.out,
              "WARNING: Output Feature Class: Dataset " + path("data.gpkg/existing") +
                  " already exists\n"
                  "Converting 0 features\n");
}

TEST_F(Velkorgp, RunsWithoutQt)
{
    gp::test::write_layer(dir_.path(), {"parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}}});
    const std::vector<std::string> runs[] = {
        {"list"},
        {"help", "VelkorPro_Features2Centroids"},
        {"run", "VelkorPro_Features2Centroids", path("parcels.shp"), path("centroids.shp")},
    };
    for (const auto& arguments : runs) {
        // The loader's own account of every library it loads, at start and
        // through dlopen.
        const Output output = run(arguments, dir_.path(), {}, VELKORGP_PATH, {"LD_DEBUG=files"});
        ASSERT_EQ(output.exit_code, 0) << arguments[0] << output.err;
        EXPECT_TRUE(contains(output.err, "libVelkorPro.so")) << arguments[0] << output.err;
        // Nor the spreadsheet writer, loaded with the first Excel export, nor
        // the desktop's services.
        for (const char* unneeded : {"libQt6Core.so", "libQt6Gui.so", "libQt6Widgets.so", "libvelkor_platform_ui.so",
                                     "libvelkor_platform_desktop.so", "libxlsxwriter.so"})
            EXPECT_FALSE(contains(output.err, unneeded)) << arguments[0] << " loaded " << unneeded;
    }
    EXPECT_TRUE(gp::test::layer_exists(dir_.path(), "centroids.shp"));
}

TEST_F(Velkorgp, BadInputsEndWithCodeOneAndTheirMessages)
{
    using gp::test::write_layer;
    write_layer(dir_.path(), {"parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}}});
    write_layer(dir_.path(), {"wells.shp", wkbPoint, {}, {{"POINT (1 1)"}}});
    write_layer(dir_.path(), {"empty.shp", wkbPoint, {}, {}});
    gp::test::ReadOnlyFolder locked(dir_.path() / "locked");
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"VelkorPro_Features2Centroids", path("missing.shp"), path("out.shp")},
         "ERROR: Input Features: Dataset '" + path("missing.shp") + "' does not exist"},
        {{"VelkorPro_Features2Centroids", path("wells.shp"), path("out.shp")}, "holds Point features"},
        {{"VelkorPro_MultiLayerConvexHull", path("empty.shp"), path("out.shp")},
         "The input features have no vertices, so they have no hull."},
        {{"VelkorPro_CreateFGDB", dir_.path().string(), "../up"}, "Invalid dataset name '../up'"},
        {{"VelkorPro_Features2Centroids", path("parcels.shp"), path("locked/out.shp")},
         "ERROR: Error in creating output FeatureClass '" + path("locked/out.shp") + "'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"run"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // As a user, whom the locked folder refuses.
        const Output output = run(arguments, dir_.path(), dir_ / "registry");
        EXPECT_EQ(output.exit_code, 1) << c.error;
        EXPECT_TRUE(contains(output.out, c.error)) << output.out << output.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.shp"));
    }
}

TEST_F(Velkorgp, AFifoBesideTheInputShapefileIsLeftAloneAndAFifoNamedAsTheInputIsRefused)
{
    gp::test::write_layer(dir_.path(), {"parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}}});
    for (const char* fifo : {"x.shp", "t.dbf", "x.tif", "x.gpkg"})
        ASSERT_EQ(::mkfifo(path(fifo).c_str(), 0600), 0) << fifo;

    Output output = velkorgp({"run", "VelkorPro_Features2Centroids", path("parcels.shp"), path("centroids.shp")});
    EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
    EXPECT_TRUE(gp::test::layer_exists(dir_.path(), "centroids.shp"));

    output = velkorgp({"run", "VelkorPro_Features2Centroids", path("x.shp"), path("other.shp")});
    EXPECT_EQ(output.exit_code, 1);
    EXPECT_TRUE(contains(output.out,
                         "ERROR: Input Features: \"" + path("x.shp") +
                             "\" cannot be opened as a data source: 'x.shp' in '" + dir_.path().string() +
                             "' is not a regular file."))
        << output.out;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "other.shp"));
}

// The bytes and kind of every entry of a folder, links not followed; the
// program's own output files left out.
std::map<std::string, std::string> folder_state(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().stem() == "velkorgp")
            continue;
        const auto kind = entry.symlink_status().type();
        std::string& bytes = state[entry.path().lexically_relative(folder).string()];
        bytes = std::to_string(static_cast<int>(kind)) + ":";
        if (kind == std::filesystem::file_type::regular)
            bytes += velkor::test::file_bytes(entry.path());
        else if (kind == std::filesystem::file_type::symlink)
            bytes += std::filesystem::read_symlink(entry.path()).string();
    }
    return state;
}

// Runs into a folder with odd files in it, and a run replacing its earlier
// output, succeed without a word of GDAL's about files they never meant to
// read.
TEST_F(Velkorgp, RunsIntoAFolderPrintNothingAboutOtherFilesInIt)
{
    gp::test::write_layer(dir_.path(), {"parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}}});
    std::filesystem::create_directory(dir_ / "out");
    std::ofstream(dir_ / "out" / "junk.shp") << "not a shapefile";
    std::ofstream(dir_ / "out" / "odd.dbf") << "not a table either";
    const std::vector<std::string> runs[] = {
        {"run", "VelkorPro_Features2Centroids", path("parcels.shp"), path("out/centroids.shp")},
        {"run", "VelkorPro_Features2Centroids", "--overwrite", path("parcels.shp"), path("out/centroids.shp")},
        // The flag before the tool's name is taken as after it.
        {"run", "--overwrite", "VelkorPro_Features2Centroids", path("parcels.shp"), path("out/centroids.shp")},
    };
    for (const auto& arguments : runs) {
        const Output output = velkorgp(arguments);
        EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
        EXPECT_FALSE(contains(output.out + output.err, "ERROR")) << output.out << output.err;
    }
    EXPECT_TRUE(gp::test::layer_exists(dir_.path(), "out/centroids.shp"));
}

// Files beside the data that name another shapefile are a user's, or a
// folder's the user received: a run writing, or writing over, its output
// leaves that shapefile as it was.
TEST_F(Velkorgp, FilesBesideTheOutputThatNameAnotherShapefileNeverMakeARunTouchIt)
{
    gp::test::write_layer(dir_.path(), {"parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}}});
    std::filesystem::create_directory(dir_ / "out");
    gp::test::write_layer(dir_.path(), {"out/keepme.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 2,2 2,2 0,0 0))"}}});
    std::ofstream(dir_ / "out" / ".out.replaced") << "keepme";
    std::ofstream(dir_ / "out" / ".out.replacing") << "keepme";
    const auto before = folder_state(dir_ / "out");
    const std::vector<std::string> runs[] = {
        {"run", "VelkorPro_Features2Centroids", path("parcels.shp"), path("out/out.shp")},
        {"run", "VelkorPro_Features2Centroids", "--overwrite", path("parcels.shp"), path("out/out.shp")},
    };
    for (const auto& arguments : runs) {
        const Output output = velkorgp(arguments);
        EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
        auto now = folder_state(dir_ / "out");
        std::erase_if(now, [](const auto& entry) { return entry.first.starts_with("out."); });
        EXPECT_EQ(now, before);
    }
}

// Shapefiles are found by name whatever the case: a run that replaced
// "parcels" beside "Parcels" set the old one aside and then could give the
// name back to neither. It is refused before anything is written.
TEST_F(Velkorgp, AShapefileWithATwinDifferingInLetterCaseIsRefusedAndBothStayAsTheyWere)
{
    gp::test::write_layer(dir_.path(), {"parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}}});
    gp::test::write_layer(dir_.path(), {"Parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 2,2 2,2 0,0 0))"}}});
    gp::test::write_layer(dir_.path(), {"source.shp", wkbPolygon, {}, {{"POLYGON ((5 5,5 6,6 6,6 5,5 5))"}}});
    const auto before = folder_state(dir_.path());
    const std::vector<std::string> runs[] = {
        {"run", "VelkorPro_CalculateArea", path("parcels.shp"), "AREA"},
        {"run", "VelkorPro_Multipart2Singlepart", "--overwrite", path("source.shp"), path("parcels.shp")},
    };
    for (const auto& arguments : runs) {
        const Output output = velkorgp(arguments);
        EXPECT_EQ(output.exit_code, 1) << arguments[1];
        EXPECT_TRUE(contains(output.out, "'Parcels' and 'parcels' in the same folder differ only in letter case"))
            << output.out << output.err;
        EXPECT_EQ(folder_state(dir_.path()), before) << arguments[1];
    }
}

TEST_F(Velkorgp, ShapefilesWhoseNamesDifferOnlyInCaseAreEachReadWhole)
{
    VELKOR_REQUIRE_CORPUS();
    // The corpus counties and, beside them, 'Counties' of the first county alone.
    const std::filesystem::path counties =
        velkor::test::copy_corpus_layer(velkor::test::CorpusStore::shapefile, "counties", dir_.path());
    const std::filesystem::path folder = counties.parent_path();
    const gp::test::LayerContents all = gp::test::read_layer(folder, "counties.shp");
    ASSERT_FALSE(all.features.empty());
    const gp::test::Feature& first = all.features.front();
    gp::test::write_layer(folder, {"Counties.shp", wkbPolygon, {{"id", OFTString}, {"name", OFTString}},
                                   {{first.wkt, first.values.at("id"), first.values.at("name")}}, 5070});
    const struct {
        const char* input;
        const char* output;
        std::size_t rows;
    } cases[] = {{"Counties.shp", "one_centroid.shp", 1}, {"counties.shp", "all_centroids.shp", all.features.size()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Output output = velkorgp(
            {"run", "VelkorPro_Features2Centroids", (folder / c.input).string(), (folder / c.output).string()});
        EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
        const gp::test::LayerContents written = gp::test::read_layer(folder, c.output);
        ASSERT_EQ(written.features.size(), c.rows);
        EXPECT_EQ(written.features.front().values.at("name"), first.values.at("name"));
    }
}

TEST_F(Velkorgp, ARecordOfAnotherShapeKindFailsTheRunNamingItsRow)
{
    gp::test::write_layer(dir_.path(), {"lines.shp", wkbLineString, {{"id", OFTInteger}},
                                        {{"LINESTRING (0 0,1 1)", "1"}, {"LINESTRING (5 5,6 6)", "2"},
                                         {"LINESTRING (2 2,3 3)", "3"}}});
    // Record 2 made a point of 10 words, as another writer left it.
    const auto big = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    std::uint32_t offset = 0;
    {
        std::ifstream index(dir_ / "lines.shx", std::ios::binary);
        index.seekg(108);
        unsigned char entry[4] = {};
        index.read(reinterpret_cast<char*>(entry), 4);
        offset = 2 * (std::uint32_t{entry[0]} << 24 | std::uint32_t{entry[1]} << 16 | std::uint32_t{entry[2]} << 8 |
                      entry[3]);
    }
    {
        std::fstream index(dir_ / "lines.shx", std::ios::binary | std::ios::in | std::ios::out);
        index.seekp(112);
        index << big(10);
        std::fstream shapes(dir_ / "lines.shp", std::ios::binary | std::ios::in | std::ios::out);
        shapes.seekp(offset + 4);
        const double x = 5, y = 5;
        shapes << big(10) << std::string("\x01\0\0\0", 4);
        shapes.write(reinterpret_cast<const char*>(&x), 8).write(reinterpret_cast<const char*>(&y), 8);
    }
    for (const char* tool : {"VelkorPro_Multipart2Singlepart", "VelkorPro_Features2Points"}) {
        SCOPED_TRACE(tool);
        const Output output = velkorgp({"run", tool, path("lines.shp"), path("out.shp")});
        EXPECT_EQ(output.exit_code, 1) << output.out << output.err;
        EXPECT_TRUE(contains(output.out, "Cannot read the row 1 of 'lines'")) << output.out << output.err;
        EXPECT_TRUE(contains(output.out, "its shape (record 2 of the .shp) is a point, but 'lines' holds polylines."))
            << output.out;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.shp"));
    }
}

// A stray file of another spelling beside the counties (a lone
// "Counties.prj", a lone "COUNTIES.cpg") is no second shapefile: a run that
// changes the counties in place, or replaces centroids beside a stray
// "Cent.cpg", goes through and leaves the stray file as it was. They were
// refused as twins differing only in letter case.
TEST_F(Velkorgp, AStraySidecarOfAnotherSpellingIsNoTwin)
{
    VELKOR_REQUIRE_CORPUS();
    velkor::test::copy_corpus_layer(velkor::test::CorpusStore::shapefile, "counties", dir_.path());
    const Output made = velkorgp({"run", "VelkorPro_Features2Centroids", path("counties.shp"), path("cent.shp")});
    ASSERT_EQ(made.exit_code, 0) << made.out << made.err;
    const struct {
        const char* stray;
        std::vector<std::string> run;
    } cases[] = {
        {"Counties.prj", {"run", "VelkorPro_CalculateArea", path("counties.shp"), "AREA"}},
        {"COUNTIES.cpg", {"run", "VelkorPro_CalculateArea", path("counties.shp"), "AREA2"}},
        {"Cent.cpg",
         {"run", "VelkorPro_Features2Centroids", "--overwrite", path("counties.shp"), path("cent.shp")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stray);
        std::ofstream(dir_ / c.stray) << "a stray file";
        const Output output = velkorgp(c.run);
        EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
        EXPECT_FALSE(contains(output.out, "differ only in letter case")) << output.out;
        std::ifstream stray(dir_ / c.stray);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stray), {}), "a stray file");
    }
    EXPECT_EQ(gp::test::read_layer(dir_.path(), "cent.shp").features.size(), 3231u);
}

// An output shapefile whose file is a link, a pipe, a folder or a read-only
// file is refused before the run with what it is, not with words about a
// rename at its end; nothing is written.
TEST_F(Velkorgp, AnOutputShapefileThatIsNoPlainFileIsRefusedWithWhatItIs)
{
    gp::test::write_layer(dir_.path(), {"parcels.shp", wkbPolygon, {}, {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))"}}});
    std::filesystem::create_directory(dir_ / "out");
    std::filesystem::create_symlink(dir_ / "elsewhere.shp", dir_ / "out" / "linked.shp");
    ASSERT_EQ(::mkfifo(path("out/piped.shp").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ / "out" / "folder.shp");
    std::ofstream(dir_ / "out" / "kept.shp") << "a user's file";
    std::filesystem::permissions(dir_ / "out" / "kept.shp",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    const struct {
        const char* output;
        const char* kind;
    } cases[] = {
        {"out/linked.shp", "a link"},
        {"out/piped.shp", "a pipe (FIFO)"},
        {"out/folder.shp", "a folder"},
        {"out/kept.shp", "a read-only file"},
    };
    // The user the run goes as owns the folder and all in it, as a user's own data.
    if (::geteuid() == 0) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path()))
            ASSERT_EQ(::lchown(entry.path().c_str(), gp::test::unprivileged_user, gp::test::unprivileged_user), 0);
        ASSERT_EQ(::chown(dir_.path().c_str(), gp::test::unprivileged_user, gp::test::unprivileged_user), 0);
    }
    const auto before = folder_state(dir_ / "out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // As a user, whom the read-only file refuses.
        const Output output =
            run({"run", "VelkorPro_Features2Centroids", "--overwrite", path("parcels.shp"), path(c.output)},
                dir_.path(), dir_ / "registry");
        EXPECT_EQ(output.exit_code, 1) << output.out << output.err;
        EXPECT_TRUE(
            contains(output.out,
                     "ERROR: The output '" + path(c.output) + "' is " + c.kind + ", which a tool does not write over."))
            << output.out << output.err;
        EXPECT_FALSE(contains(output.out + output.err, "Cannot rename")) << output.out << output.err;
        EXPECT_EQ(folder_state(dir_ / "out"), before);
    }
}

// Export Table to Text on the command line refuses, even with --overwrite,
// what the desktop's export refuses: a file its input is read from, a file
// of another dataset, and anything that is not a file, a device behind a
// link included. Nothing in the folder changes.
TEST_F(Velkorgp, Table2TextNeverReplacesADatasetsFileAFolderOrADevice)
{
    using gp::test::write_layer;
    const std::vector<gp::test::FieldSpec> fields{{"name", OFTString}};
    const std::vector<std::vector<std::string>> rows{{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "square"}};
    write_layer(dir_.path(), {"counties.shp", wkbPolygon, fields, rows, 4326});
    write_layer(dir_.path(), {"roads.shp", wkbPolygon, fields, rows});
    write_layer(dir_.path(), {"data.gpkg/parcels", wkbPolygon, fields, rows});
    write_layer(dir_.path(), {"data.gpkg/zones", wkbPolygon, fields, rows});
    write_layer(dir_.path(), {"other.gdb/parcels", wkbPolygon, fields, rows});
    std::filesystem::create_directory(dir_ / "folder");
    // Another writer's log that holds committed data; a layer file.
    velkor::test::leave_wal_frames(dir_ / "data.gpkg");
    std::ofstream(dir_ / "kept.lyr") << "a user's layer file";
    ASSERT_EQ(::mkfifo(path("pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/full", dir_ / "full.txt");
    std::string gdbtable;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "other.gdb"))
        if (entry.path().extension() == ".gdbtable")
            gdbtable = entry.path().string();
    ASSERT_FALSE(gdbtable.empty());
    const std::string same = "Source and output storages must be different.";
    struct Case {
        std::string input, output, error;
    };
    std::vector<Case> cases = {
        {"counties.shp", path("counties.shp"), same},
        {"counties.shp", path("counties.shx"), same},
        {"counties.shp", path("counties.dbf"), same},
        {"counties.shp", path("counties.prj"), same},
        // Another file on Linux, which a folder of shapefiles takes for one.
        {"counties.shp", path("COUNTIES.DBF"),
         same + " 'COUNTIES.DBF' differs from the shapefile 'counties' only in the case of its letters"},
        {"data.gpkg/parcels", path("data.gpkg"), same},
        {"counties.shp", path("roads.shp"), "is a file of the shapefile \"roads\", which an export never replaces."},
        {"counties.shp", path("data.gpkg"), "is a GeoPackage, which an export never replaces."},
        {"counties.shp", gdbtable, "is a part of the file geodatabase \"other.gdb\", which an export never replaces."},
        {"counties.shp", path("data.gpkg-wal"), "is a file of a GeoPackage \"data.gpkg\", which an export never"},
        {"counties.shp", path("data.gpkg-shm"), "is a file of a GeoPackage \"data.gpkg\""},
        {"counties.shp", path("data.gpkg-journal"), "is a file of a GeoPackage \"data.gpkg\""},
        {"counties.shp", path("kept.lyr"), "is a layer file, which an export never replaces."},
        {"counties.shp", path("folder"), "is not a file"},
        {"counties.shp", path("pipe.txt"), "is not a file"},
        {"counties.shp", path("full.txt"), "is not a file"},
    };
    // A device node of its own where the test may make one (as root).
    if (::mknod(path("full_device.txt").c_str(), S_IFCHR | 0600, ::makedev(1, 7)) == 0)
        cases.push_back({"counties.shp", path("full_device.txt"), "is not a file"});
    const auto before = folder_state(dir_.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const Output output = velkorgp({"run", "VelkorPro_Table2Text", "--overwrite", path(c.input), "name", c.output});
        EXPECT_EQ(output.exit_code, 1) << output.out << output.err;
        EXPECT_TRUE(contains(output.out, "ERROR: ") && contains(output.out, c.error)) << output.out << output.err;
        EXPECT_EQ(folder_state(dir_.path()), before);
    }
    // A text file of its own is still replaced.
    const Output written = velkorgp({"run", "VelkorPro_Table2Text", path("counties.shp"), "name", path("names.txt")});
    ASSERT_EQ(written.exit_code, 0) << written.out << written.err;
    const Output replaced =
        velkorgp({"run", "VelkorPro_Table2Text", "--overwrite", path("roads.shp"), "name", path("names.txt")});
    EXPECT_EQ(replaced.exit_code, 0) << replaced.out << replaced.err;
}

// A GeoPackage whose other writer died with its commits in the -wal and
// the -shm lost: the tools that only read it
// read what was committed and leave every one of its files as it was.
TEST_F(Velkorgp, ToolsThatReadAGeoPackageLeaveItsLogAndJournalAsTheyWere)
{
    const struct {
        const char* left;
        void (*leave)(const std::filesystem::path&);
    } states[] = {{"a -wal without its -shm", velkor::test::leave_wal_frames}};
    const std::vector<gp::test::FieldSpec> fields{{"name", OFTString}};
    const std::vector<std::vector<std::string>> rows{{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "square"},
                                                     {"POLYGON ((2 0,2 1,3 1,3 0,2 0))", "other"}};
    int n = 0;
    for (const auto& state : states) {
        SCOPED_TRACE(state.left);
        const std::string folder = "run" + std::to_string(++n);
        std::filesystem::create_directory(dir_ / folder);
        gp::test::write_layer(dir_.path(), {folder + "/data.gpkg/zones", wkbPolygon, fields, rows});
        const std::filesystem::path gpkg = dir_ / folder / "data.gpkg";
        state.leave(gpkg);
        std::filesystem::remove(gpkg.string() + "-shm");
        const auto left = velkor::test::geopackage_files(gpkg);
        ASSERT_EQ(left.size(), 2u);
        const std::string zones = path(folder + "/data.gpkg/zones");
        const Output text = velkorgp({"run", "VelkorPro_Table2Text", zones, "name", path(folder + "/names.txt")});
        EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
        // The text is written as UTF-16.
        EXPECT_TRUE(contains(velkor::test::file_bytes(dir_ / folder / "names.txt"), std::string("o\0t\0h\0e\0r", 9)));
        EXPECT_EQ(velkor::test::geopackage_files(gpkg), left);
        const Output centroids =
            velkorgp({"run", "VelkorPro_Features2Centroids", zones, path(folder + "/centroids.shp")});
        EXPECT_EQ(centroids.exit_code, 0) << centroids.out << centroids.err;
        EXPECT_EQ(velkor::test::geopackage_files(gpkg), left);
    }
}

// A repair the user unbounded is said to be so, once, and a SIGTERM sent
// while it nodes the rings ends the run, which leaves no output.
TEST_F(Velkorgp, ASigtermEndsARepairTheUserUnbounded)
{
    const std::wstring general = L"Software\\Kaltera\\Velkor Pro\\5.0\\General";
    win::registry_key::create(HKEY_CURRENT_USER, general).set_dword(L"MostRingCrossings", 0xFFFFFFFF);
    // Noding 400 squares whose holes cross them takes minutes.
    gp::test::write_layer(dir_.path(),
                          {"in.gpkg/squares", wkbMultiPolygon, {}, {{gp::test::nested_squares(400)}}, 32633});
    gp::test::create_container(dir_.path(), "out.gpkg");
    Process process({"run", "VelkorPro_Multipart2Singlepart", path("in.gpkg/squares"), path("out.gpkg/parts")},
                    dir_.path());
    while (!contains(process.error_text(), "Running VelkorPro_Multipart2Singlepart") && process.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(process.pid(), SIGTERM);
    const std::optional<Output> output = process.wait_for(std::chrono::seconds(60));
    win::registry_key::create(HKEY_CURRENT_USER, general).set_dword(L"MostRingCrossings", 20000);
    ASSERT_TRUE(output) << "the run went on after SIGTERM";
    EXPECT_EQ(output->exit_code, 1) << output->out << output->err;
    const auto rows = lines(output->out);
    ASSERT_FALSE(rows.empty()) << output->err;
    EXPECT_EQ(rows.back(), "ERROR: Execution was cancelled by user");
    EXPECT_EQ(std::count(rows.begin(), rows.end(),
                         "WARNING: The setting MostRingCrossings (under General) is 4294967295, so repairs are not "
                         "bounded: a shape whose rings cross each other millions of times can keep this run busy for "
                         "minutes and take gigabytes."),
              1)
        << output->out;
    EXPECT_FALSE(gp::test::layer_exists(dir_.path(), "out.gpkg/parts"));
}

// A SIGTERM sent while a tool works on one line of millions of vertices
// ends the run as cancelled, leaving no output. The signal is sent from
// inside the run, at its first step in the folder (the fault shim's second
// program), so that it comes while the run is at work however fast the
// machine is; that a cancel ends the line's reading, copies, projection and
// difference inside them is held by the GeometryCancel, EraseArea and
// ShapefileRecordReader tests.
TEST_F(Velkorgp, ASigtermEndsARunOnOneVeryLongLine)
{
    std::ostringstream line;
    line << "LINESTRING (";
    for (int i = 0; i < 3'000'000; ++i)
        line << (i ? "," : "") << i << ' ' << (i * 7919LL) % 1000;
    line << ")";
    gp::test::write_layer(dir_.path(), {"line.shp", wkbLineString, {}, {{line.str()}}, 32633});
    gp::test::write_layer(
        dir_.path(), {"box.shp", wkbPolygon, {}, {{"POLYGON ((0 100,0 900,1500000 900,1500000 100,0 100))"}}, 32633});
    const std::vector<std::string> signal_at_first_step{
        "LD_PRELOAD=" + shim::library().string(),
        std::string(shim::watch_variable) + "=" + dir_.path().string(),
        std::string(shim::mode_variable) + "=" + shim::mode_name(shim::Mode::second_program),
        std::string(shim::at_variable) + "=1",
        std::string(shim::second_program_variable) + "=kill -TERM \"$VELKOR_RUN_PID\"",
    };
    const struct {
        const char* tool;
        std::vector<std::string> inputs;
    } cases[] = {
        {"VelkorPro_SmoothPolylines", {path("line.shp")}},
        {"VelkorPro_EraseFeatures", {path("line.shp"), path("box.shp")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        std::vector<std::string> arguments{"run", c.tool};
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        arguments.push_back(path("out.shp"));
        Process process(arguments, dir_.path(), {}, "velkorgp", VELKORGP_PATH, signal_at_first_step);
        const Output output = process.wait();
        EXPECT_EQ(output.exit_code, 1) << output.out << output.err;
        const auto rows = lines(output.out);
        ASSERT_FALSE(rows.empty()) << output.err;
        EXPECT_EQ(rows.back(), "ERROR: Execution was cancelled by user");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.shp"));
    }
}

class VelkorgpWithTestTools : public Velkorgp {
protected:
    void SetUp() override
    {
        // Registered as an installer registers a library of tools.
        const std::wstring key = L"CLSID\\{5C2B3A1E-7D44-4F0B-9E61-2A8C0D9F4B17}";
        win::registry_key::create(HKEY_CLASSES_ROOT, key + L"\\InprocServer32")
            .set_string(L"", std::filesystem::path(VELKOR_TEST_TOOLS_PATH).wstring());
        win::registry_key::create(HKEY_CLASSES_ROOT,
                                  key + L"\\Implemented Categories\\" + com::to_wstring(CATID_GPFunctionFactories));
        gp::test::create_table(gp::test::create_geopackage(dir_.path()), L"rows", {{L"value", esriFieldTypeInteger}});
    }

    // Read afresh: what the program committed.
    long row_count() const
    {
        IFeatureWorkspacePtr data = gdb::new_access_workspace_factory()->OpenFromFile((dir_ / "data.gpkg").wstring());
        return data->OpenTable(L"rows")->RowCount(nullptr);
    }
};

TEST_F(VelkorgpWithTestTools, ALongRunShowsItsProgressAndEnds)
{
    const Output output = velkorgp({"run", "VelkorTest_AppendRows", path("data.gpkg/rows"), "120", "10"});
    EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
    EXPECT_TRUE(contains(output.err, "Running VelkorTest_AppendRows: 1 s, Rows appended: ")) << output.err;
    EXPECT_TRUE(contains(output.out, "Rows appended: 120\n")) << output.out;
    EXPECT_EQ(row_count(), 120);
}

TEST_F(VelkorgpWithTestTools, CtrlCCancelsTheRunAndWritesNothing)
{
    Process process({"run", "VelkorTest_AppendRows", path("data.gpkg/rows"), "100000", "5"}, dir_.path());
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!contains(process.error_text(), "Running VelkorTest_AppendRows") &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(process.pid(), SIGINT);
    const Output output = process.wait();
    EXPECT_EQ(output.exit_code, 1);
    const auto rows = lines(output.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "ERROR: Execution was cancelled by user");
    EXPECT_TRUE(contains(output.err, "Cancelling VelkorTest_AppendRows...")) << output.err;
    EXPECT_EQ(row_count(), 0);
}

TEST_F(VelkorgpWithTestTools, EveryStopSignalCancelsTheRunWhichCleansUp)
{
    // SIGTERM is a cancel as Ctrl-C is; a second signal of either kind while
    // the run winds down cancels again instead of killing it mid-write.
    const std::vector<int> cases[] = {{SIGTERM}, {SIGINT, SIGINT}, {SIGTERM, SIGTERM}, {SIGINT, SIGTERM}};
    for (const auto& signals : cases) {
        Process process({"run", "VelkorTest_AppendRows", path("data.gpkg/rows"), "100000", "5"}, dir_.path());
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!contains(process.error_text(), "Running VelkorTest_AppendRows") &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const int signal : signals) {
            kill(process.pid(), signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const Output output = process.wait();
        EXPECT_EQ(output.exit_code, 1) << signals.size() << output.err;
        const auto rows = lines(output.out);
        ASSERT_FALSE(rows.empty()) << output.err;
        EXPECT_EQ(rows.back(), "ERROR: Execution was cancelled by user");
        EXPECT_TRUE(contains(output.err, "Cancelling VelkorTest_AppendRows...")) << output.err;
        EXPECT_EQ(row_count(), 0);
    }
}

}  // namespace
}  // namespace velkorgp::test
