// The conversion commands on a map with suitable and unsuitable layers:
// enabled test, the dialog's choices, the run and its result in the map.
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "commands/command_base.h"
#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "core_ui/ui_progress_tracker.h"
#include "core/text_conversions.h"
#include "platform/carto/imap.h"
#include "platform/carto/line_element.h"
#include "platform/carto/marker_element.h"
#include "platform/carto/polygon_element.h"
#include "platform/com/class_registry.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/framework/icommand.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/progress_window.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/conversion/conversion_fixture.h"
#include "tests/commands/progress_canceller.h"
#include "tests/support/ogrinfo.h"

namespace velkor::test {
namespace {

// The catalog's save dialog.
constexpr int location_edit = 1001;
constexpr int name_edit = 1004;
// queue_save_dialog() chooses entry 1 here for an output inside a geodatabase.
constexpr int filter_combo = 1005;

// Runs real commands against a map with known layers while a dialog driver plays the user. A test
// queues what to do in the tool's dialog, then queues the save dialog, then calls execute(), which
// opens them in that order. The save dialog is dealt with inside the press of "Select File", so
// the tool's dialog can go on to OK with the output already filled in.
class ConversionCommands : public ConversionFixture {
protected:
    // Gives the map the layers Parcels, Roads, Groves and Wells, which the tests below name
    // without adding them.
    void SetUp() override { AddConversionLayers(); }

    // The command as the host makes it, hooked to the application.
    CommandExBase& command(const std::wstring& prog_id)
    {
        // The fixture keeps the command alive. The next call replaces it, so a reference returned
        // earlier must not be used after that.
        command_ = ICommandPtr(com::create_instance(prog_id));
        EXPECT_TRUE(command_) << utils::to_utf8(prog_id);
        command_->OnCreate(app_.get());
        // The tests need the class behind the interface, because is_enabled() and execute() with a
        // tracker of the test's choice are called on it directly.
        auto* tool = dynamic_cast<CommandExBase*>(command_.get());
        tool->load_config();
        return *tool;
    }

    // The first name belongs to the top layer, Layer(0), which is where a new output is expected.
    std::vector<std::wstring> map_contents() { return contents(focus_map().get()); }

    // Queues the catalog's save dialog that "Select File" opens: the
    // location typed, the geodatabase filter chosen there, the name typed.
    void queue_save_dialog(ui::dialog_driver& driver, const std::filesystem::path& location, const std::wstring& name)
    {
        // Location and name are captured by value: the handler runs during execute(), after this
        // function has returned.
        driver.on_next_window([location, name](ui::window_probe& w) {
            w.type(location_edit, com::path_text(location));
            // For a plain folder the filter is left as the dialog offers it, and the output
            // becomes a shapefile.
            if (location.extension() == ".gpkg" || location.extension() == ".gdb")
                w.choose(filter_combo, 1);
            w.type(name_edit, name);
            w.press(IDOK);
        });
    }

