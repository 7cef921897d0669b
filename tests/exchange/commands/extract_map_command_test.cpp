// Extract Map clicked in the desktop window: the wizard's pages driven as a
// user does, the extraction into a shapefile folder, and its group layer in
// the map.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dialogs/export_data_dlg.h"
#include "platform/carto/document_file.h"
#include "platform/carto/raster_layer.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/simple_renderer.h"
#include "platform/framework/map_canvas.h"
#include "platform/carto/icolor.h"
#include "platform/carto/imap.h"
#include "platform/catalog/gx_dialog_window.h"
#include "platform/com/path_text.h"
#include "tests/support/dialog_driver.h"
#include "platform/com/text_encoding.h"
#include "res/dialog_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/exchange/extract_map_fixture.h"
#include "tests/faults/faulty_child.h"
#include "tests/support/command_output.h"
#include "tests/support/corpus.h"
#include "tests/support/ogrinfo.h"
#include "tests/host/corpus_tools/independent_measures.h"
#include "tests/host/corpus_tools/real_layer.h"
#include "core/output_dataset.h"
#include "platform/geometry/geometry_factory.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::corpus_layer;
using velkor::test::CorpusStore;
namespace frame = res::extract_map_dlg;
namespace area = res::extract_area_page;
namespace source = res::extract_source_page;
namespace storage = res::extract_storage_page;
namespace summary = res::extract_summary_page;

fs::path picture(const char* name)
{
    return fs::path(VELKOR_SCREENSHOT_DIR) / name;
}

// Saves a new file geodatabase of the name in the folder through the
// catalog's save dialog.
void save_file_geodatabase(ui::window_probe& w, const fs::path& folder, const wchar_t* name)
{
    // Filter 1 is the entry for file geodatabases. The name is typed without an extension, and the
    // dialog turns "x" into x.gdb.
    w.type(catalog::gx_dialog_window::location_id, com::path_text(folder));
    w.choose(catalog::gx_dialog_window::filter_id, 1);
    w.type(catalog::gx_dialog_window::name_id, name);
    w.press(IDOK);
}

// The map holds five layers: four with data, which are visible, and the hidden Area layer, whose
// selected polygons can serve as the boundary. Each test drives the wizard through steps and
// answers queued before the command is triggered.
class ExtractMapCommand : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        data_ = std::make_unique<ExtractMapData>(dir_.path());
        IMapPtr map = window_->document()->FocusMap();
        area_layer_ = make_area_layer(dir_.path());
        // Hidden, so that it is not among the visible layers that get extracted, while the wizard
        // can still offer it for the boundary.
        area_layer_->put_Visible(false);
        map->AddLayer(area_layer_.get());
        // A layer added to the map goes on top, so adding them from last to first leaves them in
        // the order of data_->layers, with Area at the bottom.
        for (auto it = data_->layers.rbegin(); it != data_->layers.rend(); ++it)
            map->AddLayer(it->get());
    }

    std::unique_ptr<ExtractMapData> data_;
    ILayerPtr area_layer_;
};

