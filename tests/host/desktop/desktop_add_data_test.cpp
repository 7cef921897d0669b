// Add Data as a user meets it: the catalog dialog offers layer files, and a
// name or a path typed into its Name box is opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "host/velkormap_data_chooser.h"
#include "platform/carto/document_file.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/icolor.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/rgb_color.h"
#include "platform/catalog/gx_dialog_window.h"
#include "platform/com/path_text.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/map_canvas.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/translated_fixture.h"
#include "tests/support/unmappable_points.h"
#include "platform/geometry/ienvelope.h"
#include "platform/ui/message_box_style.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/platform/framework/desktop_data.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
using catalog::gx_dialog_window;

// Drives the Add Data dialog of a shown desktop window and checks what reaches the map. The
// fixture writes sample data and a layer file into its own folder and gives the window the host's
// data chooser. A test queues a step on a dialog_driver, triggers the Add Data action, and the
// step then works the dialog through its control ids. After that the test reads the map, the
// window title or the driver's messages. The step has to be queued before the action is triggered,
// and whatever it captures by reference has to live until the dialog is done.
const long stored_blue = 0xE65C00;  // RGB(0, 92, 230) as the platform packs it

// Goes from the layer to its renderer and on to the symbol, asking for another interface at each
// stage. A renderer that is not a simple one gives null here, yet the callers use the result
// unchecked, so pass only layers drawn by a simple renderer with a line symbol.
ILineSymbolPtr line_symbol(ILayer* layer)
{
    ISimpleRendererPtr renderer{IGeoFeatureLayerPtr(layer)->Renderer()};
    return ILineSymbolPtr(renderer ? renderer->Symbol() : nullptr);
}

class DesktopAddData : public DesktopFixture {
protected:
    void SetUp() override
    {
        // The data comes first, because the layer file further down is made from data_.roads.
        data_ = framework::test::make_desktop_data(dir_.path());
        start_shown({});
        // The window calls this to ask what to add. With the host's chooser in place, the tests go
        // through the dialog that the host itself shows.
        window_->choose_data = [this] { return velkormap::choose_data(window_.get()); };

        // A layer file as the layer-file writer leaves it: roads drawn blue.
        IFeatureWorkspacePtr workspace(
            gdb::new_access_workspace_factory()->OpenFromFile(com::path_text(data_.roads.parent_path())));
        // data_.roads is a path inside a GeoPackage: its parent is the container opened as the
        // workspace, and its last part is the class.
        ILayerPtr roads(carto::make_feature_layer(workspace->OpenFeatureClass(L"roads")));
        roads->put_Name(L"Blue roads");
        line_symbol(roads.get())->put_Color(carto::make_rgb_color(0, 92, 230));
        // Red sits in the lowest byte: 0 + 92 * 256 + 230 * 65536 gives 0xE65C00. The colour is
        // checked before the file is written, so a mismatch in a later test points to writing or
        // reading the layer file and not to the symbol made here.
        ASSERT_EQ(line_symbol(roads.get())->Color()->RGB(), stored_blue);
        carto::write_layer_file(layer_file_, roads.get());
    }

    void TearDown() override { close_shown(); }

    // Add Data with `step` done in its dialog; false when no dialog opened.
    bool add_data(const std::function<void(ui::window_probe&)>& step)
    {
        ui::dialog_driver driver;
        // Stays false as well when a window with another caption came up, though the step still
        // runs on that window.
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& w) {
            opened = w.caption() == L"Add Data";
            // Every step starts from the test folder, whatever folder the dialog opened at, so
            // steps can use bare file names.
            w.type(gx_dialog_window::location_id, com::path_text(dir_.path()));
            step(w);
            // The step must close the dialog itself, with OK or Cancel. A refused entry leaves it
            // open and fails here, and the message count hints at a refusal.
            EXPECT_FALSE(w.is_open()) << "messages: " << driver.messages().size();
        });
        window_->action(framework::ids::add_data)->trigger();
        // Lets events still waiting after the dialog run before the caller looks at the map.
        QApplication::processEvents();
        return opened;
    }

    framework::test::DesktopData data_;
    // Built from dir_, which belongs to the base class and so exists before this member. The file
    // itself appears only in SetUp.
    fs::path layer_file_ = dir_.path() / "blue_roads.lyr";
};