    ICommandPtr command_;
    // Collects the texts of the runs without a window, so that a test can look for warnings
    // afterwards.
    HeadlessProgressTracker tracker_;
};

// Every conversion command with its suitable input: the filter lists only
// those layers, OK runs the operation, and the output goes into the map.
TEST_F(ConversionCommands, EachCommandListsItsLayersRunsAndShowsTheResult)
{
    // One run: the layers the input list has to offer, in order, the one chosen, and the output's
    // name, shape type and row count.
    struct command_case {
        std::wstring prog_id;
        std::vector<std::wstring> listed;
        std::wstring input;
        std::wstring output;
        esriGeometryType shape_type;
        long rows;
    };
    // The counts follow from the layers. Roads holds one line of three vertices and one of two:
    // that gives 3 + 2 = 5 points, 2 + 1 = 3 pieces when split, and still 2 lines when smoothed.
    // The three Wells give three cells, and the one multipoint in Groves gives one centroid.
    const std::vector<command_case> cases = {
        // With the settings' defaults the shared boundary is written once.
        {L"VelkorPro.Polygons2PolylinesCmd", {L"Parcels"}, L"Parcels", L"boundaries", esriGeometryPolyline, 3},
        {L"VelkorPro.Features2PointsCmd", {L"Parcels", L"Roads"}, L"Roads", L"vertices", esriGeometryPoint, 5},
        {L"VelkorPro.Shapes2CentroidsCmd",
         {L"Parcels", L"Roads", L"Groves"},
         L"Groves",
         L"centres",
         esriGeometryPoint,
         1},
        {L"VelkorPro.SmoothPolylinesCmd", {L"Roads"}, L"Roads", L"smooth", esriGeometryPolyline, 2},
        {L"VelkorPro.SplitPolylinesCmd", {L"Roads"}, L"Roads", L"pieces", esriGeometryPolyline, 3},
        {L"VelkorPro.BuildThiessenPolygonsCmd", {L"Wells"}, L"Wells", L"cells", esriGeometryPolygon, 3},
    };
    for (const command_case& c : cases) {
        CommandExBase& tool = command(c.prog_id);
        EXPECT_TRUE(tool.is_enabled()) << utils::to_utf8(c.prog_id);
        // A driver per case, so that no handler is carried over into the next command.
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            // The filter is checked before anything is chosen: layers of unsuitable shape types
            // must be missing from the list.
            EXPECT_EQ(w.state(res::simple_tool_dialog::input).items, c.listed) << utils::to_utf8(c.prog_id);
            w.choose(res::simple_tool_dialog::input, c.input);
            w.tick(res::simple_tool_dialog::add_to_map);
            w.press(res::simple_tool_dialog::select_file);
            w.press(IDOK);
        });
        // Queued second, because handlers are used in the order in which windows open.
        queue_save_dialog(driver, dir_.path() / "data.gpkg", c.output);
        tool.execute(document_.get(), tracker_);
        IFeatureClassPtr output = gpkg_->OpenFeatureClass(c.output);
        ASSERT_TRUE(output) << utils::to_utf8(c.prog_id);
        EXPECT_EQ(output->ShapeType(), c.shape_type) << utils::to_utf8(c.prog_id);
        EXPECT_EQ(row_count(ITablePtr(output).get()), c.rows) << utils::to_utf8(c.prog_id);
        EXPECT_EQ(map_contents().front(), c.output) << utils::to_utf8(c.prog_id);
        // The output is taken off the map again, or it would turn up in the next case's list: the
        // polyline layer "boundaries" would stand beside Roads in the list for Features2PointsCmd.
        focus_map()->DeleteLayer(focus_map()->Layer(0));
    }
}

// A feature without a shape gives no centroid: its row is kept with no shape
// and a warning counts such rows and says why.
TEST_F(ConversionCommands, ShapesToCentroidsKeepsAndCountsFeaturesWithoutAShape)
{
    // One whole square from 0 to 4, whose centroid is (2 2); the row without a shape is added
    // next.
    IFeatureClassPtr lots = make_class(gpkg_.get(), L"lots", esriGeometryPolygon,
                                       {{"POLYGON ((0 0,0 4,4 4,4 0,0 0))", L"whole"}});
    {
        // The inner block releases the cursor and the row buffer before the command reads the
        // class. The buffer gets a name but no shape, which makes the row this test is about.
        ICursorPtr cursor = ITablePtr(lots)->Insert(true);
        IRowBufferPtr buffer = ITablePtr(lots)->CreateRowBuffer();
        buffer->put_Value(ITablePtr(lots)->FindField(L"NAME"), VARIANT(L"none"));
        cursor->InsertRow(buffer);
        // Writes out what the insert cursor may still hold back.
        cursor->Flush();
    }
    focus_map()->AddLayer(layer(lots.get(), L"Lots"));
    CommandExBase& tool = command(L"VelkorPro.Shapes2CentroidsCmd");
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"Lots");
        w.press(res::simple_tool_dialog::select_file);
        w.press(IDOK);
    });
    queue_save_dialog(driver, dir_.path() / "data.gpkg", L"lot_centres");
    tool.execute(document_.get(), tracker_);
    IFeatureClassPtr output = gpkg_->OpenFeatureClass(L"lot_centres");
    ASSERT_TRUE(output) << "no output";
    // Two rows in the order of the input; the empty text is the row that was kept without a shape.
    EXPECT_EQ(shapes_of(ITablePtr(output).get()), (std::vector<std::string>{"POINT (2 2)", ""}));
    // The tracker holds other kinds of text too, so the warnings are picked out. Comparing the
    // whole list also proves that there was exactly one.
    std::vector<std::wstring> warnings;
    for (const auto& text : tracker_.texts())
        if (text.kind == HeadlessProgressTracker::TextKind::warning)
            warnings.push_back(text.text);
    EXPECT_EQ(warnings, std::vector<std::wstring>{L"1 feature(s) have no shape, so they have no centroid: they were "
                                                  L"written with their attributes and no shape."});
}

