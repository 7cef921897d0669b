// The table, overlay and calculation commands clicked in the desktop window:
// each dialog filled through the dialog driver, then the table the run
// changed or the output it made, checked against what the operations give.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "dialogs/add_xyz_dlg.h"
#include "core/exception.h"
#include "core/output_dataset.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/carto/standalone_table.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/editor.h"
#include "platform/framework/map_canvas.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/support/corpus.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/gdal_answers.h"
#include "platform/ui/progress_window.h"
#include "res/dialog_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/operations/converter_fixture.h"
#include "tests/operations/table_contents.h"
#include "tests/commands/progress_canceller.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/unmappable_points.h"
#include "platform/com/text_encoding.h"
#include "tests/host/corpus_tools/independent_measures.h"
#include "tests/host/corpus_tools/real_layer.h"
#include "tests/support/corpus.h"
#include "tests/host/process.h"

namespace velkor::test {
namespace {

using values = std::vector<VARIANT>;

// The argument's type picks the VARIANT constructor, so this one holds a double. Expected lists
// use it for double fields such as DEPTH, X and Area, and whole() for 32-bit integer fields such
// as CODE, ID and GROUPNO.
VARIANT number(double value)
{
    return VARIANT(value);
}

VARIANT whole(std::int32_t value)
{
    return VARIANT(value);
}

// Gives each test a running desktop window whose map holds three small layers and one stand-alone
// table with hand-checkable shapes. Tests drive a command through click() and then read the result
// from the table members, the map or the test folder. The expected numbers below all follow from
// the rows written in SetUp(), so changing a row here changes the answers of many tests.
class TableCommands : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        IWorkspacePtr gpkg = gdb::test::create_workspace(gdb::test::Kind::GeoPackage, dir_.path());
        // Points without Z values: the Add X,Y,Z test relies on that when it checks that no Z
        // field appears.
        wells_ = create_table(gpkg.get(), L"wells", esriGeometryPoint,
                              {{L"DEPTH", esriFieldTypeDouble}, {L"NAME", esriFieldTypeString, 20}});
        // The first and third wells have equal DEPTH and NAME, which gives the sort test a tie to
        // keep in order. All three lie in zone A (x from 0 to 10), and only (1 2) lies outside the
        // lake, whose x runs from 2 to 8.
        add_rows(wells_.get(),
                 {{"POINT (1 2)", {number(30), VARIANT(L"b")}},
                  {"POINT (3 4)", {number(10), VARIANT(L"a")}},
                  {"POINT (5 6)", {number(30), VARIANT(L"b")}}});
        zones_ = create_table(gpkg.get(), L"zones", esriGeometryPolygon,
                              {{L"ZONE", esriFieldTypeString, 10}, {L"CODE", esriFieldTypeInteger}});
        // Two squares of 10 by 10 that share the edge at x = 10. Each has area 100 and perimeter
        // 40, the figures the Calculate tests expect.
        add_rows(zones_.get(),
                 {{"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", {VARIANT(L"A"), whole(1)}},
                  {"POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))", {VARIANT(L"B"), whole(2)}}});
        lakes_ = create_table(gpkg.get(), L"lakes", esriGeometryPolygon, {{L"LAKE", esriFieldTypeString, 10}});
        // The lake is 6 wide and reaches from y = -5 to y = 15, so it crosses zone A from edge to
        // edge and leaves two strips of it, x 0 to 2 and x 8 to 10. It does not reach zone B.
        add_rows(lakes_.get(), {{"POLYGON ((2 -5, 8 -5, 8 15, 2 15, 2 -5))", {VARIANT(L"Blue")}}});
        people_ = create_table(gpkg.get(), L"people", esriGeometryNull,
                               {{L"OWNER", esriFieldTypeString, 20}, {L"CITY", esriFieldTypeString, 20}});
        // Rows one and three are equal in both fields, and Ann's row has no twin. That gives the
        // duplicates test one group and one single row.
        add_rows(people_.get(),
                 {{"", {VARIANT(L"Kim"), VARIANT(L"Oslo")}},
                  {"", {VARIANT(L"Ann"), VARIANT(L"Bergen")}},
                  {"", {VARIANT(L"Kim"), VARIANT(L"Oslo")}}});
        // The order of these calls shows in layer_names(): Lakes, Zones, Wells added in turn are
        // listed back as Wells, Zones, Lakes.
        add_layer(lakes_, L"Lakes");
        add_layer(zones_, L"Zones");
        add_layer(wells_, L"Wells");
        IStandaloneTablePtr standalone = carto::make_standalone_table(people_.get());
        standalone->put_Name(L"People");
        IStandaloneTableCollectionPtr(map())->AddStandaloneTable(standalone.get());
    }

    // Asks the document each time instead of keeping a pointer, so a helper works on the map that
    // has the focus at the moment of the call.
    IMapPtr map() { return window_->document()->FocusMap(); }

    void add_layer(const ITablePtr& table, const std::wstring& name)
    {
        // The table pointer is converted to the feature class interface of the same object, so the
        // table must have shapes. People has none and therefore goes in as a stand-alone table.
        ILayerPtr layer(carto::make_feature_layer(IFeatureClassPtr(table).get()));
        layer->put_Name(name);
        map()->AddLayer(layer.get());
    }

    // A layer over a class of a copy of the corpus's file geodatabase; the
    // copy's folder.
    std::filesystem::path add_corpus_gdb_layer(const std::string& name, const std::wstring& layer_name)
    {
        // The layer's path ends in the class name inside the geodatabase, so its parent is the
        // geodatabase folder itself. Working on a copy under the test folder lets the tests write
        // into the class without touching the corpus.
        const std::filesystem::path gdb =
            std::filesystem::path(copy_corpus_layer(CorpusStore::file_gdb, name, dir_.path() / "corpus")).parent_path();
        IWorkspacePtr workspace = gdb::new_file_gdb_workspace_factory()->OpenFromFile(gdb.wstring());
        // Widens the name character by character, which is right for plain ASCII names such as
        // "counties" and would garble other UTF-8 text.
        add_layer(IFeatureWorkspacePtr(workspace)->OpenFeatureClass(std::wstring(name.begin(), name.end())),
                  layer_name);
        return gdb;
    }

    using step = std::function<void(ui::window_probe&)>;

    // Clicks the command; the windows it opens take the steps, then the
    // answers, in order. The texts of the boxes shown.
    std::vector<std::wstring> click(const std::wstring& name, std::vector<step> steps, std::vector<int> answers = {})
    {
        // A misspelled command name ends here as a test failure with an empty list of boxes,
        // because without an action there is nothing to trigger.
        QAction* action = window_->command_bars().find(name);
        EXPECT_TRUE(action) << testing::PrintToString(name);
        if (!action)
            return {};
        // The driver has to exist and hold its steps before the action is triggered: the dialogs
        // open during trigger(), and by the time it returns they have been dealt with.
        ui::dialog_driver driver;
        // Windows take the steps in the order they open, even when one opens from inside another.
        // With Sort, the first step presses Select File, the save dialog then takes the second
        // step, and the first step goes on to press OK.
        for (step& s : steps)
            driver.on_next_window(std::move(s));
        for (int answer : answers)
            driver.answer_next_message_box(answer);
        // The enabled state of a command depends on what the map holds, so it is brought up to
        // date before it is checked. Layers added by the test just before would otherwise not
        // count yet.
        window_->command_bars().update();
        EXPECT_TRUE(action->isEnabled()) << testing::PrintToString(name);
        action->trigger();
        // A step or answer left over means that an expected dialog or question never appeared.
        // Without this check a command that did nothing could pass as one that showed no boxes.
        EXPECT_EQ(driver.pending(), 0u) << testing::PrintToString(name);
        return driver.messages();
    }