// The layer file is listed under every type that should show it and added
// with its stored name and colour, whether picked, typed by name or typed as
// a path.
TEST_F(DesktopAddData, ALayerFileIsListedAndAddedWithItsStoredRenderer)
{
    // One way of naming the layer file. The step has to end with a press that closes the dialog,
    // as add_data requires.
    struct Case {
        const char* how;
        std::function<void(ui::window_probe&)> step;
    };
    const std::vector<Case> cases = {
        {"picked under the first type",
         [](ui::window_probe& w) {
             // Nothing has been chosen yet, so this pins the type the dialog starts with: the
             // layer file must be listed without the user changing the type.
             EXPECT_EQ(w.state(gx_dialog_window::filter_id).current, 0);
             w.choose(gx_dialog_window::contents_id, L"blue_roads.lyr");
             w.press(IDOK);
         }},
        {"picked under its own type",
         [](ui::window_probe& w) {
             w.choose(gx_dialog_window::filter_id, L"Layer files");
             const auto items = w.state(gx_dialog_window::contents_id).items;
             EXPECT_NE(std::find(items.begin(), items.end(), L"blue_roads.lyr"), items.end());
             // The shapefile must disappear under this type. Without this check, a filter that
             // lets everything through would pass too.
             EXPECT_EQ(std::find(items.begin(), items.end(), L"parcels.shp"), items.end());
             w.choose(gx_dialog_window::contents_id, L"blue_roads.lyr");
             w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_add_data_layer_files.png");
             w.press(IDOK);
         }},
        {"typed without its extension",
         [](ui::window_probe& w) {
             EXPECT_FALSE(w.state(gx_dialog_window::name_id).read_only);
             w.type(gx_dialog_window::name_id, L"blue_roads");
             w.press(IDOK);
         }},
        {"typed as a path", [this](ui::window_probe& w) {
             w.type(gx_dialog_window::name_id, com::path_text(layer_file_));
             w.press(IDOK);
         }}};
    for (const Case& c : cases) {
        IMapPtr map = window_->document()->FocusMap();
        // Emptied for each case, so that the count of 1 below can only come from this case's own
        // add.
        map->ClearLayers();
        ASSERT_TRUE(add_data(c.step)) << c.how;
        ASSERT_EQ(map->LayerCount(), 1) << c.how;
        EXPECT_EQ(map->Layer(0)->Name(), L"Blue roads") << c.how;
        EXPECT_EQ(line_symbol(map->Layer(0).get())->Color()->RGB(), stored_blue) << c.how;
    }
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_add_data_layer_file.png");
}

// Add Data opened and closed, or opened again on a document with layers,
// adds nothing and leaves the document unmodified; only an added layer
// changes it.
TEST_F(DesktopAddData, OpeningAddDataLeavesTheDocumentUnmodified)
{
    // Asks the document anew at each call. A document without this interface counts as unmodified,
    // which is why the test also expects true once a layer has been added.
    const auto modified = [this] {
        IDocumentDirty2Ptr dirty{window_->document()};
        return dirty && dirty->IsDirty();
    };
    {
        // Kept to this block, since add_data makes a driver of its own.
        ui::dialog_driver driver;
        ASSERT_TRUE(window_->new_document());
    }
    ASSERT_FALSE(modified());
    // As a window manager may lay the window out again while the box is open.
    const auto cancel_while_resized = [this](ui::window_probe& w) {
        // Grows the window by 40 by 30 at each call, so the second cancel below meets a real
        // change of size too. The events are processed while the dialog is still open, and they
        // must not mark the document.
        window_->resize(window_->size() + QSize(40, 30));
        QApplication::processEvents();
        w.press(IDCANCEL);
    };
    ASSERT_TRUE(add_data(cancel_while_resized));
    EXPECT_FALSE(modified()) << "an empty map was marked modified";
    EXPECT_FALSE(window_->windowTitle().contains('*'));
    ASSERT_TRUE(add_data([](ui::window_probe& w) {
        w.choose(gx_dialog_window::contents_id, L"parcels.shp");
        w.press(IDOK);
    }));
    ASSERT_EQ(window_->focus_map()->LayerCount(), 1);
    EXPECT_TRUE(modified()) << "the added layer left the document unmodified";
    EXPECT_TRUE(window_->windowTitle().contains('*'));
    // Saving has to clear the modified mark left by the added layer, or the check after the second
    // cancel would see that old mark.
    ASSERT_TRUE(window_->save_document_as(com::path_text(dir_.path() / "one_layer.mxd")));
    ASSERT_TRUE(add_data(cancel_while_resized));
    EXPECT_FALSE(modified()) << "a map with a layer was marked modified";
    EXPECT_FALSE(window_->windowTitle().contains('*'));
    // Made only now, so its list holds just what closing says. An empty list means that no
    // question about saving came up.
    ui::dialog_driver driver;
    EXPECT_TRUE(window_->close());
    EXPECT_TRUE(driver.messages().empty()) << "closing asked to save an unchanged document";
}