// A tool's output may be typed into its box: a whole path into a folder, a
// GeoPackage or a file geodatabase is taken as "Select File" takes a choice
// (a GeoPackage not there yet is made);
// a path that is not whole, under a folder that does not exist, or with a
// name the place refuses keeps the dialog open with the reason.
TEST_F(ConversionCommands, ATypedOutputPathIsTakenAsAChosenOne)
{
    // An empty written path marks a case that must be refused, and then message holds how the
    // reason begins. Otherwise written and layer say where the result has to be found.
    struct typed_case {
        const char* how;
        std::filesystem::path typed;
        std::filesystem::path written;  // as ogrinfo opens it; empty: refused
        std::string layer;
        std::wstring message;  // the refusal's start
    };
    const std::filesystem::path dir = dir_.path();
    // This folder has to exist for the accepted cases. The folder "missing" is deliberately not
    // made.
    std::filesystem::create_directory(dir / "typed");
    // The part before the last name decides the kind of output: an ordinary folder means a
    // shapefile, with .shp added if it was not typed, and a .gpkg means a class inside that file.
    // For the GeoPackage under "missing" the message names the path up to the .gpkg, not just the
    // folder above it.
    const std::vector<typed_case> cases = {
        {"a shapefile in a folder", dir / "typed" / "centres.shp", dir / "typed" / "centres.shp", "centres", L""},
        {"a shapefile named without .shp", dir / "typed" / "middles", dir / "typed" / "middles.shp", "middles", L""},
        {"a class of a GeoPackage", dir / "data.gpkg" / "centres", dir / "data.gpkg", "centres", L""},
        {"a class of a GeoPackage not made yet", dir / "typed" / "new.gpkg" / "centres", dir / "typed" / "new.gpkg",
         "centres", L""},
        {"a GeoPackage in a folder that does not exist", dir / "missing" / "new.gpkg" / "centres", {}, "",
         L"The folder \"" + com::path_text(dir / "missing" / "new.gpkg") + L"\" does not exist."},
        {"not a whole path", "centres", {}, "", L"Type the whole path of the output storage, from \"/\""},
        {"a folder that does not exist", dir / "missing" / "centres", {}, "",
         L"The folder \"" + com::path_text(dir / "missing") + L"\" does not exist."},
        {"a name the GeoPackage refuses", dir / "data.gpkg" / "2centres", {}, "", L"Invalid output table name"},
    };
    for (const typed_case& c : cases) {
        SCOPED_TRACE(c.how);
        CommandExBase& tool = command(L"VelkorPro.Shapes2CentroidsCmd");
        ui::dialog_driver driver;
        // The checks sit inside the handler, so a dialog that never opened would let them pass
        // unseen; the flag is asserted after the run.
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& w) {
            opened = true;
            w.choose(res::simple_tool_dialog::input, L"Parcels");
            EXPECT_FALSE(w.state(res::simple_tool_dialog::output).read_only);
            w.type(res::simple_tool_dialog::output, com::path_text(c.typed));
            w.press(IDOK);
            if (c.written.empty()) {
                EXPECT_TRUE(w.is_open()) << "a refused output closed the dialog";
                ASSERT_FALSE(driver.messages().empty()) << "nothing said why";
                // rfind() with position 0 can match at the very start alone, so this tests that
                // the message begins with the expected text.
                EXPECT_EQ(driver.last_message().rfind(c.message, 0), 0u) << utils::to_utf8(driver.last_message());
                w.save_png(screenshot("simple_tool_typed_output_refused"));
                // The refused dialog is still open and has to be closed for execute() to return.
                w.press(IDCANCEL);
            } else {
                EXPECT_FALSE(w.is_open()) << utils::to_utf8(driver.last_message());
            }
        });
        tool.execute(document_.get(), tracker_);
        ASSERT_TRUE(opened) << "the dialog never opened";
        if (c.written.empty())
            continue;
        // ogrinfo reads the file independently of the product's own code. It lists all layers of a
        // GeoPackage, so the block of the wanted layer is found first; the line break in the
        // search text rules out names that merely begin the same.
        const std::string info = ogrinfo(c.written, "-so -al");
        const std::size_t layer_at = info.find("Layer name: " + c.layer + "\n");
        ASSERT_NE(layer_at, std::string::npos) << info;
        // Both searches start at the layer's block. They agree if the first count there is the one
        // that reads 2, so a later layer with two features cannot stand in for it. Two is the
        // number of Parcels.
        EXPECT_EQ(info.find("Feature Count: ", layer_at), info.find("Feature Count: 2\n", layer_at)) << info;
    }
}