// Walks through all four pages with pictures of each. The boundary is the selected polygon area,
// the output a shapefile folder, and the result is checked on disk with ogrinfo and again in the
// map.
TEST_F(ExtractMapCommand, TheVisibleLayersClippedToTheSelectedAreaGoIntoAFolderAndBackIntoTheMap)
{
    const fs::path out = dir_ / "out";
    // This folder is later given as the answer to the folder dialog, so it is made beforehand.
    fs::create_directories(out);
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    ASSERT_TRUE(action->isEnabled());

    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Extract Map");
        // Boundary page: only the Area layer has selected polygons; no graphics.
        EXPECT_FALSE(w.state(area::selected_graphics).enabled);
        EXPECT_EQ(w.state(area::current_extent).checked, BST_CHECKED);
        // The layer is listed from the start, but the list is disabled until the choice for
        // selected features is pressed.
        EXPECT_EQ(w.state(area::area_layer_list).items, std::vector<std::wstring>{L"Area"});
        EXPECT_FALSE(w.state(area::area_layer_list).enabled);
        w.press(area::selected_features);
        EXPECT_TRUE(w.state(area::area_layer_list).enabled);
        EXPECT_EQ(w.state(area::clip_features).checked, BST_CHECKED);
        w.save_png(picture("extract_map_area_page_11900.png"));
        w.press(frame::next_button);

        // Layer page: the four visible layers; nothing selected in the contents.
        EXPECT_EQ(w.state(source::visible_layers).checked, BST_CHECKED);
        // The contents have no selected layer, so this choice must be disabled; the list of layers
        // is disabled as long as the visible ones are taken.
        EXPECT_FALSE(w.state(source::selected_layers).enabled);
        EXPECT_FALSE(w.state(source::layer_list).enabled);
        w.save_png(picture("extract_map_source_page_11800.png"));
        w.press(frame::next_button);

        // Storage page: no path yet is refused, then the folder is chosen.
        w.press(storage::shapefile_format);
        // Next without a folder brings up the first queued box, and the folder box checked below
        // shows that the page was not left.
        w.press(frame::next_button);
        EXPECT_TRUE(w.state(storage::folder_edit).visible);
        // Browse opens the folder dialog, which the driver answers with `out`.
        w.press(storage::folder_browse);
        EXPECT_EQ(w.state(storage::folder_edit).text, com::path_text(out));
        w.tick(storage::add_to_map, true);
        EXPECT_EQ(w.state(storage::spatial_index_list).items,
                  (std::vector<std::wstring>{L"Never", L"Always", L"Only if source index exists"}));
        // "Always" is what the summary must report as "Create spatial index = Yes".
        w.choose(storage::spatial_index_list, L"Always");
        w.save_png(picture("extract_map_storage_page_12000.png"));
        w.press(frame::next_button);

        // Summary page.
        const std::wstring text = w.state(summary::summary_text).text;
        EXPECT_NE(text.find(L"Create spatial index = Yes"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"Selected features from layer Area"), std::wstring::npos) << text;
        // The summary indents the layers by four blanks. The blanks matter in the next check: the
        // word Area also stands in the line on the boundary, but with a single blank before it.
        EXPECT_NE(text.find(L"    Parcels"), std::wstring::npos) << text;
        EXPECT_EQ(text.find(L"    Area"), std::wstring::npos) << "the hidden area layer stays out";
        w.save_png(picture("extract_map_summary_page_12200.png"));
        w.press(frame::next_button);
    });
    // The answers follow the course of the wizard: OK to the missing storage location, the folder,
    // and Yes to the question about the field names.
    driver.answer_next_message_box(IDOK);
    driver.answer_next_folder(out);
    driver.answer_next_message_box(IDYES);
    action->trigger();
    EXPECT_EQ(driver.pending(), 0u) << testing::PrintToString(driver.messages());
    const auto boxes = driver.messages();
    ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], L"Output storage location must be specified!");
    // LANDUSE_CATEGORY has 16 characters, while a field name in a shapefile's DBF table holds 10.
    // The run goes on only after this box is answered.
    EXPECT_NE(boxes[1].find(L"LANDUSE_CATEGORY"), std::wstring::npos);

    // The expected count is worked out from the shapes the test data was made of, not from
    // anything the extraction wrote.
    EXPECT_NE(ogrinfo(out / "parcels.shp", "-so -al")
                  .find("Feature Count: " + std::to_string(intersecting(ExtractMapData::parcel_shapes()))),
              std::string::npos);
    EXPECT_NE(ogrinfo(out / "roads.shp", "-so -al")
                  .find("Feature Count: " + std::to_string(intersecting(ExtractMapData::road_shapes()))),
              std::string::npos);
    // The layer file lies beside the folder and takes its name: "out" gives out.lyr.
    EXPECT_TRUE(fs::exists(dir_ / "out.lyr"));

    IMapPtr map = window_->document()->FocusMap();
    // Five layers were there before, and the extraction adds a single group on top. The hidden
    // Area layer still counts.
    ASSERT_EQ(map->LayerCount(), 6);
    ILayerPtr result = map->Layer(0);
    EXPECT_EQ(result->Name(), L"out");
    ICompositeLayerPtr group{result};
    ASSERT_TRUE(group);
    // The group holds one layer for each of the four visible ones, the raster included.
    EXPECT_EQ(group->Count(), 4);
    window_->resize(900, 650);
    ui::save_window_png(*window_, picture("extract_map_result_in_velkormap.png"));
}

// The shapefile folder may be typed: a path that is not whole, or under a
// folder that does not exist, keeps the wizard on its page with the reason;
// a new folder is made. The summary lists the raster apart from the feature
// layers, and the raster is written as a file of the folder.
TEST_F(ExtractMapCommand, ATypedNewFolderIsMadeAndTheRasterIsAFileOfIt)
{
    const fs::path out = dir_ / "ex1";
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    ui::dialog_driver driver;
    bool opened = false;
    std::wstring text;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        // Two presses accept the first two pages as they open: the current extent and the visible
        // layers.
        w.press(frame::next_button);
        w.press(frame::next_button);
        w.press(storage::shapefile_format);
        // The box must accept typing and also look as if it did, so both the state and the drawing
        // are checked.
        const ui::control_state box = w.state(storage::folder_edit);
        EXPECT_FALSE(box.read_only);
        EXPECT_FALSE(box.drawn_read_only);
        EXPECT_TRUE(w.state(storage::geodatabase_edit).drawn_read_only || !w.state(storage::geodatabase_edit).enabled);
        // The first path is relative, the second has a parent folder that does not exist. Each
        // attempt uses up one of the two OK answers queued below.
        for (const fs::path& refused : {fs::path("ex1"), dir_ / "missing" / "ex1"}) {
            w.type(storage::folder_edit, com::path_text(refused));
            w.press(frame::next_button);
            EXPECT_TRUE(w.state(storage::folder_edit).visible) << refused << ": the page was left";
        }
        // This folder does not exist either, but its parent does, which is enough for the wizard
        // to make it.
        w.type(storage::folder_edit, com::path_text(out));
        w.save_png(picture("extract_map_storage_page_typed.png"));
        w.press(frame::next_button);
        text = w.state(summary::summary_text).text;
        w.save_png(picture("extract_map_summary_page_raster.png"));
        w.press(frame::next_button);
    });
    // Two refused paths and then the question about the field names make three boxes in this
    // order.
    driver.answer_next_message_box(IDOK);
    driver.answer_next_message_box(IDOK);
    driver.answer_next_message_box(IDYES);
    action->trigger();
    // The checks inside the step run only if the wizard opened; without this line a command that
    // did nothing would be reported through misleading failures further down.
    ASSERT_TRUE(opened) << "the wizard never opened";
    const auto boxes = driver.messages();
    ASSERT_EQ(boxes.size(), 3u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], L"Type the whole path of the output storage, from \"/\": \"ex1\" is not one.");
    EXPECT_EQ(boxes[1], L"The folder \"" + com::path_text(dir_ / "missing") + L"\" does not exist.");
    EXPECT_NE(boxes[2].find(L"LANDUSE_CATEGORY"), std::wstring::npos);

    // The raster's heading is searched together with its only entry, so the two must follow each
    // other directly.
    const std::size_t features = text.find(L"All visible feature layers:");
    const std::size_t rasters = text.find(L"Rasters, each written as a file of its own:\n    Elevation\n");
    ASSERT_NE(features, std::wstring::npos) << com::utf8_from_wide(text);
    ASSERT_NE(rasters, std::wstring::npos) << com::utf8_from_wide(text);
    // The part between the two headings is the list of feature layers, and the raster's name must
    // not turn up in it.
    EXPECT_EQ(text.substr(features, rasters - features).find(L"Elevation"), std::wstring::npos)
        << "the raster is listed as a feature layer";

    // The current extent shows every road.
    const std::string roads = ogrinfo(out / "roads.shp", "-so -al");
    // The line end closes the number, so that a count of 3, say, cannot be found in one of 30.
    EXPECT_NE(roads.find("Feature Count: " + std::to_string(ExtractMapData::road_shapes().size()) + "\n"),
              std::string::npos)
        << roads;
    // The raster is named after its source, not after its layer, which is called Elevation.
    ASSERT_TRUE(fs::is_regular_file(out / "dem.tif")) << "the raster is not a file of the folder";
    EXPECT_NE(command_output("gdalinfo '" + (out / "dem.tif").string() + "'").find("Driver: GTiff"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "ex1.lyr"));
}