// The first data added to a new document's empty map, several datasets at
// once, the smallest first, is shown whole.
TEST_F(DesktopAddData, TheFirstDataOfANewDocumentIsShownWhole)
{
    // The condition keeps a single county, while the second file holds all of them, so the first
    // extent lies within the second. A view fitted to the first dataset alone would fail the
    // extent checks below. The prefixes a_ and b_ put the small one first by name.
    write_translated_fixture("us_counties_md_va_dc.geojson", dir_.path() / "a_district.shp",
                             {"-f", "ESRI Shapefile", "-where", "name = 'District of Columbia'"});
    write_translated_fixture("us_counties_md_va_dc.geojson", dir_.path() / "b_counties.shp",
                             {"-f", "ESRI Shapefile"});
    {
        // Nothing to save: the new document comes without a question.
        ui::dialog_driver driver;
        ASSERT_TRUE(window_->new_document());
        EXPECT_TRUE(driver.messages().empty());
    }
    ASSERT_EQ(window_->focus_map()->LayerCount(), 0);
    ASSERT_TRUE(add_data([](ui::window_probe& w) {
        const auto items = w.state(gx_dialog_window::contents_id).items;
        std::vector<int> chosen;
        for (const wchar_t* name : {L"a_district.shp", L"b_counties.shp"}) {
            const auto found = std::find(items.begin(), items.end(), name);
            // A failed assertion leaves only this step, not the test. The dialog is then still
            // open, which add_data reports as well.
            ASSERT_NE(found, items.end());
            // The distance from the start of the list is the row number that select takes.
            chosen.push_back(static_cast<int>(found - items.begin()));
        }
        w.select(gx_dialog_window::contents_id, chosen);
        w.press(IDOK);
    }));
    ASSERT_EQ(window_->focus_map()->LayerCount(), 2);
    IActiveViewPtr view(window_->focus_map());
    IEnvelopePtr full = view->FullExtent();
    IEnvelopePtr shown = view->Extent();
    // Room for rounding, a millionth of the full width: an extent 5 units wide may be cut by
    // 0.000005 at an edge.
    const double slack = full->Width() * 1e-6;
    EXPECT_LE(shown->XMin(), full->XMin() + slack);
    EXPECT_LE(shown->YMin(), full->YMin() + slack);
    EXPECT_GE(shown->XMax(), full->XMax() - slack);
    EXPECT_GE(shown->YMax(), full->YMax() - slack);
    // Shown whole, not from far away.
    EXPECT_LT(shown->Width() * shown->Height(), 4 * full->Width() * full->Height());
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_first_add_data.png");
}

// The first data of a new document, a GeoPackage without a stored extent
// whose rows hold points no map can show, is shown by its other points.
TEST_F(DesktopAddData, PointsBeyondAnyMapLeaveTheOthersShownWhole)
{
    const fs::path points = write_unmappable_points(dir_.path() / "far.gpkg");
    {
        ui::dialog_driver driver;
        ASSERT_TRUE(window_->new_document());
    }
    ASSERT_TRUE(add_data([&](ui::window_probe& w) {
        w.type(gx_dialog_window::name_id, com::path_text(points));
        w.press(IDOK);
    }));
    ASSERT_EQ(window_->focus_map()->LayerCount(), 1);
    IEnvelopePtr shown = IActiveViewPtr(window_->focus_map())->Extent();
    // The view must hold the square from 2 to 8 in both directions and stay under 100 units wide
    // and high. A view that misses the ordinary points fails the first four checks, and one
    // stretched towards the far points fails the last two.
    EXPECT_LE(shown->XMin(), 2.0);
    EXPECT_LE(shown->YMin(), 2.0);
    EXPECT_GE(shown->XMax(), 8.0);
    EXPECT_GE(shown->YMax(), 8.0);
    EXPECT_LT(shown->Width(), 100.0);
    EXPECT_LT(shown->Height(), 100.0);
    // The drawing has to end before the errors are read; otherwise an empty list could just mean
    // that the layer was not drawn yet.
    window_->canvas()->finish_drawing();
    EXPECT_TRUE(window_->canvas()->layer_errors().empty());
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_add_data_far_points.png");
}