    // Calculate Area and Perimeter in meters on the named layer; the texts
    // of the boxes shown.
    std::vector<std::wstring> calculate_area_in_meters(const std::wstring& layer)
    {
        // The layer name is captured by value because the step is stored in the driver and run
        // later. 10004 takes the units of the layer's coordinates and 10005 those of the result,
        // so with both in meters the values are the plain planar ones, such as 100 and 40 for a
        // zone.
        return click(L"CalcSize", {[layer](ui::window_probe& w) {
                         w.choose(10002, layer);
                         w.choose(10004, L"Meter");
                         w.choose(10005, L"Meter");
                         w.tick(10022, false);
                         w.tick(10025, false);
                         w.press(IDOK);
                     }});
    }

    // The save dialog behind "Select File": a shapefile or dBASE name in
    // the test folder.
    step save_as(const std::wstring& name)
    {
        // Name and folder are copied into the step, which runs long after this function has
        // returned. The name goes in without an extension; the tests then look for .shp when the
        // input has shapes and for .dbf when it has none.
        return [name, folder = dir_.path().wstring()](ui::window_probe& save) {
            save.type(1001, folder);
            save.type(1004, name);
            save.press(IDOK);
            // A save dialog still open after OK has refused the name. The steps queued for later
            // windows would then never be reached, so the failure is reported at its source.
            EXPECT_FALSE(save.is_open());
        };
    }

    std::wstring folder_output(const std::wstring& name) const { return (dir_.path() / name).wstring(); }

    // Gives the first layer with exactly this name, or null when there is none. Several tests use
    // the result without a check, so they must pass a name that was added before.
    ILayerPtr named_layer(const std::wstring& name)
    {
        IEnumLayerPtr layers = map()->Layers(nullptr, true);
        for (ILayerPtr layer = layers->Next(); layer; layer = layers->Next())
            if (layer->Name() == name)
                return layer;
        return nullptr;
    }

    // Keeps the order in which the map lists its layers, so a test can check where an output was
    // placed as well as that it was added.
    std::vector<std::wstring> layer_names()
    {
        std::vector<std::wstring> names;
        IEnumLayerPtr layers = map()->Layers(nullptr, true);
        for (ILayerPtr layer = layers->Next(); layer; layer = layers->Next())
            names.push_back(layer->Name());
        return names;
    }

    // The tables under the layers, held by the fixture so that a test can read what a command
    // wrote without going through the layer. SetUp() fills them anew for each test.
    ITablePtr wells_;
    ITablePtr zones_;
    ITablePtr lakes_;
    ITablePtr people_;
};

TEST_F(TableCommands, AddXYZWritesTheCoordinatesIntoTheLayersOwnTable)
{
    // A single step and no answers: the wells have no X or Y field yet, so the command has nothing
    // to ask before it writes. The list of boxes must therefore be empty.
    const auto boxes = click(L"AddXYZ", {[](ui::window_probe& w) {
                                 w.choose(10101, L"Wells");
                                 w.press(IDOK);
                             }});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    EXPECT_EQ(column_values(wells_.get(), L"X"), (values{number(1), number(3), number(5)}));
    EXPECT_EQ(column_values(wells_.get(), L"Y"), (values{number(2), number(4), number(6)}));
    // No Z values: no Z field.
    EXPECT_LT(wells_->FindField(L"Z"), 0);
}

// A cancelled run must undo what it had already written. The rows start with null in X and Y, so a
// single number found afterwards would show that part of the run was kept.
TEST_F(TableCommands, CancelDuringAddXYZOnALargeFileGeodatabaseClassLeavesEveryRowAsItWas)
{
    IWorkspacePtr gdb = gdb::test::create_workspace(gdb::test::Kind::FileGdb, dir_.path());
    ITablePtr many =
        create_table(gdb.get(), L"many", esriGeometryPoint, {{L"X", esriFieldTypeDouble}, {L"Y", esriFieldTypeDouble}});
    // The run must still be going when the canceller gets to press Cancel. A handful of rows could
    // be finished before that, and the test would then fail at the check that it was pressed.
    std::vector<RowSpec> rows(100000);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = {"POINT (" + std::to_string(i) + " 1)", {VARIANT::make_null(), VARIANT::make_null()}};
    add_rows(many.get(), rows);
    add_layer(many, L"Many");

    // Started before the click, because click() returns only when the run is over and there would
    // be nothing left to cancel.
    velkor::test::ProgressCanceller canceller;
    // The fields exist: the dialog asks, and Yes overwrites them.
    const auto boxes = click(L"AddXYZ", {[](ui::window_probe& w) {
                                 w.choose(10101, L"Many");
                                 w.tick(10108, false);
                                 w.press(IDOK);
                             }},
                             {IDYES});
    // Stopped before its result is read, so that it no longer acts on progress windows while the
    // checks run.
    canceller.stop();

    EXPECT_TRUE(canceller.pressed());
    ASSERT_FALSE(boxes.empty());
    // The list holds the overwrite question first, so the message about the cancelled run is
    // looked for at its end.
    EXPECT_EQ(boxes.back(), L"Operation was cancelled by the user");
    for (const wchar_t* field : {L"X", L"Y"}) {
        const values written = column_values(many.get(), field);
        // The size is checked first because all_of is true for an empty range: a table that lost
        // its rows would otherwise pass as untouched.
        ASSERT_EQ(written.size(), 100000u);
        EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](const VARIANT& v) { return v.vt() == VT_NULL; }))
            << field;
    }
}

// This process named as the desktop's while it lives, so that other
// programs tell it apart as they tell velkormap apart.
class NamedAsTheDesktop {
public:
    // PR_SET_NAME names the calling thread, and a process is listed under the name of its main
    // thread. The object must therefore be made and destroyed on the main thread.
    NamedAsTheDesktop()
    {
        // The kernel keeps at most 15 characters and a terminating zero, so 17 zeroed bytes leave
        // the text terminated. "velkormap" with its 9 characters fits without being cut.
        char name[17] = {};
        prctl(PR_GET_NAME, name);
        earlier_ = name;
        prctl(PR_SET_NAME, "velkormap");
    }
    ~NamedAsTheDesktop() { prctl(PR_SET_NAME, earlier_.c_str()); }
    // A copy would put the earlier name back when it was destroyed, while the first object was
    // still meant to be holding the desktop's name.
    NamedAsTheDesktop(const NamedAsTheDesktop&) = delete;
    NamedAsTheDesktop& operator=(const NamedAsTheDesktop&) = delete;

private:
    std::string earlier_;
};