// Convert Polygons to Polylines writes the ID field it offers; where its
// output has no single source polygon (one polyline per shared boundary)
// the choice is greyed instead of being ticked and ignored.
TEST_F(ConversionCommands, PolygonsToPolylinesWritesTheIdFieldWhereItOffersIt)
{
    // mode_button is 0 where no splitting is asked for and there is no mode to choose; offered
    // says whether the ID field may be ticked in that state.
    struct id_case {
        const char* how;
        bool split;
        int mode_button;
        bool offered;
        std::wstring output;
        std::vector<std::string> fields;  // as ogrinfo names them
    };
    // With one polyline per boundary a line can lie between two parcels, so the output names the
    // features on its two sides in LEFT_FID and RIGHT_FID instead of one source id.
    const std::vector<id_case> cases = {
        {"no splitting", false, 0, true, L"outlines", {"NAME: String", "SRC_ID: Integer"}},
        {"two polylines per boundary", true, res::polygons2polylines_dlg::two_polylines, true, L"twice",
         {"NAME: String", "SRC_ID: Integer"}},
        {"one polyline per boundary", true, res::polygons2polylines_dlg::one_polyline, false, L"shared",
         {"LEFT_FID: Integer", "RIGHT_FID: Integer"}},
    };
    const std::filesystem::path folder = dir_.path() / "lines";
    std::filesystem::create_directory(folder);
    for (const id_case& c : cases) {
        SCOPED_TRACE(c.how);
        CommandExBase& tool = command(L"VelkorPro.Polygons2PolylinesCmd");
        ui::dialog_driver driver;
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& w) {
            opened = true;
            w.choose(res::simple_tool_dialog::input, L"Parcels");
            // Sets the box to the wanted state, off as well as on, so the case does not depend on
            // how the dialog starts.
            w.tick(res::polygons2polylines_dlg::split, c.split);
            if (c.mode_button)
                w.tick(c.mode_button);
            // Read after the mode was chosen, since that choice is what enables or greys the two
            // controls.
            EXPECT_EQ(w.state(res::shared_controls::add_id).enabled, c.offered);
            EXPECT_EQ(w.state(res::shared_controls::id_name).enabled, c.offered);
            if (c.offered) {
                w.tick(res::shared_controls::add_id);
                w.type(res::shared_controls::id_name, L"SRC_ID");
            }
            w.save_png(screenshot(std::string("polygons2polylines_id_") + (c.offered ? "offered" : "greyed")));
            w.press(res::simple_tool_dialog::select_file);
            w.press(IDOK);
            EXPECT_FALSE(w.is_open()) << utils::to_utf8(driver.last_message());
        });
        queue_save_dialog(driver, folder, c.output);
        tool.execute(document_.get(), tracker_);
        ASSERT_TRUE(opened) << "the dialog never opened";
        // The extension is joined to the name itself and not added as a further path part:
        // "outlines" becomes lines/outlines.shp.
        const std::filesystem::path written = folder / (com::to_path(c.output) += ".shp");
        const std::string info = ogrinfo(written, "-al");
        for (const std::string& field : c.fields)
            EXPECT_NE(info.find(field), std::string::npos) << field << " in\n" << info;
        if (c.offered) {
            // Each line carries the id of the parcel it came from.
            for (const char* id : {"SRC_ID (Integer) = 1", "SRC_ID (Integer) = 2"})
                EXPECT_NE(info.find(id), std::string::npos) << id << " in\n" << info;
        } else {
            // No trace of the field may be found, neither as a column nor as a value.
            EXPECT_EQ(info.find("SRC_ID"), std::string::npos) << info;
        }
    }
}