// A typed folder is opened in the dialog; a name that is nowhere keeps the
// dialog open with the reason.
TEST_F(DesktopAddData, ATypedFolderOpensAndAnUnknownNameIsRefused)
{
    // Declared outside the step because the step also reads its messages, while the dialog is
    // still open.
    ui::dialog_driver driver;
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        w.type(gx_dialog_window::location_id, com::path_text(dir_.path()));
        w.type(gx_dialog_window::name_id, L"nothing_here");
        w.press(IDOK);
        ASSERT_TRUE(w.is_open());
        EXPECT_NE(driver.last_message().find(L"nothing_here"), std::wstring::npos);
        // Only the last part of the GeoPackage's path is typed, so it has to be found in the
        // folder shown. OK then goes into the container, and the dialog stays open with the new
        // location.
        w.type(gx_dialog_window::name_id, com::path_text(data_.roads.parent_path().filename()));
        w.press(IDOK);
        ASSERT_TRUE(w.is_open());
        EXPECT_EQ(w.state(gx_dialog_window::location_id).text, com::path_text(data_.roads.parent_path()));
        w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_add_data_typed_folder.png");
        // The same box now looks inside the GeoPackage, so the bare class name is enough and this
        // OK adds the layer.
        w.type(gx_dialog_window::name_id, L"roads");
        w.press(IDOK);
    });
    window_->action(framework::ids::add_data)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(opened);
    ASSERT_EQ(window_->document()->FocusMap()->LayerCount(), 1);
    EXPECT_EQ(window_->document()->FocusMap()->Layer(0)->Name(), L"roads");
}

// A whole path in the Name box may leave out the extension, as a name may;
// a path that names nothing is refused with that path alone, not paired
// with the folder the dialog shows.
TEST_F(DesktopAddData, AWholePathMayLeaveOutItsExtension)
{
    // An empty message means that the dialog must say nothing at all. Each case therefore fills
    // either added or message, never both.
    struct Case {
        const char* how;
        std::wstring typed;
        std::wstring added;  // "" = refused
        std::wstring message;
    };
    // Turns a/b.tif into a/b: the folder is kept and only the last extension goes.
    const auto without_extension = [](const fs::path& file) { return com::path_text(file.parent_path() / file.stem()); };
    // A subfolder of the location shown, for the case that types a relative name with a folder in
    // it and no extension.
    fs::create_directory(dir_.path() / "copies");
    fs::copy_file(data_.image, dir_.path() / "copies" / "terrain.tif");
    // Two ways to miss: here the folder itself does not exist, while in the next path the folder
    // exists and only the name in it does not.
    const std::wstring nowhere = com::path_text(dir_.path() / "nowhere" / "small");
    const std::wstring missing = com::path_text(data_.parcels.parent_path() / "small");
    // The expected layer names differ by kind: a raster keeps its extension, a shapefile loses it,
    // and a layer file brings the name stored in it.
    const std::vector<Case> cases = {
        {"a raster", without_extension(data_.image), data_.image.filename().wstring(), L""},
        {"a shapefile", without_extension(data_.parcels), data_.parcels.stem().wstring(), L""},
        {"a layer file", without_extension(layer_file_), L"Blue roads", L""},
        {"a name with a folder", L"copies/terrain", L"terrain.tif", L""},
        {"nothing of that name", missing, L"", L"There is no object \"" + missing + L"\"."},
        {"a folder that does not exist", nowhere, L"", L"There is no object \"" + nowhere + L"\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        IMapPtr map = window_->document()->FocusMap();
        map->ClearLayers();
        ui::dialog_driver driver;
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& w) {
            opened = w.caption() == L"Add Data";
            w.type(gx_dialog_window::location_id, com::path_text(dir_.path()));
            w.type(gx_dialog_window::name_id, c.typed);
            w.press(IDOK);
            // Open exactly when a refusal is expected; an add that leaves the dialog up fails
            // here, and so does a refusal that closes it.
            EXPECT_EQ(w.is_open(), c.added.empty());
            if (w.is_open()) {
                w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_add_data_path_refused.png");
                // Nothing else closes a refused dialog, and the next case has to open a new one.
                w.press(IDCANCEL);
            }
        });
        window_->action(framework::ids::add_data)->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(opened) << "the dialog never opened";
        // Compares the whole list, so a second message after the right one fails too, as does any
        // message in a case that adds a layer.
        EXPECT_EQ(driver.messages(), c.message.empty() ? std::vector<std::wstring>{} : std::vector{c.message});
        if (c.added.empty()) {
            EXPECT_EQ(map->LayerCount(), 0);
            continue;
        }
        ASSERT_EQ(map->LayerCount(), 1);
        EXPECT_EQ(map->Layer(0)->Name(), c.added);
    }
}

