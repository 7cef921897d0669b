/*
 * Runs the delete and create commands against a GeoPackage and new geodatabases in the fixture's
 * folder, and checks the result on disk as well as in the map. Each dialog is answered by a
 * handler queued on a dialog_driver before the command is called, since the command returns only
 * when its windows have been dealt with. The handler types a folder, picks or names an item and
 * presses a button; the driver also keeps the message texts for later comparison. Files are then
 * looked at directly, through GDAL or the file system, so a command's own view of its work is not
 * taken as proof.
 */
#include "commands/geodatabase_commands.h"

#include <gtest/gtest.h>

#include <gdal_priv.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core_ui/geodatabase_ui.h"
#include "platform/catalog/gx_dialog_window.h"
#include "platform/ui/message_box_style.h"
#include "tests/core_ui/dialogs/dialog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
using catalog::gx_dialog_window;

class GeodatabaseCommandsTest : public DialogFixture {
protected:
    std::vector<std::wstring> layer_names()
    {
        std::vector<std::wstring> names;
        for (long i = 0; i < focus_map()->LayerCount(); ++i)
            names.push_back(focus_map()->Layer(i)->Name());
        return names;
    }

    // Picks `name` inside the GeoPackage in the delete dialog.
    void pick_in_geopackage(ui::dialog_driver& driver, const std::wstring& name)
    {
        // The handler serves one window only, so this has to be called again before each run of
        // the command. `name` is copied because the handler runs after this method has returned.
        driver.on_next_window([this, name](ui::window_probe& w) {
            EXPECT_EQ(w.caption(), L"Select dataset you want to delete");
            EXPECT_EQ(w.state(gx_dialog_window::filter_id).items,
                      (std::vector<std::wstring>{L"Personal geodatabases", L"Datasets", L"Feature classes", L"Tables",
                                                 L"Raster datasets"}));
            w.choose(gx_dialog_window::filter_id, L"Datasets");
            w.type(gx_dialog_window::location_id, dir_.path().wstring());
            const auto items = w.state(gx_dialog_window::contents_id).items;
            // The contents list is addressed by row, so the position of data.gpkg is worked out
            // from its iterator: found as the third item, it gives row 2.
            const auto gpkg = std::find(items.begin(), items.end(), L"data.gpkg");
            // Leaves the handler before the end iterator could be turned into a row that does not
            // exist.
            ASSERT_NE(gpkg, items.end());
            w.double_click(gx_dialog_window::contents_id, static_cast<int>(gpkg - items.begin()));
            w.choose(gx_dialog_window::contents_id, name);
            w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "delete_dataset.png");
            w.press(IDOK);
        });
    }

    // Read with GDAL itself.
    bool class_exists(const char* name)
    {
        // Opened afresh on each call and closed on return, so the answer reflects what is on disk
        // now. A file that fails to open also gives false, which is why the delete test goes on to
        // expect parcels and cities to be present.
        GDALDatasetUniquePtr gpkg(GDALDataset::Open((dir_ / "data.gpkg").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
        return gpkg && gpkg->GetLayerByName(name) != nullptr;
    }
};

TEST_F(GeodatabaseCommandsTest, DeleteDatasetAsksTakesTheClassOutOfTheMapAndDeletesIt)
{
    focus_map()->AddLayer(layer(parcels_.get(), L"Parcels"));
    focus_map()->AddLayer(layer(roads_.get(), L"Roads"));
    focus_map()->AddLayer(layer(roads_.get(), L"Roads again"));
    // Gives up the fixture's own pointer to the class before the delete; the two layers made from
    // it stay in the map.
    roads_ = nullptr;

    ui::dialog_driver driver;
    pick_in_geopackage(driver, L"roads");
    driver.answer_next_message_box(IDNO);
    delete_datasets(app_.get());
    EXPECT_EQ(driver.messages(),
              std::vector<std::wstring>{L"Do you want to delete " + (dir_ / "data.gpkg").wstring() + L"/roads ?"});
    EXPECT_TRUE(class_exists("roads")) << "No deletes nothing";
    EXPECT_EQ(layer_names().size(), 3u);

    pick_in_geopackage(driver, L"roads");
    driver.answer_next_message_box(IDYES);
    delete_datasets(app_.get());
    EXPECT_FALSE(class_exists("roads"));
    // Both layers drawn from the deleted class must go, including the one named differently, so
    // the match cannot rest on the layer name.
    EXPECT_EQ(layer_names(), std::vector<std::wstring>{L"Parcels"});
    EXPECT_TRUE(class_exists("parcels"));
    EXPECT_TRUE(class_exists("cities"));
    // The driver keeps messages across runs: one question from the No run and one from the Yes run
    // make 2.
    EXPECT_EQ(driver.messages().size(), 2u) << "no failure to report";

    // Cancel: no question at all.
    driver.on_next_window([](ui::window_probe& w) { w.press(IDCANCEL); });
    delete_datasets(app_.get());
    EXPECT_EQ(driver.messages().size(), 2u);
}

TEST_F(GeodatabaseCommandsTest, NewGeodatabasesAreNamedInTheCatalogAndNeverOverwritten)
{
    const struct {
        void (*create)(QWidget*);
        const wchar_t* title;
        const char* made;
    } cases[] = {
        {utils::create_file_gdb, L"Name New File Geodatabase", "survey.gdb"},
        {utils::create_personal_gdb, L"Name New Personal Geodatabase", "survey.gpkg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        ui::dialog_driver driver;
        auto name_it = [&](const std::wstring& typed) {
            // `typed` is copied because name_it has returned by the time the window opens; what is
            // held by reference, such as `c`, outlives the command call.
            driver.on_next_window([&, typed](ui::window_probe& w) {
                EXPECT_EQ(w.caption(), c.title);
                w.type(gx_dialog_window::location_id, dir_.path().wstring());
                w.type(gx_dialog_window::name_id, typed);
                w.press(IDOK);
            });
        };
        name_it(L"survey");
        c.create(nullptr);
        ASSERT_TRUE(fs::exists(dir_ / c.made));
        EXPECT_TRUE(driver.messages().empty());
        // The time stamp taken after the first creation is compared after the second attempt, to
        // show that the refused name left the existing geodatabase untouched.
        const auto made_at = fs::last_write_time(dir_ / c.made);

        name_it(L"survey");
        c.create(nullptr);
        EXPECT_EQ(driver.messages(), std::vector<std::wstring>{L"You can't overwrite existing geodatabase."});
        EXPECT_EQ(fs::last_write_time(dir_ / c.made), made_at);
    }
}

}  // namespace
}  // namespace velkor::test