// The save dialog of the catalog is driven from within the wizard, and the path it gives must be
// taken as a file geodatabase in the storage page, in the summary and on disk.
TEST_F(ExtractMapCommand, AFileGeodatabaseIsOfferedNamedInTheSummaryAndWritten)
{
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    const fs::path gdb = dir_ / "x.gdb";

    ui::dialog_driver driver;
    std::wstring summary_text;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Extract Map");
        w.press(frame::next_button);
        w.press(frame::next_button);
        // Browse opens the catalog's dialog while this step is still running. The second queued
        // step handles it, and the path is in the edit box when press returns.
        w.press(storage::geodatabase_browse);
        EXPECT_EQ(w.state(storage::geodatabase_edit).text, com::path_text(gdb));
        w.save_png(picture("extract_map_storage_page_file_gdb.png"));
        w.press(frame::next_button);
        summary_text = w.state(summary::summary_text).text;
        w.press(frame::next_button);
    });
    // Steps are taken in the order in which windows open: the wizard has the first one, the dialog
    // opened from it this one.
    driver.on_next_window([&](ui::window_probe& w) {
        const std::vector<std::wstring> filters = w.state(catalog::gx_dialog_window::filter_id).items;
        // The ASSERT returns from the step only, which leaves the dialog unsaved; it guards the
        // index in the next line.
        ASSERT_EQ(filters.size(), 2u) << testing::PrintToString(filters);
        EXPECT_EQ(filters[1], L"File geodatabases");
        save_file_geodatabase(w, dir_.path(), L"x");
        EXPECT_FALSE(w.is_open());
    });
    action->trigger();
    EXPECT_EQ(driver.pending(), 0u) << testing::PrintToString(driver.messages());
    // No question about LANDUSE_CATEGORY comes up here, unlike in the runs into a shapefile
    // folder.
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    EXPECT_NE(summary_text.find(L"  Output format = File geodatabase\n"), std::wstring::npos) << summary_text;
    EXPECT_EQ(summary_text.find(L"Personal geodatabase"), std::wstring::npos) << summary_text;

    const std::string info = ogrinfo(gdb, "-so");
    // The driver named by ogrinfo tells what was really written, whatever the extension says.
    EXPECT_NE(info.find("using driver `OpenFileGDB'"), std::string::npos) << info;
    EXPECT_NE(info.find("parcels"), std::string::npos) << info;
    // The name already ends in .gdb, and no second extension for a GeoPackage may be added to it.
    EXPECT_FALSE(fs::exists(dir_ / "x.gdb.gpkg"));
}

// A layer file of the same name is already beside the chosen output (one
// extraction went into x.gpkg, this one goes into x.gdb): the wizard asks
// before the run replaces it, and No keeps it and the wizard open.
TEST_F(ExtractMapCommand, ALayerFileAlreadyBesideTheOutputIsReplacedOnlyWhenTheUserSaysSo)
{
    const fs::path layer_file = dir_ / "x.lyr";
    {
        // The block closes the stream, so the text is on disk before the wizard looks at the file.
        std::ofstream earlier(layer_file);
        earlier << "the layer file of an earlier extraction";
    }
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    // No has to come first: it leaves the earlier file in place, so the second round meets the
    // same question again. With Yes first, the file's old text would be gone.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        ui::dialog_driver driver;
        bool still_on_storage_page = false;
        driver.on_next_window([&](ui::window_probe& w) {
            w.press(frame::next_button);
            w.press(frame::next_button);
            w.press(storage::geodatabase_browse);
            w.press(frame::next_button);
            // Whether the page was left is recorded here and judged after the run, since the step
            // itself does not know which answer was given.
            still_on_storage_page =
                w.is_open() && w.control(storage::geodatabase_edit) && w.control(storage::geodatabase_edit)->isVisible();
            // After No the wizard is still open and would keep the command from returning, so it
            // is cancelled. After Yes one more Next on the summary page starts the run.
            if (still_on_storage_page) {
                w.press(IDCANCEL);
                return;
            }
            w.press(frame::next_button);
        });
        driver.on_next_window([&](ui::window_probe& w) { save_file_geodatabase(w, dir_.path(), L"x"); });
        driver.answer_next_message_box(answer);
        action->trigger();
        EXPECT_EQ(driver.pending(), 0u) << testing::PrintToString(driver.messages());
        // One box only: the question is asked when the storage page is left and not repeated when
        // the run starts.
        ASSERT_EQ(driver.messages().size(), 1u) << testing::PrintToString(driver.messages());
        EXPECT_EQ(driver.messages()[0],
                  L"The output " + com::path_text(layer_file) + L" already exists.\nReplace it?");
        EXPECT_EQ(still_on_storage_page, answer == IDNO);
        if (answer == IDNO) {
            // No must leave the old file byte for byte and must not have begun a geodatabase.
            EXPECT_EQ(faults::test::file_bytes(layer_file), "the layer file of an earlier extraction");
            EXPECT_FALSE(fs::exists(dir_ / "x.gdb"));
        } else {
            // The earlier text is no layer file, so a successful read shows that the file was
            // replaced.
            EXPECT_TRUE(carto::read_layer_file(layer_file)) << "replaced by this extraction's";
            EXPECT_TRUE(fs::exists(dir_ / "x.gdb"));
        }
    }
}