// Another program holds the GeoPackage in a transaction: the dialog says
// so where it would list the GeoPackage's classes, and when one of them is
// typed, instead of showing it empty and calling the class missing. Once
// the program lets go, the class is added.
TEST_F(DesktopAddData, AGeoPackageAnotherProgramLocksIsSaidToBeLocked)
{
    const fs::path gpkg = data_.roads.parent_path();
    const std::wstring locked = L"The GeoPackage '" + com::path_text(gpkg) +
        L"' is locked by another program, which holds it in a transaction of its own; try again when that program "
        L"has finished with it.";
    // Also records whether the lock is still held: let_go sets it back to null.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(gpkg.c_str(), &holder), SQLITE_OK);
    // With a rollback journal, an exclusive transaction keeps other connections from reading as
    // well as from writing, so the dialog cannot even list the classes.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Rolls back, so the GeoPackage keeps its content, and closes the connection. It may run
    // inside the step or after the dialog, but only once.
    const auto let_go = [&] {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        holder = nullptr;
    };

    ui::dialog_driver driver;
    bool opened = false;
    // Keeps the message of each refused try, as last_message gives only the latest one.
    std::vector<std::wstring> said;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        w.type(gx_dialog_window::location_id, com::path_text(dir_.path()));
        // The GeoPackage and its class as one relative name, typed while the dialog still shows
        // the folder around them.
        w.type(gx_dialog_window::name_id, com::path_text(gpkg.filename() / "roads"));
        w.press(IDOK);
        said.push_back(driver.last_message());
        w.type(gx_dialog_window::location_id, com::path_text(gpkg));
        const auto listing_runs = [&] {
            const ui::control_state state = w.state(gx_dialog_window::listing_state_id);
            return state.visible && state.text == L"Listing ...";
        };
        // The listing goes on while the dialog is in use. Its outcome can arrive only if events
        // are processed between the looks, and the 10 ms pause keeps the loop from spinning.
        while (listing_runs()) {
            QThread::msleep(10);
            QApplication::processEvents();
        }
        // Read anew once the listing has ended, since the states seen in the loop may still hold
        // the waiting text.
        const ui::control_state listing = w.state(gx_dialog_window::listing_state_id);
        EXPECT_TRUE(listing.visible) << "the dialog showed the GeoPackage as empty";
        EXPECT_EQ(listing.text, locked);
        EXPECT_TRUE(w.state(gx_dialog_window::contents_id).items.empty());
        w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_add_data_locked_geopackage.png");
        w.type(gx_dialog_window::name_id, L"roads");
        w.press(IDOK);
        said.push_back(driver.last_message());
        // The lock goes while the dialog stays open. The same name typed again must now be found,
        // which would fail if the dialog held on to its earlier answer.
        let_go();
        w.type(gx_dialog_window::name_id, L"roads");
        w.press(IDOK);
        EXPECT_FALSE(w.is_open()) << "messages: " << driver.messages().size();
    });
    window_->action(framework::ids::add_data)->trigger();
    QApplication::processEvents();
    // Still set when the dialog never opened and the step never ran. The lock has to go before the
    // assertions below, because a failed one leaves the test at once.
    if (holder)
        let_go();
    ASSERT_TRUE(opened) << "the dialog never opened";
    EXPECT_EQ(said, (std::vector<std::wstring>{locked, locked}));
    ASSERT_EQ(window_->document()->FocusMap()->LayerCount(), 1);
    EXPECT_EQ(window_->document()->FocusMap()->Layer(0)->Name(), L"roads");
}

}  // namespace
}  // namespace velkor::test