// A folder named beyond ASCII takes every tool's shapefile, whatever the
// process locale (the tests may run under the C locale); so does a name.
TEST_F(ConversionCommands, EachCommandWritesIntoAFolderNamedBeyondAscii)
{
    struct command_case {
        std::wstring prog_id;
        std::wstring input;
        std::wstring output;
        long rows;
    };
    // The first output name goes beyond ASCII as well, so the file name is covered besides the
    // folder. Groves is one feature with two parts, which gives two single parts; the three Wells
    // become one polygon or one line, and the closed ring becomes one polygon.
    const std::vector<command_case> cases = {
        {L"VelkorPro.Polygons2PolylinesCmd", L"Parcels", L"lignes_\u00e9t\u00e9", 3},
        {L"VelkorPro.Features2PointsCmd", L"Roads", L"vertices", 5},
        {L"VelkorPro.Shapes2CentroidsCmd", L"Groves", L"centres", 1},
        {L"VelkorPro.SmoothPolylinesCmd", L"Roads", L"smooth", 2},
        {L"VelkorPro.SplitPolylinesCmd", L"Roads", L"pieces", 3},
        {L"VelkorPro.BuildThiessenPolygonsCmd", L"Wells", L"cells", 3},
        {L"VelkorPro.Multipart2SinglepartCmd", L"Groves", L"singles", 2},
        {L"VelkorPro.Points2PolygonCmd", L"Wells", L"outline", 1},
        {L"VelkorPro.Points2PolylineCmd", L"Wells", L"track", 1},
        {L"VelkorPro.Polylines2PolygonCmd", L"Rings", L"hull", 1},
    };
    // Two nested folders, one with accented letters and one with Chinese characters too, converted
    // by to_path() instead of through the process locale.
    const std::filesystem::path folder =
        dir_.path() / com::to_path(L"Donn\u00e9es \u00e9t\u00e9") / com::to_path(L"\u4e2d\u6587 \u00fc");
    std::filesystem::create_directories(folder);
    // A closed line, which Polylines2PolygonCmd needs to have a ring to make a polygon of.
    IFeatureClassPtr rings =
        make_class(gpkg_.get(), L"rings", esriGeometryPolyline, {{"LINESTRING (0 0,0 5,5 5,0 0)", L"r"}});
    focus_map()->AddLayer(layer(rings.get(), L"Rings"));
    // Opened once on the still empty folder; each output is then opened through it by name after
    // its run.
    IFeatureWorkspacePtr shapefiles(gdb::new_shapefile_workspace_factory()->OpenFromFile(com::path_text(folder)));
    for (const command_case& c : cases) {
        SCOPED_TRACE(utils::to_utf8(c.prog_id));
        CommandExBase& tool = command(c.prog_id);
        ui::dialog_driver driver;
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& w) {
            opened = true;
            w.choose(res::simple_tool_dialog::input, c.input);
            w.tick(res::simple_tool_dialog::add_to_map);
            w.press(res::simple_tool_dialog::select_file);
            // Read between choosing the output and pressing OK: the box has to show the whole path
            // unharmed, and without an extension.
            EXPECT_EQ(w.state(res::simple_tool_dialog::output).text, com::path_text(folder / com::to_path(c.output)));
            w.press(IDOK);
            EXPECT_FALSE(w.is_open()) << utils::to_utf8(driver.last_message());
        });
        queue_save_dialog(driver, folder, c.output);
        tool.execute(document_.get(), tracker_);
        EXPECT_TRUE(opened);
        IFeatureClassPtr output = shapefiles->OpenFeatureClass(c.output);
        ASSERT_TRUE(output);
        EXPECT_EQ(row_count(ITablePtr(output).get()), c.rows);
        EXPECT_EQ(map_contents().front(), c.output);
        // Clears the top of the map for the next case, whose output is again expected in first
        // place.
        focus_map()->DeleteLayer(focus_map()->Layer(0));
    }
}