// The feature count ogrinfo gives for each class of a dataset.
std::map<std::string, long> feature_counts(const fs::path& dataset)
{
    // ogrinfo prints a class's name before its count, so the last name seen owns the next count.
    // "Layer name: roads" gives "roads" after 12 characters, and the number follows after the 15
    // of "Feature Count: ". A dataset that cannot be read gives an empty map, which fails against
    // any expected counts.
    std::map<std::string, long> counts;
    std::istringstream lines(ogrinfo(dataset, "-so -al"));
    std::string line;
    std::string layer;
    while (std::getline(lines, line)) {
        if (line.starts_with("Layer name: "))
            layer = line.substr(12);
        else if (line.starts_with("Feature Count: "))
            counts[layer] = std::stol(line.substr(15));
    }
    return counts;
}

// A file geodatabase written with "Add data to current map" ticked stays
// open in the window; another program must read every row at once, and
// still after the window's process is killed.
TEST_F(ExtractMapCommand, AFileGeodatabaseAddedToTheMapIsWholeForOthersWhileHeldAndAfterAKill)
{
    const fs::path gdb = dir_ / "x.gdb";
    const fs::path ready = dir_ / "ready.txt";
    // The window works in a process of its own, so that it can be killed while the test goes on.
    // What happens to the map there cannot be seen from here, which is why the child reports
    // through a file.
    faults::test::Child holder = faults::test::Child::function(
        [&] {
            QAction* action = window_->command_bars().find(L"ExtractMap");
            // Ends the child with a code of its own; the ready file then never appears and the
            // wait below fails.
            if (!action)
                return 2;
            window_->command_bars().update();
            ui::dialog_driver driver;
            bool opened = false;
            driver.on_next_window([&](ui::window_probe& w) {
                opened = true;
                // The boundary is the selected polygon area, which is what intersecting() counts
                // by in the expected numbers.
                w.press(area::selected_features);
                w.press(frame::next_button);
                w.press(frame::next_button);
                w.press(storage::geodatabase_browse);
                w.tick(storage::add_to_map, true);
                w.press(frame::next_button);
                w.press(frame::next_button);
            });
            driver.on_next_window([&](ui::window_probe& w) { save_file_geodatabase(w, dir_.path(), L"x"); });
            action->trigger();
            // The report is written under another name and renamed when complete. A rename within
            // a folder happens in one step, so the waiting test cannot read half a report.
            std::ofstream out(dir_ / "ready.part");
            out << "opened " << opened << "\npending " << driver.pending() << "\nlayers "
                << window_->document()->FocusMap()->LayerCount() << "\n";
            for (const std::wstring& message : driver.messages())
                out << com::utf8_from_wide(message) << "\n";
            // Closing writes out what is still buffered; it must happen before the file gets its
            // final name.
            out.close();
            fs::rename(dir_ / "ready.part", ready);
            // Holds the workspace, as a window left open does.
            for (;;)
                ::pause();
        },
        {});
    // A failure shows what the child wrote as errors, as nothing else of its state reaches the
    // test.
    ASSERT_TRUE(faults::test::wait_until([&] { return fs::exists(ready); })) << holder.error_text();
    // The text is compared whole, so a message box of any kind in the child, which would add a
    // line, fails the test too. Six layers are the five of the fixture and the new group.
    EXPECT_EQ(faults::test::file_bytes(ready), "opened 1\npending 0\nlayers 6\n");

    // The three classes of features are listed. The maps are compared whole, so a missing class or
    // one too many fails as well as a wrong count.
    const std::map<std::string, long> expected{
        {"parcels", static_cast<long>(intersecting(ExtractMapData::parcel_shapes()))},
        {"roads", static_cast<long>(intersecting(ExtractMapData::road_shapes()))},
        {"wells", static_cast<long>(intersecting(ExtractMapData::well_shapes()))}};
    EXPECT_EQ(feature_counts(gdb), expected) << "while the window holds it";
    holder.kill_now();
    // SIGKILL gives a process no chance to close its files, and the signal shows that the child
    // had not ended by itself before.
    EXPECT_EQ(holder.wait().signal, SIGKILL);
    // The same counts again: nothing may have been waiting in the killed process for a proper
    // close.
    EXPECT_EQ(feature_counts(gdb), expected) << "after the window's process was killed";
}

// The colour of a feature layer's single line symbol.
long line_colour(ILayer* layer)
{
    // Each step may come back empty: the layer may not be a feature layer with a simple renderer,
    // or its symbol may not be a line. The result is then -1, which is no colour.
    ISimpleRendererPtr renderer{IGeoFeatureLayerPtr(layer)->Renderer()};
    ILineSymbolPtr line{renderer ? renderer->Symbol() : nullptr};
    return line ? line->Color()->RGB() : -1;
}