// The corpus counties in a file geodatabase shown in the desktop: once a
// tool wrote its output there, and once an in-place run on them failed, a
// velkorgp run reading them goes through at once. Only an edit session
// keeps the geodatabase, and the run is then refused at once, naming the
// desktop.
TEST_F(TableCommands, AFileGeodatabaseTheDesktopWroteIntoIsLetGoWhenTheRunEnds)
{
    VELKOR_REQUIRE_CORPUS();
    // Has to live to the end of the test: the refusal checked further down names the holder of the
    // geodatabase as velkormap, and that name is the one set here.
    const NamedAsTheDesktop desktop;
    const std::filesystem::path gdb = add_corpus_gdb_layer("counties", L"Counties");
    const long long counties = corpus_count(CorpusStore::file_gdb, "counties");
    // Runs the centroid tool as a separate process that reads the counties from the shared
    // geodatabase and writes to the test folder, outside the geodatabase. The only thing it can
    // collide with is the desktop's hold on its input.
    const auto centroids_by_velkorgp = [&](const std::string& output) {
        return velkorgp::test::run({"run", "VelkorPro_Features2Centroids", (gdb / "counties").string(),
                                    (dir_.path() / output).string()},
                                   dir_.path());
    };
    // Three signs together mean the geodatabase was free: the run succeeded, it did not report
    // waiting, and its output has a row for each county. Exit code 0 alone would also be given by
    // a run that had to wait first.
    const auto expect_read_at_once = [&](const std::string& output) {
        const velkorgp::test::Output read = centroids_by_velkorgp(output);
        const std::string said = read.out + read.err;
        EXPECT_EQ(read.exit_code, 0) << said;
        EXPECT_EQ(said.find("Waiting for"), std::string::npos) << said;
        // Cuts the four characters of ".shp" to get the layer name, so "after_output.shp" is read
        // as "after_output". Callers must pass a name with an extension of that length.
        EXPECT_EQ(rows_read_by_gdal(dir_.path(), output.substr(0, output.size() - 4)).rows, counties) << said;
    };

    // The output goes into the same geodatabase the layer reads from, so the desktop has it open
    // for reading and writing at once. That is the state which has to be let go when the run ends.
    auto boxes = click(L"Shapes2Centroids", {[&](ui::window_probe& w) {
                           w.choose(res::simple_tool_dialog::input, L"Counties");
                           w.type(res::simple_tool_dialog::output, (gdb / "cx").wstring());
                           w.press(IDOK);
                       }});
    // One county has no shape.
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the phrase. The rest of the message is left free.
    EXPECT_EQ(boxes.front().rfind(L"Shapes to Centroids ended, with warnings", 0), 0u) << com::utf8_from_wide(boxes.front());
    // The county without a shape still has its row in the output, so the count equals the input's
    // and is not one less.
    EXPECT_EQ(rows_read_by_gdal(gdb, "cx").rows, counties);
    {
        SCOPED_TRACE("after Shapes to Centroids wrote into the geodatabase");
        expect_read_at_once("after_output.shp");
    }

    {
        // Cancelling is how this test makes an in-place run fail. The canceller gets its own block
        // so that it is gone before velkorgp is started below.
        ProgressCanceller canceller;
        boxes = click(L"CalcSize", {[](ui::window_probe& w) {
                          w.choose(10002, L"Counties");
                          w.choose(10005, L"Kilometer");
                          w.tick(10022, false);
                          w.tick(10025, false);
                          w.press(IDOK);
                      }});
        canceller.stop();
        EXPECT_TRUE(canceller.pressed());
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), L"Operation was cancelled by the user");
    {
        SCOPED_TRACE("after Calculate on the counties failed");
        expect_read_at_once("after_failure.shp");
    }

    framework::Editor& editor = window_->editor();
    // The workspace is reached through the layer's own feature class, so the edit session is
    // opened on the very geodatabase that the layer shows and velkorgp wants to read.
    editor.StartEditing(IDatasetPtr(IFeatureLayerPtr(named_layer(L"Counties"))->FeatureClass())->Workspace().get());
    const velkorgp::test::Output refused = centroids_by_velkorgp("while_editing.shp");
    // The session ends before the checks, right after the refused run, because the last read below
    // must find the geodatabase free again.
    editor.StopEditing(false);
    EXPECT_NE(refused.exit_code, 0);
    // The desktop in this test is the test process, so its own process number must stand in the
    // message, as in "velkormap (process 4711)" if getpid() gave 4711.
    EXPECT_NE((refused.out + refused.err)
                  .find("is held by velkormap (process " + std::to_string(getpid()) + "), which keeps it while an edit"),
              std::string::npos)
        << refused.out << refused.err;
    {
        SCOPED_TRACE("after the edit session stopped");
        expect_read_at_once("after_edit.shp");
    }
}

// A zone of 10 m by 10 m has 100 square meters, which is 100 / 1e6 = 1e-4 square kilometers, and a
// perimeter of 40 m, which is 0.04 km. The area thus scales with the square of the unit and the
// perimeter with the unit itself.
TEST_F(TableCommands, CalculateWritesAreaAndPerimeterInTheChosenUnits)
{
    click(L"CalcSize", {[](ui::window_probe& w) {
              w.choose(10002, L"Zones");
              w.choose(10004, L"Meter");
              w.choose(10005, L"Kilometer");
              w.tick(10022, false);
              w.tick(10025, false);
              w.press(IDOK);
          }});
    for (const VARIANT& area : column_values(zones_.get(), L"Area"))
        EXPECT_NEAR(area.dblVal(), 1e-4, 1e-12);
    for (const VARIANT& perimeter : column_values(zones_.get(), L"Perimeter"))
        EXPECT_NEAR(perimeter.dblVal(), 0.04, 1e-12);
    // The run adds only the fields asked for; these two would be new to the table if they
    // appeared.
    EXPECT_LT(zones_->FindField(L"Acres"), 0);
    EXPECT_LT(zones_->FindField(L"Length"), 0);
}

// GDAL's own answer over the rows of `layer` that `where` keeps: how many
// there are, and the largest difference between `field` and `measure`
// ("{g}" standing for the shape column).
std::pair<long long, double> largest_difference(const std::filesystem::path& gdb, const std::string& layer,
                                                const std::string& field, const std::string& measure,
                                                const std::string& where)
{
    // The name of the shape column is looked up because it can differ between layers, and the
    // measures are written with a placeholder instead.
    const std::string shape = geometry_column(gdb, layer);
    auto with_shape = [&](std::string text) {
        // Moves on past the text just put in, so the loop ends even if the column name itself
        // contained the placeholder. With a column named SHAPE, "ST_Area({g}) / 1e6" becomes
        // "ST_Area(SHAPE) / 1e6".
        for (std::size_t at = 0; (at = text.find("{g}", at)) != std::string::npos; at += shape.size())
            text.replace(at, 3, shape);
        return text;
    };
    // The measure stands in parentheses so that the whole expression is subtracted from the field.
    // COUNT(*) counts each row kept by the condition, while MAX passes over rows whose difference
    // is null.
    const auto rows = gdal_rows(gdb, with_shape("SELECT COUNT(*), MAX(ABS(" + field + " - (" + measure + "))) FROM " +
                                                layer + " WHERE {g} IS NOT NULL AND " + where));
    // MAX over no rows is null and arrives as empty text, which stod could not convert. That case
    // is reported here together with a query that failed.
    if (rows.size() != 1 || rows[0].size() != 2 || rows[0][1].empty()) {
        ADD_FAILURE() << "GDAL did not answer: " << CPLGetLastErrorMsg();
        // Zero rows and an infinite difference also fail the callers' own checks, so a missing
        // answer cannot be taken for a perfect match.
        return {0, HUGE_VAL};
    }
    return {std::stoll(rows[0][0]), std::stod(rows[0][1])};
}

// What GDAL reads of a class written in place: every row, and a free-space
// list that matches the table.
void expect_read_whole(const std::filesystem::path& gdb, const std::string& layer)
{
    EXPECT_EQ(file_gdb_free_list_check(gdb, layer), "1");
    const RowsRead read = rows_read_by_gdal(gdb, layer);
    // Compared with the count of the untouched corpus, so a row lost or doubled by writing in
    // place shows up.
    EXPECT_EQ(read.rows, corpus_count(CorpusStore::file_gdb, layer));
    EXPECT_EQ(read.error, "");
}