TEST_F(ConversionCommands, EachCommandIsEnabledOnlyWithASuitableLayer)
{
    // The columns of the enabled lists below follow this order.
    const std::vector<std::wstring> prog_ids = {
        L"VelkorPro.Polygons2PolylinesCmd", L"VelkorPro.Features2PointsCmd", L"VelkorPro.Shapes2CentroidsCmd",
        L"VelkorPro.SmoothPolylinesCmd",    L"VelkorPro.SplitPolylinesCmd",  L"VelkorPro.BuildThiessenPolygonsCmd"};
    struct map_case {
        const char* name;
        std::vector<IFeatureClassPtr> layers;
        std::vector<bool> enabled;  // per command above
    };
    // Points alone suit just the Thiessen polygons. Centroids need a shape of more than one point,
    // so multipoints, lines and polygons enable them, while smoothing and splitting ask for lines.
    // An empty map enables none.
    const std::vector<map_case> cases = {
        {"points only", {wells_}, {false, false, false, false, false, true}},
        {"a multipoint layer", {groves_}, {false, false, true, false, false, false}},
        {"polylines", {roads_}, {false, true, true, true, true, false}},
        {"polygons", {parcels_}, {true, true, true, false, false, false}},
        {"nothing", {}, {false, false, false, false, false, false}},
    };
    for (const map_case& c : cases) {
        // Removes the fixture's layers and those of the previous case, so that a command can be
        // enabled by the layer under test alone.
        focus_map()->ClearLayers();
        // Inside a group layer: the search goes down into groups.
        for (const IFeatureClassPtr& feature_class : c.layers)
            focus_map()->AddLayer(group(L"group", {layer(feature_class.get(), L"member")}));
        for (std::size_t i = 0; i < prog_ids.size(); ++i)
            EXPECT_EQ(command(prog_ids[i]).is_enabled(), c.enabled[i]) << c.name << " " << utils::to_utf8(prog_ids[i]);
    }
}

// OK without an output says so and leaves the dialog open; Cancel then
// ends the command with nothing created and the map as it was.
TEST_F(ConversionCommands, AMissingOutputIsRefusedAndCancelLeavesEverythingAsItWas)
{
    const std::vector<std::wstring> prog_ids = {
        L"VelkorPro.Polygons2PolylinesCmd", L"VelkorPro.Features2PointsCmd", L"VelkorPro.Shapes2CentroidsCmd",
        L"VelkorPro.SmoothPolylinesCmd",    L"VelkorPro.SplitPolylinesCmd",  L"VelkorPro.BuildThiessenPolygonsCmd",
        L"VelkorPro.Graphics2ShapesCmd"};
    // A graphic element is on the map because Graphics2ShapesCmd works on drawn elements and is
    // not enabled without any.
    IElementPtr mark = com::make<carto::MarkerElement>();
    mark->put_Geometry(from_wkt("POINT (1 1)").get());
    IGraphicsContainerPtr(focus_map()->BasicGraphicsLayer())->AddElement(mark.get(), 0);
    const auto before = map_contents();
    // Counts the entries directly in the folder; the empty braces stand for the end iterator.
    const auto files_before = std::distance(std::filesystem::directory_iterator(dir_.path()), {});
    for (const std::wstring& prog_id : prog_ids) {
        CommandExBase& tool = command(prog_id);
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            // The output box was left empty, so OK has to bring the message and must not close the
            // dialog.
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), L"Please specify output storage!") << utils::to_utf8(prog_id);
            EXPECT_TRUE(w.is_open()) << utils::to_utf8(prog_id);
            // Ends the dialog, without which execute() would not return.
            w.press(IDCANCEL);
        });
        tool.execute(document_.get(), tracker_);
        EXPECT_EQ(map_contents(), before) << utils::to_utf8(prog_id);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), files_before);
}