// A layer read from a file must keep its colour when it enters the map, even if that colour equals
// the default and is already in use. A newly made layer is the counterpart, as the map gives that
// one another colour.
TEST_F(ExtractMapCommand, ALayerFileDrawsWithTheColourItStoresEvenTheDefaultOne)
{
    // The roads as a layer made them: the default blue, which the Area
    // layer of the map already shows.
    ILayerPtr roads(carto::make_feature_layer(IFeatureLayerPtr(data_->layers[0])->FeatureClass().get()));
    roads->put_Name(L"Roads copy");
    // Read before the layer is near any map, since adding a new layer to the map changes its
    // colour.
    const long stored = line_colour(roads.get());
    // The layer goes into the file inside a group, the same form an extraction has in the map.
    auto group = com::make<carto::GroupLayer>();
    group->put_Name(L"extract");
    group->Add(roads.get());
    const fs::path layer_file = dir_ / "extract.lyr";
    carto::write_layer_file(layer_file, ILayerPtr(group).get());

    ILayerPtr read = carto::read_layer_file(layer_file);
    ASSERT_TRUE(read);
    IMapPtr map = window_->document()->FocusMap();
    map->AddLayer(read.get());
    // The group was added last and is at the top, so its first layer is the copy of the roads.
    ILayerPtr added = ICompositeLayerPtr(map->Layer(0))->Layer(0);
    EXPECT_EQ(added->Name(), L"Roads copy");
    EXPECT_EQ(line_colour(added.get()), stored) << "drawn as stored, not recoloured";

    // A layer made afresh still takes a colour of its own.
    ILayerPtr fresh(carto::make_feature_layer(IFeatureLayerPtr(data_->layers[0])->FeatureClass().get()));
    map->AddLayer(fresh.get());
    // The fresh layer is now the top one. Had it kept the default, the check above would prove
    // nothing about colours read from a file.
    EXPECT_NE(line_colour(map->Layer(0).get()), stored);

    // Everything else is hidden for the picture, which leaves the layer from the file alone on the
    // canvas.
    for (const ILayerPtr& layer : data_->layers)
        layer->put_Visible(false);
    area_layer_->put_Visible(false);
    fresh->put_Visible(false);
    window_->resize(900, 650);
    if (IActiveViewPtr view = window_->document()->ActiveView())
        view->Refresh();
    ui::save_window_png(*window_, picture("extract_map_layer_file_keeps_its_blue.png"));
}

TEST_F(ExtractMapCommand, CancelInTheWizardChangesNothing)
{
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) { w.press(IDCANCEL); });
    window_->command_bars().update();
    action->trigger();
    EXPECT_EQ(driver.pending(), 0u);
    // The four data layers and the hidden Area layer, without a new group.
    EXPECT_EQ(window_->document()->FocusMap()->LayerCount(), 5);
}

// F1 on a page of the wizard opens the page's help, as its Help button does.
TEST_F(ExtractMapCommand, FOneInTheWizardOpensThePageOfTheWizard)
{
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    ui::dialog_driver driver;
    int topic_of_help_button = 0;
    driver.on_next_window([&](ui::window_probe& w) {
        // The first help record comes from the button, the second from the key; the order is used
        // below.
        w.press(IDHELP);
        // A key goes to the control with the focus in the active window, so both are set before F1
        // is pressed.
        w.widget().activateWindow();
        ASSERT_TRUE(w.control(area::current_extent));
        w.control(area::current_extent)->setFocus();
        w.key(Qt::Key_F1);
        w.press(IDCANCEL);
    });
    window_->command_bars().update();
    action->trigger();
    EXPECT_EQ(driver.pending(), 0u);
    std::vector<ui::modal_record> helps;
    for (const auto& record : driver.shown())
        if (record.window == "help")
            helps.push_back(record);
    // Exactly two: F1 must open the help once, and not a second time through the frame of the
    // wizard.
    ASSERT_EQ(helps.size(), 2u);
    topic_of_help_button = helps[0].answer;
    // Without this check two records that both lack a topic would count as equal.
    EXPECT_NE(topic_of_help_button, 0);
    EXPECT_EQ(helps[1].answer, topic_of_help_button);
    EXPECT_EQ(com::to_path(helps[1].text).filename(), "extract_map.html");
    EXPECT_TRUE(driver.messages().empty());
}

// A map in UTM 17N over layers in three systems, extracted by its current
// extent from the window: each layer holds what GDAL's own clip of that
// extent gives, and what the output could not take is named once the run
// is over.
class ExtractMapCommandArea : public DesktopFixture {
protected:
    // Only the window is started; the tests bring their own layers into an empty map.
    void SetUp() override { start(); }
};