// Calculate and Add X,Y,Z on layers over the corpus counties and their
// centroids in a file geodatabase (3,231 rows each): every row gets GDAL's
// own measure, GDAL reads the class back whole, and the layer reads the
// new values.
TEST_F(TableCommands, CalculateOnAFileGeodatabaseLayerOfTheCorpusCountiesWritesGdalsMeasures)
{
    VELKOR_REQUIRE_CORPUS();
    const std::filesystem::path gdb = add_corpus_gdb_layer("counties", L"Counties");
    // Only the result's unit is chosen here. The layer's own units are left as the dialog sets
    // them, since the counties bring theirs with their projection.
    const auto boxes = click(L"CalcSize", {[](ui::window_probe& w) {
                                 w.choose(10002, L"Counties");
                                 w.choose(10005, L"Kilometer");
                                 w.tick(10022, false);
                                 w.tick(10025, false);
                                 w.press(IDOK);
                             }});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    expect_read_whole(gdb, "counties");
    const long long rows = corpus_count(CorpusStore::file_gdb, "counties");
    // GDAL measures in the layer's meters, so the area is divided by 1e6 for square kilometers and
    // the perimeter by 1e3 for kilometers before it is compared with the field.
    for (const auto& [field, measure] : {std::pair<const char*, const char*>{"Area", "ST_Area({g}) / 1e6"},
                                         {"Perimeter", "ST_Perimeter({g}) / 1e3"}}) {
        // Only counties with a valid outline are compared; on an outline that crosses itself two
        // programs may well disagree about the area.
        const auto [valid, difference] = largest_difference(gdb, "counties", field, measure, "ST_IsValid({g}) = 1");
        // More than nine tenths of the rows must have been compared, or the small difference would
        // say little. For 3,231 rows the product on the right is 29,079, so at least 2,908 are
        // needed.
        EXPECT_GT(valid * 10, rows * 9) << field;
        // In these units 1e-9 is a thousandth of a square meter for the area and a thousandth of a
        // millimeter for the perimeter.
        EXPECT_LE(difference, 1e-9) << field;
    }
    // Reads through the layer this time: the desktop must see the new field too, not only a
    // program that opens the geodatabase afresh.
    const values areas = column_values(ITablePtr(IFeatureLayerPtr(named_layer(L"Counties"))->FeatureClass()).get(), L"Area");
    ASSERT_EQ(static_cast<long long>(areas.size()), rows);
    // Counts the rows that hold a double. The county without a shape has no area to be given, so
    // one row fewer than the total is expected.
    EXPECT_EQ(std::count_if(areas.begin(), areas.end(), [](const VARIANT& v) { return v.vt() == VT_R8; }), rows - 1)
        << "one county has no shape";
}

TEST_F(TableCommands, AddXYZOnAFileGeodatabaseLayerOfTheCorpusCentroidsWritesTheirCoordinates)
{
    VELKOR_REQUIRE_CORPUS();
    const std::filesystem::path gdb = add_corpus_gdb_layer("county_centroids", L"Centroids");
    const auto boxes = click(L"AddXYZ", {[](ui::window_probe& w) {
                                 w.choose(10101, L"Centroids");
                                 w.press(IDOK);
                             }});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    expect_read_whole(gdb, "county_centroids");
    const long long rows = corpus_count(CorpusStore::file_gdb, "county_centroids");
    for (const auto& [field, measure] : {std::pair<const char*, const char*>{"X", "ST_X({g})"}, {"Y", "ST_Y({g})"}}) {
        // The condition "1" is true for each row, so only rows without a shape are left out.
        const auto [points, difference] = largest_difference(gdb, "county_centroids", field, measure, "1");
        EXPECT_GT(points * 10, rows * 9) << field;
        // Coordinates are copied and not computed, so the match must be exact, unlike the
        // tolerance used for areas.
        EXPECT_EQ(difference, 0) << field;
    }
    const values xs = column_values(ITablePtr(IFeatureLayerPtr(named_layer(L"Centroids"))->FeatureClass()).get(), L"X");
    EXPECT_EQ(static_cast<long long>(xs.size()), rows);
}

// The name and bytes of each file in the folder.
std::map<std::string, std::string> folder_bytes(const std::filesystem::path& folder)
{
    // The map is ordered by name, so comparing two of them with == finds a changed byte as well as
    // a file added, removed or renamed. Times and inodes do not count.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.emplace(entry.path().filename().string(), file_bytes(entry.path()));
    return files;
}

// Takes the top left pixel as the background and counts what differs from it. The result is 0 for
// a picture of one color and for an empty one, where the loops never reach a pixel, so a result
// above 0 means something was drawn.
long pixels_unlike_the_corner(const QImage& picture)
{
    long count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) != picture.pixel(0, 0) ? 1 : 0;
    return count;
}

// A shapefile is filled by building new files and putting them in place of the old ones. The test
// checks both ends of that: the folder on disk, and the open layer and table window, which must
// follow to the new files.
TEST_F(TableCommands, CalculateOnAShapefileLayerSwapsInTheFilledFilesAndTheLayerAndItsTableShowThem)
{
    const std::filesystem::path folder = dir_.path() / "data";
    {
        // The block ends before the layer is added, so the handles used to create the shapefile
        // are released and the layer opens the finished files by itself.
        IWorkspacePtr shapefiles = gdb::test::create_workspace(gdb::test::Kind::Shapefile, dir_.path());
        ITablePtr parcels = create_table(shapefiles.get(), L"parcels", esriGeometryPolygon,
                                         {{L"OWNER", esriFieldTypeString, 10}});
        // The two parcels measure 4 by 2 and 3 by 3, hence the areas 8 and 9 expected below.
        add_rows(parcels.get(), {{"POLYGON ((1 1, 1 3, 5 3, 5 1, 1 1))", {VARIANT(L"Ann")}},
                                 {"POLYGON ((6 6, 6 9, 9 9, 9 6, 6 6))", {VARIANT(L"Kim")}}});
    }
    add_layer(utils::open_table((folder / "parcels.shp").wstring()), L"Parcels");
    // Held across the run, so the later checks are made on this same layer and not on one that
    // took its place in the map.
    IUnknownPtr layer = named_layer(L"Parcels");
    ASSERT_TRUE(layer);
    // Only the parcels are drawn.
    for (const wchar_t* other : {L"Lakes", L"Zones", L"Wells"})
        named_layer(other)->put_Visible(false);
    // The window is laid out and can draw as if shown, but nothing appears on a screen. The canvas
    // needs this to produce a picture.
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    window_->settle();
    framework::AttributeWindow* table = window_->open_attribute_table(layer.get());
    ASSERT_TRUE(table);
    // Keeping the old table alive matters for the comparison below: a freed object's address could
    // be given to the new table, and the two would then look the same.
    const ITablePtr old_table = IAttributeTablePtr(layer)->AttributeTable();
    const auto names_of = [&folder] {
        std::set<std::string> names;
        for (const auto& [name, bytes] : folder_bytes(folder))
            names.insert(name);
        return names;
    };
    // Taken before the run, this set is what the folder must hold again afterwards, so a temporary
    // or backup file left behind makes the two differ.
    const std::set<std::string> names = names_of();
    struct stat before {};
    ASSERT_EQ(::stat((folder / "parcels.dbf").c_str(), &before), 0);

    const auto boxes = calculate_area_in_meters(L"Parcels");
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);

    // New files under the name, nothing left beside them.
    struct stat after {};
    ASSERT_EQ(::stat((folder / "parcels.dbf").c_str(), &after), 0);
    // A file rewritten in place keeps its inode, while one moved in under the name brings its own.
    // A different number therefore shows that the .dbf was replaced.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(names_of(), names);
    // The layer reads them, not the old table, and draws.
    const ITablePtr shown = IAttributeTablePtr(layer)->AttributeTable();
    ASSERT_TRUE(shown);
    // Both sides are turned into IUnknown pointers first, since in COM only that interface tells
    // whether two pointers mean the same object.
    EXPECT_NE(IUnknownPtr(shown), IUnknownPtr(old_table));
    EXPECT_EQ(column_values(shown.get(), L"Area"), (values{number(8), number(9)}));
    // Drawing goes on in the background, so it is started and then waited for before errors and
    // picture are looked at.
    window_->canvas()->redraw();
    window_->canvas()->finish_drawing();
    EXPECT_TRUE(window_->canvas()->layer_errors().empty());
    EXPECT_GT(pixels_unlike_the_corner(window_->canvas()->picture()), 0);
    // Its open table window shows the new field.
    std::vector<QString> titles;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        titles.push_back(table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("Area")), titles.end())
        << testing::PrintToString(titles);
    EXPECT_EQ(table->model()->rowCount(), 2);
}