TEST_F(ConversionCommands, GraphicsToShapesWritesTheElementsOfTheChosenKind)
{
    CommandExBase& tool = command(L"VelkorPro.Graphics2ShapesCmd");
    // The map has its layers but no drawn elements yet, so the layers alone must not enable the
    // command.
    EXPECT_FALSE(tool.is_enabled());
    IGraphicsContainerPtr graphics(focus_map()->BasicGraphicsLayer());
    for (const char* wkt : {"POLYGON ((0 0,0 4,4 4,0 0))", "POLYGON ((5 5,5 9,9 9,5 5))"}) {
        IElementPtr element = com::make<carto::PolygonElement>();
        element->put_Geometry(from_wkt(wkt).get());
        graphics->AddElement(element.get(), 0);
    }
    IElementPtr line = com::make<carto::LineElement>();
    line->put_Geometry(from_wkt("LINESTRING (0 0,1 1)").get());
    graphics->AddElement(line.get(), 0);
    EXPECT_TRUE(tool.is_enabled());

    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        // Just the kinds that are present are listed, so points are missing. The lines come first
        // although the line was added last, so the order does not follow the drawing order.
        EXPECT_EQ(w.state(14608).items, (std::vector<std::wstring>{L"Polylines", L"Polygons"}));
        w.choose(14608, L"Polygons");
        // Opens the save dialog, whose handler is queued below.
        w.press(14606);
        w.press(IDOK);
    });
    queue_save_dialog(driver, dir_.path() / "data.gpkg", L"sketches");
    tool.execute(document_.get(), tracker_);
    IFeatureClassPtr output = gpkg_->OpenFeatureClass(L"sketches");
    ASSERT_TRUE(output);
    // Two polygons were drawn; the line must not be among the shapes written.
    EXPECT_EQ(shapes_of(ITablePtr(output).get()).size(), 2u);
    // FindField() gives a negative index for a missing field, so 0 or more means it exists.
    EXPECT_GE(ITablePtr(output)->FindField(L"ELEM_TEXT"), 0);
    EXPECT_EQ(map_contents().front(), L"sketches");
}