TEST_F(ExtractMapCommandArea, TheCurrentExtentCutsEveryLayerAsGdalDoesAndWarningsAreShownAfterTheRun)
{
    // The layers come in three coordinate systems, so the rectangle of the view has to be carried
    // into each of them before it can cut anything.
    ThreeSystemsData data(dir_.path());
    ILayerPtr png = make_picture_layer(dir_ / "picture.png", -80.0, 40.0);
    IMapPtr map = window_->document()->FocusMap();
    map->AddLayer(png.get());
    for (const ILayerPtr& layer : data.layers)
        map->AddLayer(layer.get());
    // EPSG 32617 is WGS 84 / UTM zone 17N. The map's system is set explicitly, so it does not
    // depend on the layers added before.
    map->putref_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(32617).get());
    IActiveViewPtr view = window_->document()->ActiveView();
    view->put_Extent(IEnvelopePtr(ThreeSystemsData::envelope_of()).get());
    // The extent is read back, because a view may fit a rectangle to the proportions of its
    // window. The expected counts must use what the view really shows, as the extraction does.
    IEnvelopePtr shown = view->Extent();
    const ThreeSystemsData::Rectangle extent{shown->XMin(), shown->YMin(), shown->XMax(), shown->YMax()};

    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        EXPECT_EQ(w.state(area::current_extent).checked, BST_CHECKED);
        w.press(frame::next_button);
        w.press(frame::next_button);
        w.press(storage::folder_browse);
        w.press(frame::next_button);
        w.press(frame::next_button);
    });
    driver.answer_next_folder(out);
    // One box is expected, and only after the run: the warning about the picture layer.
    driver.answer_next_message_box(IDOK);
    action->trigger();
    // If the wizard had not opened, there would be no output to compare.
    ASSERT_TRUE(opened);
    EXPECT_EQ(driver.pending(), 0u) << testing::PrintToString(driver.messages());
    const auto boxes = driver.messages();
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind(L"The map was extracted, with warnings:\n\n", 0), 0u) << com::utf8_from_wide(boxes[0]);
    EXPECT_NE(boxes[0].find(L"'Picture'"), std::wstring::npos) << com::utf8_from_wide(boxes[0]);

    for (std::size_t i = 0; i < data.sources().size(); ++i) {
        const auto& source = data.sources()[i];
        SCOPED_TRACE(source.name);
        // The count must be the same with 25.0 and -25.0 as with 0.0. If it shifted, the expected
        // value itself would be in doubt, and the test stops before it judges the output.
        const std::size_t expected = ThreeSystemsData::gdal_count(data.paths[i], source.srs, 0.0, extent);
        ASSERT_EQ(ThreeSystemsData::gdal_count(data.paths[i], source.srs, 25.0, extent), expected);
        ASSERT_EQ(ThreeSystemsData::gdal_count(data.paths[i], source.srs, -25.0, extent), expected);
        // A layer missing from the output is read as a count of 0 here, so it fails against any
        // other expected number.
        EXPECT_EQ(feature_counts(out / (source.name + ".shp"))[source.name], static_cast<long>(expected));
    }
}

// The world's countries of the real-data corpus (in longitudes and
// latitudes, and in Mollweide) over the US counties, in the counties'
// Albers map at 1:46.6M: Extract Map of that view, drawn in its stead, shows
// the countries as the view showed them, with no band or arc of a country
// stepping across the 180th meridian.
class ExtractMapOfAWorldView : public DesktopFixture {
protected:
    // Whether the pixel is in the hue of the fill (itself or blended into
    // the outline's black), which neither the background nor the counties'
    // blue has.
    static bool country_at(const QImage& picture, int x, int y, const QColor& fill)
    {
        // Greys and near blacks are sorted out first, since their hue means little. The hue runs
        // from 0 to 1, so a tolerance of 0.03 is about 11 degrees of the colour circle.
        const QColor pixel = picture.pixelColor(x, y);
        return pixel.hsvSaturationF() > 0.3 && pixel.valueF() > 0.2 &&
            std::abs(pixel.hsvHueF() - fill.hsvHueF()) < 0.03;
    }

    static QColor fill_of(ILayer* layer)
    {
        // An invalid colour tells the caller that the layer has no simple renderer with a fill
        // symbol.
        ISimpleRendererPtr renderer{IGeoFeatureLayerPtr(layer)->Renderer()};
        IFillSymbolPtr fill{renderer ? renderer->Symbol() : nullptr};
        if (!fill)
            return {};
        // Red is in the lowest byte and blue in the third: 0x0000FF gives QColor(255, 0, 0).
        const auto rgb = static_cast<unsigned long>(fill->Color()->RGB());
        return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
    }