// What a table window shows: the texts of the column with that title (none
// without it) and the row numbers (from 1) it marks as selected.
struct WindowRows {
    std::vector<std::wstring> column;
    std::vector<int> selected;
    // Lets a test compare the texts and the marks of a window in one EXPECT_EQ; PrintTo() below
    // makes the two sides readable when they differ.
    bool operator==(const WindowRows&) const = default;
};

WindowRows window_rows(framework::AttributeWindow& window, const QString& title)
{
    const QAbstractItemModel& model = *window.model();
    WindowRows shown;
    // Stays -1 when no column has the title. The texts then remain empty but the selection marks
    // are still collected, so a window without the field can be checked too.
    int at = -1;
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == title)
            at = column;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (at >= 0)
            shown.column.push_back(model.data(model.index(row, at), Qt::DisplayRole).toString().toStdWString());
        // A selected row is recognized by the background its first cell is given; an unselected
        // one returns an invalid value. Rows are counted from 1 here, while object IDs in a
        // shapefile start at 0.
        if (model.data(model.index(row, 0), Qt::BackgroundRole).isValid())
            shown.selected.push_back(row + 1);
    }
    return shown;
}

// Google Test finds this overload through the namespace of its argument and uses it in failure
// messages.
void PrintTo(const WindowRows& rows, std::ostream* out)
{
    *out << testing::PrintToString(rows.column) << " selected " << testing::PrintToString(rows.selected);
}