TEST_F(ConversionCommands, TransferAppendsTheSourceFeaturesWithTheirIds)
{
    // The integer field that is to receive the ids of the source features.
    IFieldEditPtr source_id = field(L"SRC", esriFieldTypeInteger);
    IFeatureClassPtr trails = gpkg_->CreateFeatureClass(
        L"trails", fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(esriGeometryPolyline), source_id}), GUID_NULL,
        GUID_NULL, esriFTSimple, L"SHAPE", L"");
    focus_map()->AddLayer(layer(trails.get(), L"Trails"));
    CommandExBase& tool = command(L"VelkorPro.TransferConvertFeaturesCmd");
    EXPECT_TRUE(tool.is_enabled());
    const auto before = map_contents();
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        // Wells can go nowhere: no other point layer.
        EXPECT_EQ(w.state(14501).items, (std::vector<std::wstring>{L"Trails", L"Parcels", L"Roads", L"Groves"}));
        w.choose(14501, L"Roads");
        // Filled from the chosen source: Roads itself is gone, and so is Parcels, since lines are
        // not turned into polygons here.
        EXPECT_EQ(w.state(14502).items, (std::vector<std::wstring>{L"Trails", L"Wells", L"Groves"}));
        w.choose(14502, L"Trails");
        w.choose(14505, L"SRC");
        w.press(IDOK);
    });
    tool.execute(document_.get(), tracker_);
    // Lines go into a line layer unchanged, in the order of the source.
    EXPECT_EQ(shapes_of(ITablePtr(trails).get()),
              (std::vector<std::string>{"LINESTRING (0 0,5 5,10 0)", "LINESTRING (0 2,10 2)"}));
    ICursorPtr rows = ITablePtr(trails)->Search(nullptr, false);
    const long src = ITablePtr(trails)->FindField(L"SRC");
    std::vector<long> ids;
    // NextRow() gives null after the last row, which ends the loop.
    while (IRowPtr row = rows->NextRow())
        ids.push_back(row->Value(src).lVal());
    EXPECT_EQ(ids, (std::vector<long>{1, 2}));
    // Nothing is added to the map.
    EXPECT_EQ(map_contents(), before);
}

TEST_F(ConversionCommands, TransferIsOffOnAMapWithOneLayer)
{
    focus_map()->ClearLayers();
    focus_map()->AddLayer(layer(parcels_.get(), L"Parcels"));
    // A transfer needs a second layer to write to.
    EXPECT_FALSE(command(L"VelkorPro.TransferConvertFeaturesCmd").is_enabled());
}

// Cancel in the progress window while a hundred thousand features are
// converted stops the run, leaves no output in the geodatabase and the map
// as it was.
TEST_F(ConversionCommands, CancelDuringALongRunLeavesNoOutput)
{
    // Created empty and filled below through one insert cursor and one reused row buffer.
    IFeatureClassPtr many = make_class(gpkg_.get(), L"many", esriGeometryPolyline, {});
    {
        ITablePtr table(many);
        ICursorPtr cursor = table->Insert(true);
        IRowBufferPtr buffer = table->CreateRowBuffer();
        // So many rows keep the run going long enough for the cancel to arrive in the middle of
        // it.
        for (int i = 0; i < 100000; ++i) {
            // Three vertices per line: for i = 7 it is (7 0, 7 1, 8 1). A complete run would write
            // 300000 points.
            const std::string wkt =
                "LINESTRING (" + std::to_string(i) + " 0," + std::to_string(i) + " 1," + std::to_string(i + 1) + " 1)";
            IFeatureBufferPtr(buffer)->putref_Shape(from_wkt(wkt).get());
            cursor->InsertRow(buffer);
        }
        cursor->Flush();
    }
    focus_map()->AddLayer(layer(many.get(), L"Many"));
    // Taken after the new layer was added, so that the comparison at the end covers just what the
    // run did.
    const auto before = map_contents();
    CommandExBase& tool = command(L"VelkorPro.Features2PointsCmd");
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"Many");
        w.tick(res::simple_tool_dialog::add_to_map);
        w.press(res::simple_tool_dialog::select_file);
        w.press(IDOK);
    });
    queue_save_dialog(driver, dir_.path() / "data.gpkg", L"many_points");
    // Cancel in the run's progress window as soon as it shows.
    velkor::test::ProgressCanceller canceller;
    // The headless tracker has no window to press Cancel in, so this run uses the one that shows
    // it.
    UiProgressTracker tracker(nullptr);
    // Cancelling leaves execute() as an exception and not as a normal return.
    EXPECT_THROW(tool.execute(document_.get(), tracker), OperationCancelledException);
    canceller.stop();
    // Proves that the button was really pressed, so the exception above belongs to that cancel.
    EXPECT_TRUE(canceller.pressed());
    // Opening a class that does not exist throws, so this shows that no half-written output was
    // left behind.
    EXPECT_THROW(gpkg_->OpenFeatureClass(L"many_points"), _com_error);
    EXPECT_EQ(map_contents(), before);
}

}  // namespace
}  // namespace velkor::test