    // Takes a picture of the countries under the counties, extracts the countries alone, shows the
    // copy in their place and compares the two pictures pixel by pixel. The extent and the scale
    // must not change between the pictures.
    void extract_view_of(const char* countries)
    {
        VELKOR_REQUIRE_CORPUS();
        // Widens character by character, which is right for plain ASCII names like the ones passed
        // here.
        const std::wstring name(countries, countries + std::char_traits<char>::length(countries));
        start_shown({com::path_text(corpus_layer(CorpusStore::shapefile, "counties")),
                     com::path_text(corpus_layer(CorpusStore::shapefile, countries))});
        // The size is fixed before the scale is set: at a given scale the size of the canvas
        // decides how much of the world is in view.
        window_->resize(1200, 800);
        IMapPtr map = window_->document()->FocusMap();
        ILayerPtr source = framework_layer(map, name);
        ILayerPtr counties = framework_layer(map, L"counties");
        ASSERT_TRUE(source && counties);
        framework::MapNavigation& navigation = *window_->canvas()->navigation();
        // The full extent comes first to place the view over the whole data; the scale then sets
        // how much of it is seen.
        navigation.full_extent();
        navigation.set_scale(46.6e6);
        IActiveViewPtr(map)->Refresh();
        window_->settle();
        // A deep copy, so that later drawing on the canvas cannot reach the picture kept for the
        // comparison.
        const QImage shown = window_->canvas()->picture().copy();
        // The copy may be drawn in another colour than its source, so each picture is judged by
        // the fill of its own layer.
        const QColor source_fill = fill_of(source);
        ASSERT_TRUE(source_fill.isValid());

        // The countries alone, by the current extent, into a folder, back
        // into the map.
        counties->put_Visible(false);
        const fs::path out = dir_ / "out";
        fs::create_directories(out);
        QAction* action = window_->command_bars().find(L"ExtractMap");
        ASSERT_TRUE(action);
        window_->command_bars().update();
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_EQ(w.state(area::current_extent).checked, BST_CHECKED);
            w.press(frame::next_button);
            w.press(frame::next_button);
            w.press(storage::shapefile_format);
            w.press(storage::folder_browse);
            w.tick(storage::add_to_map, true);
            w.press(frame::next_button);
            w.press(frame::next_button);
        });
        driver.answer_next_folder(out);
        action->trigger();
        EXPECT_EQ(driver.pending(), 0u) << testing::PrintToString(driver.messages());
        // The output takes the name of the layer, and the comparison makes sense only if it was
        // written.
        ASSERT_TRUE(fs::exists(out / (std::string(countries) + ".shp")));
        ILayerPtr group = map->Layer(0);
        ASSERT_EQ(group->Name(), L"out");
        ILayerPtr extracted = ICompositeLayerPtr(group)->Layer(0);
        const QColor extracted_fill = fill_of(extracted);
        ASSERT_TRUE(extracted_fill.isValid());

        // The copy in the source's stead, under the counties again.
        source->put_Visible(false);
        counties->put_Visible(true);
        IActiveViewPtr(map)->Refresh();
        window_->settle();
        const QImage drawn = window_->canvas()->picture();
        drawn.save(QString::fromStdString(picture((std::string("extract_map_of_") + countries +
                                                   "_in_albers_1_46.6M.png").c_str()).string()));
        // The loop uses the same x and y in both pictures, so they must be equally large.
        ASSERT_EQ(drawn.size(), shown.size());
        long long countries_shown = 0, differ = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // A pixel differs when it shows a country in one picture and none in the other;
                // shades within the countries do not count. Both sums add a bool as 0 or 1.
                const bool before = country_at(shown, x, y, source_fill);
                countries_shown += before;
                differ += before != country_at(drawn, x, y, extracted_fill);
            }
        // Guards against an empty view, in which nothing could differ. On a canvas of 1000 by 600
        // pixels, more than 60000 must show a country and fewer than 300 may differ.
        EXPECT_GT(countries_shown, drawn.width() * drawn.height() / 10);
        // Only a few pixels of outline along the cut at the view's edge may
        // differ; a band of a country across the world covers thousands.
        EXPECT_LT(differ, drawn.width() * drawn.height() / 2000) << differ << " of " << countries_shown;
    }

    static ILayerPtr framework_layer(IMap* map, const std::wstring& name)
    {
        // Looks through the top level of the map from the top down and gives the first layer of
        // that name, or null. Layers inside a group are not searched.
        for (long i = 0; i < map->LayerCount(); ++i)
            if (map->Layer(i)->Name() == name)
                return map->Layer(i);
        return nullptr;
    }
};

// In degrees, a country on both sides of the 180th meridian has parts near -180 and near 180, at
// opposite ends of the coordinates.
TEST_F(ExtractMapOfAWorldView, CountriesInDegreesDrawAsTheViewShowedThem)
{
    extract_view_of("countries");
}

// The same view with a projected source: the rectangle now has to be carried from Albers into
// Mollweide metres.
TEST_F(ExtractMapOfAWorldView, CountriesInMollweideDrawAsTheViewShowedThem)
{
    extract_view_of("countries_mollweide");
}

// What GEOS finds under a rectangle of the Albers map: the features of the
// source layer that its outline, densified and projected into the source's
// system, meets, and the area of their pieces cut at it. Shapes
// are repaired first: Russia's rings, crossing themselves at the 180th
// meridian, would meet every rectangle in nothing.
struct UnderRectangle {
    long features = 0;
    // In square units of the source layer's own system: square metres for the layers in Albers,
    // square degrees for the one in longitude and latitude.
    double area = 0;
};

// Works with GDAL and GEOS directly and shares nothing with the extraction it is compared with.
// The rectangle is given in EPSG 5070, so the map of the calling test must use that system as
// well.
UnderRectangle under_albers_rectangle(const std::string& layer_path, const ThreeSystemsData::Rectangle& r)
{
    OGRLinearRing ring;
    ring.addPoint(r.xmin, r.ymin);
    ring.addPoint(r.xmax, r.ymin);
    ring.addPoint(r.xmax, r.ymax);
    ring.addPoint(r.xmin, r.ymax);
    ring.closeRings();
    OGRPolygon outline;
    // addRing stores a copy, so the ring on the stack stays this function's own.
    outline.addRing(&ring);
    OGRSpatialReference albers;
    albers.importFromEPSG(5070);
    // Keeps x as the easting and y as the northing, whatever order the definition of the system
    // lists its axes in.
    albers.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // transformTo starts from the system attached to the geometry and fails if there is none.
    outline.assignSpatialReference(&albers);
    // A straight edge in Albers is a curve in degrees. With a point at least every 1000 metres, a
    // side of 900 km becomes some 900 short pieces that follow it; this has to happen before the
    // projection, while lengths are still in metres.
    outline.segmentize(1000.0);
    const corpus_tools::test::Layer layer = corpus_tools::test::read_layer(layer_path);
    // A layer without a reference is taken to be in Albers already, and the outline stays as it
    // is.
    if (layer.reference)
        outline.transformTo(layer.reference.get());
    OGREnvelope around;
    outline.getEnvelope(&around);
    UnderRectangle found;
    for (const corpus_tools::test::Row& row : layer.rows) {
        OGREnvelope envelope;
        // A row may have no shape at all, so its envelope is asked for only after this test.
        if (!corpus_tools::test::shapeless(row.shape.get()))
            row.shape->getEnvelope(&envelope);
        // Comparing envelopes is cheap and sorts out most of a large layer before the costly
        // repair and intersection.
        if (corpus_tools::test::shapeless(row.shape.get()) || !envelope.Intersects(around))
            continue;
        // The repair must come before Intersects, whose answer for a shape that crosses itself
        // cannot be relied on.
        const std::unique_ptr<OGRGeometry> shape = corpus_tools::test::made_valid(*row.shape);
        if (!shape->Intersects(&outline))
            continue;
        // A shape that merely touches the outline counts as a feature, though it adds nothing to
        // the area.
        ++found.features;
        const std::unique_ptr<OGRGeometry> piece(shape->Intersection(&outline));
        // Intersection gives null when it fails, and the piece then adds 0.
        found.area += piece ? corpus_tools::test::area(*piece) : 0;
    }
    return found;
}