// Works for a layer and for a stand-alone table, since both offer the selection interface. The
// enumeration signals its end with -1, and the IDs are sorted so that a test need not depend on
// the order they come in.
std::vector<long long> selected_ids(IUnknown* layer_or_table)
{
    std::vector<long long> ids;
    IEnumIDsPtr enumeration = ITableSelectionPtr(layer_or_table)->SelectionSet()->IDs();
    enumeration->Reset();
    for (long long id = enumeration->Next(); id != -1; id = enumeration->Next())
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The tool is given one layer, yet others read the same files through tables of their own: in the
// same map, in another data frame, by a linked path and as a stand-alone table. All of these must
// move to the new files and keep their name, query, renderer and selection, while a different file
// with a similar path must be left alone.
TEST_F(TableCommands, CalculateOnAShapefileMovesEveryOtherLayerAndTableOverItOntoTheNewFilesWithTheirOwnQueryAndSelection)
{
    const std::filesystem::path folder = dir_.path() / "data";
    {
        IWorkspacePtr shapefiles = gdb::test::create_workspace(gdb::test::Kind::Shapefile, dir_.path());
        ITablePtr parcels =
            create_table(shapefiles.get(), L"parcels", esriGeometryPolygon, {{L"OWNER", esriFieldTypeString, 10}});
        // The areas are 4 x 2 = 8, 3 x 3 = 9 and 2 x 1 = 2, all different, so a value in the wrong
        // row would be noticed. The object IDs are 0 for Ann, 1 for Kim and 2 for Lee.
        add_rows(parcels.get(), {{"POLYGON ((1 1, 1 3, 5 3, 5 1, 1 1))", {VARIANT(L"Ann")}},
                                 {"POLYGON ((6 6, 6 9, 9 9, 9 6, 6 6))", {VARIANT(L"Kim")}},
                                 {"POLYGON ((10 1, 10 2, 12 2, 12 1, 10 1))", {VARIANT(L"Lee")}}});
    }
    // Another shapefile, whose path differs in letter case only.
    std::filesystem::create_directory(dir_.path() / "Data");
    // "Data" and "data" are two folders only on a file system that tells letter case apart. Paths
    // compared without regard to case would take this copy for the tool's file.
    for (const char* member : {"parcels.shp", "parcels.shx", "parcels.dbf"})
        std::filesystem::copy_file(folder / member, dir_.path() / "Data" / member);
    // The same folder by another path.
    std::filesystem::create_directory_symlink(folder, dir_.path() / "linked");
    // Opens the file anew on each call, so every layer made from it has its own table object. They
    // have only the files on disk in common.
    const auto parcels_at = [](const std::filesystem::path& file) {
        return IFeatureClassPtr(utils::open_table(file.wstring()));
    };
    const auto select = [](IUnknown* layer_or_table, const wchar_t* where) {
        IQueryFilterPtr filter = gdb::new_query_filter();
        filter->put_WhereClause(where);
        ITableSelectionPtr(layer_or_table)->SelectRows(filter.get(), esriSelectionResultNew, false);
    };
    for (const wchar_t* other : {L"Lakes", L"Zones", L"Wells"})
        named_layer(other)->put_Visible(false);

    // The tool's layer, and beside it the same files opened again, with a
    // query and a selection of its own.
    add_layer(ITablePtr(parcels_at(folder / "parcels.shp")), L"Parcels");
    IFeatureLayerPtr queried = carto::make_feature_layer(parcels_at(folder / "parcels.shp").get());
    ILayerPtr(queried)->put_Name(L"Not Ann's");
    IFeatureLayerDefinitionPtr(queried)->put_DefinitionExpression(L"OWNER <> 'Ann'");
    map()->AddLayer(ILayerPtr(queried).get());
    select(queried.get(), L"OWNER = 'Lee'");
    // Remembered to check afterwards that the layer keeps this very renderer object and is not
    // given a fresh one.
    const IFeatureRendererPtr renderer = IGeoFeatureLayerPtr(queried)->Renderer();
    // In another data frame: a layer over the linked folder, a stand-alone
    // table, and a layer of the other file.
    IMapPtr second = window_->document()->Maps()->Create();
    window_->document()->Maps()->Add(second.get());
    IFeatureLayerPtr linked = carto::make_feature_layer(parcels_at(dir_.path() / "linked" / "parcels.shp").get());
    ILayerPtr(linked)->put_Name(L"Linked");
    second->AddLayer(ILayerPtr(linked).get());
    select(linked.get(), L"OWNER = 'Ann'");
    IStandaloneTablePtr rows = carto::make_standalone_table(ITablePtr(parcels_at(folder / "parcels.shp")).get());
    rows->put_Name(L"Parcel rows");
    IStandaloneTableCollectionPtr(second)->AddStandaloneTable(rows.get());
    IFeatureLayerPtr capital = carto::make_feature_layer(parcels_at(dir_.path() / "Data" / "parcels.shp").get());
    ILayerPtr(capital)->put_Name(L"Capital");
    second->AddLayer(ILayerPtr(capital).get());
    // Holding the class keeps its address from being reused, so the comparison after the run can
    // be trusted to show whether the layer still has the same one.
    const IFeatureClassPtr capital_class = capital->FeatureClass();

    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    window_->settle();
    // The windows are opened before the run, because the point is that windows already open change
    // over to the new files.
    framework::AttributeWindow* queried_window = window_->open_attribute_table(IUnknownPtr(queried).get());
    framework::AttributeWindow* rows_window = window_->open_attribute_table(IUnknownPtr(rows).get());
    framework::AttributeWindow* capital_window = window_->open_attribute_table(IUnknownPtr(capital).get());
    ASSERT_TRUE(queried_window && rows_window && capital_window);
    int redraws = 0;
    // Wraps the handler the canvas already has and still calls it, so the window goes on working
    // as before. The old handler is copied into the lambda before the assignment replaces it.
    window_->canvas()->on_extent = [&redraws, shown = window_->canvas()->on_extent] {
        ++redraws;
        if (shown)
            shown();
    };

    const auto boxes = calculate_area_in_meters(L"Parcels");
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    // Lets the work queued by the run be done first; a redraw still waiting would not have been
    // counted.
    window_->settle();
    EXPECT_GT(redraws, 0) << "the map draws the new files";

    // In the first entry both 2s are Lee, but counted differently. Lee has object ID 2, and since
    // the query hides Ann the window lists Kim and Lee, which makes Lee its second row. The linked
    // layer has no window, so only its selected ID 0, Ann, is checked.
    const struct {
        IUnknownPtr layer_or_table;
        framework::AttributeWindow* window;
        const wchar_t* name;
        std::vector<long long> selected;
        WindowRows shown;
    } moved[] = {
        {IUnknownPtr(queried), queried_window, L"Not Ann's", {2}, {{L"9", L"2"}, {2}}},
        {IUnknownPtr(linked), nullptr, L"Linked", {0}, {}},
        {IUnknownPtr(rows), rows_window, L"Parcel rows", {}, {{L"8", L"9", L"2"}, {}}},
    };
    for (const auto& m : moved) {
        SCOPED_TRACE(testing::PrintToString(m.name));
        const ITablePtr shown = IAttributeTablePtr(m.layer_or_table)->AttributeTable();
        ASSERT_TRUE(shown);
        // Three values even for the layer whose query hides Ann: the query limits what the layer
        // and its window show, not the table beneath.
        EXPECT_EQ(column_values(shown.get(), L"Area"), (values{number(8), number(9), number(2)}));
        EXPECT_EQ(selected_ids(m.layer_or_table.get()), m.selected);
        if (m.window) {
            EXPECT_EQ(window_rows(*m.window, QStringLiteral("Area")), m.shown);
        }
    }
    EXPECT_EQ(ILayerPtr(queried)->Name(), L"Not Ann's");
    EXPECT_EQ(IFeatureLayerDefinitionPtr(queried)->DefinitionExpression(), L"OWNER <> 'Ann'");
    EXPECT_EQ(IUnknownPtr(IGeoFeatureLayerPtr(queried)->Renderer()), IUnknownPtr(renderer));
    EXPECT_EQ(IStandaloneTablePtr(rows)->Name(), L"Parcel rows");
    // Another file: left as it was.
    EXPECT_EQ(IUnknownPtr(capital->FeatureClass()), IUnknownPtr(capital_class));
    EXPECT_LT(ITablePtr(capital->FeatureClass())->FindField(L"Area"), 0);
    // The window over the other file has no Area column, so no texts are found, and nothing is
    // marked.
    EXPECT_EQ(window_rows(*capital_window, QStringLiteral("Area")), (WindowRows{{}, {}}));

    window_->canvas()->finish_drawing();
    EXPECT_TRUE(window_->canvas()->layer_errors().empty());
    window_->save_picture(QString::fromStdString(
        (std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "calculate_area_every_layer_follows.png").string()));
}

// A GeoPackage layer takes the new fields in place: its open table window
// shows them at once, with their values.
TEST_F(TableCommands, CalculateOnAGeoPackageLayerShowsTheNewFieldsInItsOpenTableWindow)
{
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    window_->settle();
    // Opened before the run, so the texts checked below can only come from the window following
    // the change.
    framework::AttributeWindow* table = window_->open_attribute_table(named_layer(L"Zones").get());
    ASSERT_TRUE(table);
    const auto boxes = calculate_area_in_meters(L"Zones");
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    // The texts are those of a 10 by 10 zone in meters, 100 for the area here and 40 for the
    // perimeter in the next check.
    EXPECT_EQ(window_rows(*table, QStringLiteral("Area")).column, (std::vector<std::wstring>{L"100", L"100"}));
    EXPECT_EQ(window_rows(*table, QStringLiteral("Perimeter")).column, (std::vector<std::wstring>{L"40", L"40"}));
}

// Calculate Area and Perimeter on the real counties, a shapefile and a
// GeoPackage layer of 3,231 rows whose records and table run over many
// pages: every row gets GEOS's area and perimeter of its county, and the
// layer's open table window shows every row with them, down to the last.
TEST_F(TableCommands, CalculateOnTheRealCountiesGivesEveryRowItsMeasuresAndItsTableWindowShowsThemAll)
{
    VELKOR_REQUIRE_CORPUS();
    for (const wchar_t* other : {L"Lakes", L"Zones", L"Wells"})
        named_layer(other)->put_Visible(false);
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    for (const CorpusStore store : {CorpusStore::shapefile, CorpusStore::geopackage}) {
        const std::string store_name = corpus_store_name(store);
        SCOPED_TRACE(store_name);
        // Each store is copied to a folder of its own, so the two sets of files cannot get in each
        // other's way.
        const std::string path = copy_corpus_layer(store, "counties", dir_.path() / store_name);
        const std::wstring name = L"Counties " + com::wide_from_utf8_replacing(store_name);
        add_layer(utils::open_table(com::wide_from_utf8_replacing(path)), name);
        window_->settle();
        framework::AttributeWindow* table = window_->open_attribute_table(named_layer(name).get());
        ASSERT_TRUE(table);

        // The layer's units come from its projection: the box that would ask
        // for them is off.
        const auto boxes = click(L"CalcSize", {[&name](ui::window_probe& w) {
                                     w.choose(10002, name);
                                     EXPECT_FALSE(w.state(10004).enabled);
                                     EXPECT_EQ(w.state(10004).text, L"Meter");
                                     w.choose(10005, L"Meter");
                                     w.tick(10022, false);
                                     w.tick(10025, false);
                                     w.press(IDOK);
                                 }});
        EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);

        // Reads the file from disk through the corpus tools and not through the desktop's tables,
        // so the measures are checked on what was really saved.
        const corpus_tools::test::Layer counties = corpus_tools::test::read_layer(path);
        ASSERT_EQ(static_cast<long long>(counties.rows.size()), corpus_count(store, "counties"));
        // Deviations are relative: an area of 100.00005 where GEOS gives 100 is off by 5e-7 and
        // passes, while 100.0002 is off by 2e-6 and does not.
        corpus_tools::test::Deviations measures("Area and Perimeter against GEOS's of the county, relative", 1e-6);
        std::vector<std::wstring> areas;
        for (const corpus_tools::test::Row& row : counties.rows) {
            // Stored before shapeless rows are skipped, so that areas[i] still belongs to row i
            // when the list is compared with the window. Such a row adds an empty text.
            areas.push_back(com::wide_from_utf8_replacing(row.value("Area")));
            if (corpus_tools::test::shapeless(row.shape.get()))
                continue;
            const auto county = corpus_tools::test::made_valid(*row.shape);
            // Boundary() returns a new geometry that the caller must free, hence the unique_ptr.
            // Its length is the perimeter, with the rings of holes included.
            const std::unique_ptr<OGRGeometry> outline(county->Boundary());
            const double area = std::stod(row.value("Area"));
            const double perimeter = std::stod(row.value("Perimeter"));
            measures.add(row.value("id"), std::max(std::abs(area / corpus_tools::test::area(*county) - 1),
                                                   std::abs(perimeter / corpus_tools::test::length(*outline) - 1)));
        }
        EXPECT_TRUE(measures.within()) << measures;
        // The window shows the file's rows as they now are, in its order.
        const WindowRows shown = window_rows(*table, QStringLiteral("Area"));
        ASSERT_EQ(shown.column.size(), counties.rows.size());
        for (std::size_t i = 0; i < areas.size(); ++i) {
            // A county without a shape has no area, and stod would throw on its empty text.
            if (!areas[i].empty()) {
                EXPECT_NEAR(std::stod(shown.column[i]), std::stod(areas[i]), 1e-6 * std::stod(areas[i])) << i;
            }
        }
        // Hidden before the next store's layer is added, so the two counties layers are not drawn
        // over each other.
        named_layer(name)->put_Visible(false);
    }
    window_->canvas()->finish_drawing();
    EXPECT_TRUE(window_->canvas()->layer_errors().empty());
}