// The real counties and states in Albers and the world's countries in
// longitude and latitude, from a shapefile, a GeoPackage and a file
// geodatabase, in the Albers map of the counties, extracted by a view over
// the Great Lakes: each output holds what GDAL finds under the view, and
// the counties' pieces are GEOS's cut of them.
TEST_F(ExtractMapCommandArea, RealLayersOfThreeStoresAreCutAtTheViewAsGdalCutsThem)
{
    VELKOR_REQUIRE_CORPUS();
    // The names are used three times: for the corpus, for the layers in the map and for the
    // shapefiles read back at the end.
    const struct {
        const char* layer;
        CorpusStore store;
    } sources[] = {
        {"counties", CorpusStore::shapefile},
        {"states", CorpusStore::geopackage},
        {"countries", CorpusStore::file_gdb},
    };
    IMapPtr map = window_->document()->FocusMap();
    std::vector<std::string> paths;
    for (const auto& source : sources) {
        // Each layer is copied into a folder of its own under the test's folder, so the run works
        // on the copies.
        paths.push_back(copy_corpus_layer(source.store, source.layer, dir_ / "data" / source.layer));
        IFeatureLayerPtr layer =
            carto::make_feature_layer(IFeatureClassPtr(utils::open_table(com::wide_from_utf8_replacing(paths.back()))));
        ASSERT_TRUE(layer) << paths.back();
        ILayerPtr(layer)->put_Name(com::wide_from_utf8_replacing(source.layer));
        map->AddLayer(ILayerPtr(layer).get());
    }
    // The same code, 5070, as in under_albers_rectangle; both sides must agree for the rectangle
    // to mean the same place.
    map->putref_SpatialReference(create_spatial_reference_environment()->CreateSpatialReference(5070).get());
    IActiveViewPtr view = window_->document()->ActiveView();
    // A rectangle of 900 by 700 km in the metres of the map.
    const ThreeSystemsData::Rectangle lakes{600000, 2100000, 1500000, 2800000};
    IEnvelopePtr wanted = create_geometry(esriGeometryEnvelope);
    wanted->PutCoords(lakes.xmin, lakes.ymin, lakes.xmax, lakes.ymax);
    view->put_Extent(wanted.get());
    // As the view may show more than was asked for, the expected pieces are cut by the extent it
    // reports, not by `lakes`.
    IEnvelopePtr shown = view->Extent();
    const ThreeSystemsData::Rectangle extent{shown->XMin(), shown->YMin(), shown->XMax(), shown->YMax()};

    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    QAction* action = window_->command_bars().find(L"ExtractMap");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        EXPECT_EQ(w.state(area::current_extent).checked, BST_CHECKED);
        w.press(frame::next_button);
        w.press(frame::next_button);
        w.press(storage::folder_browse);
        w.press(frame::next_button);
        w.press(frame::next_button);
    });
    driver.answer_next_folder(out);
    // The box with the warnings about features without a shape.
    driver.answer_next_message_box(IDOK);
    action->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(driver.pending(), 0u) << testing::PrintToString(driver.messages());
    // The county and the country without a shape (Falls Church, and the
    // Vatican at this scale) are named as left out.
    const auto boxes = driver.messages();
    // Both warnings must come together in a single box.
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind(L"The map was extracted, with warnings:", 0), 0u) << com::utf8_from_wide(boxes[0]);
    // The states are not in this list; their layer is checked by its count and area below.
    for (const wchar_t* layer : {L"'countries' has 1 feature(s) without a shape", L"'counties' has 1 feature(s) without a shape"})
        EXPECT_NE(boxes[0].find(layer), std::wstring::npos) << com::utf8_from_wide(boxes[0]);

    for (std::size_t i = 0; i < std::size(sources); ++i) {
        SCOPED_TRACE(sources[i].layer);
        // The expected values are worked out from the copied source and the extent of the view,
        // without looking at the output.
        const UnderRectangle expected = under_albers_rectangle(paths[i], extent);
        const corpus_tools::test::Layer output =
            corpus_tools::test::read_layer((out / (std::string(sources[i].layer) + ".shp")).string());
        // Checked for all three stores, since a count does not depend on the unit of the
        // coordinates.
        EXPECT_EQ(static_cast<long>(output.rows.size()), expected.features);
        // The counties' and states' pieces, in Albers as the map is; the
        // countries' were measured in degrees of their own system.
        if (sources[i].store == CorpusStore::file_gdb)
            continue;
        // Pieces without a shape add nothing; they are skipped so that no area is asked of an
        // empty row.
        double pieces = 0;
        for (const corpus_tools::test::Row& row : output.rows)
            pieces += corpus_tools::test::shapeless(row.shape.get()) ? 0 : corpus_tools::test::area(*row.shape);
        // The tolerance grows with the area: for pieces that fill 900 by 700 km, 6.3e11 square
        // metres, the sums may differ by 630000 square metres, one part in a million.
        EXPECT_NEAR(pieces, expected.area, 1e-6 * expected.area);
    }
}

}  // namespace
}  // namespace velkor::test