// The first two points are good and the third is not, so the run fails only after it has begun to
// work through the rows. The original files must not show a trace of those first rows, nor may a
// half-filled file stay beside them.
TEST_F(TableCommands, AddXYZFailingPartWayThroughAShapefileLayerLeavesItsFilesByteForByte)
{
    const std::filesystem::path folder = dir_.path() / "data";
    {
        IWorkspacePtr shapefiles = gdb::test::create_workspace(gdb::test::Kind::Shapefile, dir_.path());
        ITablePtr points =
            create_table(shapefiles.get(), L"points", esriGeometryPoint, {{L"NAME", esriFieldTypeString, 10}});
        std::vector<RowSpec> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back({"POINT (" + std::to_string(i + 1) + " 2)", {VARIANT(L"p")}});
        add_rows(points.get(), rows);
    }
    {
        // The third point's x, after the 100-byte header and two records of
        // 28 bytes (8 of record header, 4 of shape type), is not a number.
        std::fstream shp(folder / "points.shp", std::ios::in | std::ios::out | std::ios::binary);
        // The offset is 100 + 56 + 12 = 168, the first byte of the third point's x. Only those
        // eight bytes are overwritten, so the header and the record lengths still fit and the file
        // opens normally.
        shp.seekp(100 + 2 * 28 + 8 + 4);
        const double nan = std::nan("");
        shp.write(reinterpret_cast<const char*>(&nan), sizeof nan);
    }
    // Taken after the damage was done and before the layer is opened, so it holds the exact bytes
    // the command must leave.
    const auto before = folder_bytes(folder);
    add_layer(utils::open_table((folder / "points.shp").wstring()), L"Points");

    const auto boxes = click(L"AddXYZ", {[](ui::window_probe& w) {
                                             w.choose(10101, L"Points");
                                             w.press(IDOK);
                                         },
                                         // The failure's box, shown as the user sees it.
                                         [](ui::window_probe&) {}});
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find(L"not a finite number"), std::wstring::npos) << boxes.back();
    EXPECT_EQ(folder_bytes(folder), before);
    // The status line does not say the command simply ended.
    EXPECT_EQ(window_->status_text(framework::ids::status_message),
              QStringLiteral("Add X,Y,Z Coordinates ended after an error."));
}

TEST_F(TableCommands, SortWritesTheRowsInTheChosenOrderAndAddsTheOutputToTheMap)
{
    const auto boxes = click(L"SortFeatures",
                             {[](ui::window_probe& w) {
                                  w.choose(res::simple_tool_dialog::input, L"Wells");
                                  w.double_click(571, 0);  // DEPTH, ascending
                                  w.tick(13204);
                                  w.press(res::simple_tool_dialog::select_file);
                                  w.press(IDOK);
                              },
                              save_as(L"wells_sorted")});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    ITablePtr sorted = utils::open_table(folder_output(L"wells_sorted.shp"));
    ASSERT_TRUE(sorted);
    // DEPTH was 30, 10, 30 in the input, so the second well comes first and the two equal ones
    // follow.
    EXPECT_EQ(column_values(sorted.get(), L"DEPTH"), (values{number(10), number(30), number(30)}));
    // ID holds the number of the source row, which tells the two wells of depth 30 apart: 1 before
    // 3 shows that equal rows keep their input order.
    EXPECT_EQ(column_values(sorted.get(), L"ID"), (values{whole(2), whole(1), whole(3)}));
    // The output is named after its file and listed ahead of the layers that were there before.
    EXPECT_EQ(layer_names(), (std::vector<std::wstring>{L"wells_sorted", L"Wells", L"Zones", L"Lakes"}));
}

TEST_F(TableCommands, FindDuplicatesNumbersTheGroupsOfAStandAloneTable)
{
    click(L"FindDuplicates",
          {[](ui::window_probe& w) {
               w.choose(res::simple_tool_dialog::input, L"People");
               w.double_click(559, 0);  // CITY
               w.double_click(559, 1);  // OWNER, now first
               w.type(563, L"GROUPNO");
               w.press(res::simple_tool_dialog::select_file);
               w.press(IDOK);
           },
           save_as(L"twins")});
    // A table without shapes gives a plain dBASE file, so there is no .shp to open.
    ITablePtr twins = utils::open_table(folder_output(L"twins.dbf"));
    ASSERT_TRUE(twins);
    // OWNER is the first sort field, which puts Ann ahead of the two rows for Kim.
    EXPECT_EQ(column_values(twins.get(), L"OWNER"), (values{VARIANT(L"Ann"), VARIANT(L"Kim"), VARIANT(L"Kim")}));
    // A row without a twin gets 0, and the groups are numbered from 1, so both rows for Kim carry
    // 1.
    EXPECT_EQ(column_values(twins.get(), L"GROUPNO"), (values{whole(0), whole(1), whole(1)}));
}

TEST_F(TableCommands, EraseTakesTheOverlayAreaAwayFromTheInput)
{
    click(L"EraseFeatures",
          {[](ui::window_probe& w) {
               w.choose(res::simple_tool_dialog::input, L"Wells");
               w.choose(res::overlay_operation_dlg::overlay_combo, L"Lakes");
               w.press(res::simple_tool_dialog::select_file);
               w.press(IDOK);
           },
           save_as(L"dry_wells")});
    ITablePtr dry = utils::open_table(folder_output(L"dry_wells.shp"));
    ASSERT_TRUE(dry);
    // The lake covers x from 2 to 8 and y from -5 to 15, so it takes (3 4) and (5 6), and only the
    // well at (1 2) is left.
    EXPECT_EQ(shape_texts(dry.get()), (std::vector<std::string>{"POINT (1 2)"}));
    EXPECT_EQ(column_values(dry.get(), L"NAME"), (values{VARIANT(L"b")}));
}

TEST_F(TableCommands, EraseOutputIsCompleteOnDiskWhenTheCommandEnds)
{
    // read by another program while the desktop still runs
    const struct {
        const wchar_t* overlay;
        const wchar_t* output;
        // One well lies outside the lake, while the zones cover all three. The second case thus
        // yields an output with no rows, which must still be a complete file with its fields.
        const char* count;
    } cases[] = {{L"Lakes", L"dry_wells", "Feature Count: 1"}, {L"Zones", L"no_wells", "Feature Count: 0"}};
    for (const auto& c : cases) {
        click(L"EraseFeatures",
              {[&](ui::window_probe& w) {
                   w.choose(res::simple_tool_dialog::input, L"Wells");
                   w.choose(res::overlay_operation_dlg::overlay_combo, c.overlay);
                   w.press(res::simple_tool_dialog::select_file);
                   w.press(IDOK);
               },
               save_as(c.output)});
        const auto dbf = dir_.path() / (std::wstring(c.output) + L".dbf");
        ASSERT_TRUE(std::filesystem::exists(dbf)) << dbf;
        // The fixed part of a dBASE header is 32 bytes, so a smaller file would mean that not even
        // the header had reached the disk.
        EXPECT_GE(std::filesystem::file_size(dbf), 32u) << "a dBASE header at least";
        // The options ask for a summary of each layer without its features, which is enough to see
        // the row count and the fields.
        const std::string info = ogrinfo(dir_.path() / (std::wstring(c.output) + L".shp"), "-so -al");
        EXPECT_NE(info.find(c.count), std::string::npos) << info;
        EXPECT_NE(info.find("NAME: String"), std::string::npos) << info;
    }
}

TEST_F(TableCommands, EraseOfALayerFromItselfIsRefusedBeforeTheRun)
{
    // Set inside the step, since the dialog is gone by the time click() returns and could no
    // longer be asked.
    bool kept_open = false;
    const auto boxes =
        click(L"EraseFeatures",
              {[&kept_open](ui::window_probe& w) {
                   w.choose(res::simple_tool_dialog::input, L"Zones");
                   w.choose(res::overlay_operation_dlg::overlay_combo, L"Zones");
                   w.press(res::simple_tool_dialog::select_file);
                   w.press(IDOK);
                   // Refused over the dialog, which keeps the user's entries.
                   kept_open = w.is_open() && w.state(res::overlay_operation_dlg::overlay_combo).text == L"Zones";
                   // The refusal leaves the dialog open, so the step has to close it itself for
                   // the command to end and click() to return.
                   if (w.is_open())
                       w.press(IDCANCEL);
               },
               save_as(L"nothing_left")});
    EXPECT_TRUE(kept_open);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find(L"erasing them from themselves leaves nothing"), std::wstring::npos)
        << testing::PrintToString(boxes);
    // The refusal comes before the run, so not even an empty output file may have been created.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "nothing_left.shp"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "nothing_left.dbf"));
}

TEST_F(TableCommands, UpdatePolygonLayerPutsTheUpdatePolygonsInPlaceOfWhatTheyCover)
{
    click(L"UpdatePolygonLayer",
          {[](ui::window_probe& w) {
               w.choose(res::simple_tool_dialog::input, L"Zones");
               w.choose(res::overlay_operation_dlg::overlay_combo, L"Lakes");
               w.press(res::simple_tool_dialog::select_file);
               w.press(IDOK);
           },
           save_as(L"updated")});
    ITablePtr updated = utils::open_table(folder_output(L"updated.shp"));
    ASSERT_TRUE(updated);
    // Zone A loses the lake's strip (in two pieces of one shape), zone B
    // stays, the lake comes last.
    EXPECT_EQ(column_values(updated.get(), L"ZONE"), (values{VARIANT(L"A"), VARIANT(L"B"), VARIANT::make_null()}));
}

TEST_F(TableCommands, IdentityGivesEachWellTheZoneItLiesIn)
{
    const auto boxes = click(L"Identity",
                             {[](ui::window_probe& w) {
                                  w.choose(res::identity_dlg::source_combo, L"Wells");
                                  w.choose(res::identity_dlg::overlay_combo, L"Zones");
                                  w.choose(15208, 0);  // ZONE
                                  w.press(15214);  // Select File
                                  w.press(IDOK);
                              },
                              save_as(L"wells_zones")});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    ITablePtr result = utils::open_table(folder_output(L"wells_zones.shp"));
    ASSERT_TRUE(result);
    // All three wells have an x below 10 and so lie in zone A; none falls in zone B or on the
    // shared edge.
    EXPECT_EQ(column_values(result.get(), L"ZONE"), (values{VARIANT(L"A"), VARIANT(L"A"), VARIANT(L"A")}));
    // The source ID field under the name the settings give it.
    EXPECT_EQ(column_values(result.get(), L"S_ID"), (values{whole(1), whole(2), whole(3)}));
}

// The dialogs run the overlays themselves: a point with an infinite X in
// the input layer stops the run with the reason, and no output is left.
TEST_F(TableCommands, OverlaysOfAShapeWithAnInfiniteCoordinateAreRefusedAndLeaveNoOutput)
{
    add_layer(utils::open_table(write_unmappable_points(dir_.path() / "far.gpkg").wstring()), L"Far");
    // Listed after the extra layer was added, so what is compared later is only whether the failed
    // runs put an output in the map.
    const std::vector<std::wstring> layers = layer_names();
    const struct {
        const wchar_t* command;
        step fill;
    } cases[] = {
        {L"EraseFeatures",
         [](ui::window_probe& w) {
             w.choose(res::simple_tool_dialog::input, L"Far");
             w.choose(res::overlay_operation_dlg::overlay_combo, L"Lakes");
             w.press(res::simple_tool_dialog::select_file);
             w.press(IDOK);
         }},
        {L"Identity",
         [](ui::window_probe& w) {
             w.choose(res::identity_dlg::source_combo, L"Far");
             w.choose(res::identity_dlg::overlay_combo, L"Zones");
             w.press(15214);  // Select File
             w.press(IDOK);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.command)));
        // Both commands are told to write the same name. The files must be gone after each run, so
        // a leftover cannot be carried over from the first to the second.
        const auto boxes = click(c.command, {c.fill, save_as(L"refused")});
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().find(L"Feature 4 cannot be converted: its shape has a coordinate that is not a finite"),
                  std::wstring::npos)
            << testing::PrintToString(boxes);
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "refused.shp"));
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "refused.dbf"));
        EXPECT_EQ(layer_names(), layers) << "a layer of the output was added";
    }
}

TEST_F(TableCommands, MultiDeleteFieldsRemovesTheChosenFieldsAfterTheQuestion)
{
    // OK in the dialog raises the question, which the driver answers with Yes. The fields are
    // removed only after that.
    const auto boxes = click(L"MultiDelFields", {[](ui::window_probe& w) {
                                 w.choose(13601, L"Zones");
                                 w.choose(13602, 1);  // CODE
                                 w.press(IDOK);
                             }},
                             {IDYES});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(),
              L"Warning: deleting fields cannot be undone.\nAre you sure you want to delete the selected fields? ");
    EXPECT_LT(zones_->FindField(L"CODE"), 0);
    // The field beside the deleted one must keep its values, which shows that the right column was
    // taken out and the rows are still in order.
    EXPECT_EQ(column_values(zones_.get(), L"ZONE"), (values{VARIANT(L"A"), VARIANT(L"B")}));
}

}  // namespace
}  // namespace velkor::test
