// The catalog page: browsing into geodatabases, the previews, the context
// menu's commands, the Catalog and Preview windows.
#include <gtest/gtest.h>

#include <QDockWidget>

#include "catalog/catalog_windows.h"
#include "platform/carto/imap.h"
#include "platform/catalog/gx_commands.h"
#include "platform/catalog/gx_view.h"
#include "platform/com/class_registry.h"
#include "platform/framework/icommand.h"
#include "platform/ui/message_box_style.h"
#include "res/dialog_ids.h"
#include "tests/catalog/catalog_data.h"
#include "tests/catalog/catalog_window_fixture.h"

namespace velkor::test {
namespace {

namespace ids = res::preview_dialog;
constexpr int tree = catalog::tree_control_id;
// The context menu: "Add to current map", then the object's commands.
constexpr int add_to_map_item = 1024;
constexpr int delete_item = 1025;
constexpr int rename_item = 1026;

class CatalogTab : public CatalogWindowFixture {
protected:
    ILayerPtr layer_named(const std::wstring& name) const
    {
        IMapPtr map = window_->focus_map();
        for (long i = 0; i < map->LayerCount(); ++i)
            if (map->Layer(i)->Name() == name)
                return map->Layer(i);
        return nullptr;
    }
};

struct BrowseCase {
    std::vector<std::wstring> path;  // tree items chosen in turn
    const char* dataset;
    const char* layer;
    long long rows;
};

TEST_F(CatalogTab, BrowsesIntoGeodatabasesPreviewsAClassAndAddsItToTheMap)
{
    const BrowseCase cases[] = {
        {{L"city.gdb", L"utilities", L"pipes"}, "city.gdb", "pipes", 3},
        {{L"city.gdb", L"parcels"}, "city.gdb", "parcels", 4},
        {{L"survey.gpkg", L"wells"}, "survey.gpkg", "wells", 5},
    };
    ui::window_probe page(catalog_page());
    for (const BrowseCase& c : cases) {
        SCOPED_TRACE(c.layer);
        for (const std::wstring& item : c.path)
            page.choose(tree, item);
        ASSERT_EQ(gdal_row_count(data_ / c.dataset, c.layer), c.rows);

        page.choose(ids::view_list, L"Geography");
        EXPECT_GT(drawn_pixels(geography_picture(page)), 0) << "the geography preview is blank";
        page.choose(ids::view_list, L"Table");
        EXPECT_EQ(static_cast<long long>(page.state(catalog::table_control_id).items.size()), c.rows);

        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(add_to_map_item); });
        page.right_click(tree, c.path.back());
        EXPECT_EQ(driver.pending(), 0u) << "the context menu did not open";
        ILayerPtr added = layer_named(QString::fromLatin1(c.layer).toStdWString());
        ASSERT_TRUE(added) << "not added to the map";
        EXPECT_TRUE(added->Valid());
    }
    EXPECT_GT(drawn_pixels(map_picture()), 0);
    page.choose(ids::view_list, L"Geography");
    settle();
    window_->save_picture(QString::fromStdString((screenshot_dir() / "catalog_tab.png").string()));
    page.save_png(screenshot_dir() / "catalog_tab_page.png");
}

TEST_F(CatalogTab, DeleteRemovesOnlyTheChosenClassAfterYes)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"city.gdb");
    for (const int answer : {IDNO, IDYES}) {
        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(delete_item); });
        driver.answer_next_message_box(answer);
        page.right_click(tree, L"parcels");
        ASSERT_EQ(driver.messages().size(), 1u) << "no confirmation was asked";
        EXPECT_EQ(driver.last_message(), L"Are you sure you want to delete this item?");
        if (answer == IDNO) {
            EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "parcels"), 4) << "No changed the data";
        }
    }
    EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "parcels"), -1);
    EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "pipes"), 3);
    EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "permits"), 3);
    EXPECT_THROW(page.choose(tree, L"parcels"), std::logic_error) << "the tree still lists it";
}

struct RenameCase {
    std::vector<std::wstring> path;
    std::wstring new_name;
    const char* dataset_after;
    const char* layer_after;
    long long rows;
};

TEST_F(CatalogTab, RenameKeepsTheData)
{
    const RenameCase cases[] = {
        {{L"survey.gpkg", L"wells"}, L"boreholes", "survey.gpkg", "boreholes", 5},
        {{L"roads.shp"}, L"streets", "streets.shp", "streets", 2},
    };
    ui::window_probe page(catalog_page());
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.layer_after);
        for (const std::wstring& item : c.path)
            page.choose(tree, item);
        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(rename_item); });
        const std::wstring new_name = c.new_name;
        driver.on_next_window([new_name](ui::window_probe& window) {
            window.type(catalog::rename_edit_id, new_name);
            window.press(IDOK);
        });
        page.right_click(tree, c.path.back());
        EXPECT_EQ(driver.pending(), 0u) << "the rename window did not open";
        EXPECT_EQ(gdal_row_count(data_ / c.dataset_after, c.layer_after), c.rows);
    }
    EXPECT_FALSE(std::filesystem::exists(data_ / "roads.dbf"));
    EXPECT_TRUE(std::filesystem::exists(data_ / "streets.dbf"));
    EXPECT_EQ(gdal_row_count(data_ / "survey.gpkg", "wells"), -1);
}

TEST_F(CatalogTab, WindowCommandsShowAndHideTheCatalogAndPreviewWindows)
{
    for (const CLSID& clsid : {CLSID_CatalogWindowCommand, CLSID_PreviewWindowCommand}) {
        ICommandPtr command{com::create_instance(clsid)};
        ASSERT_TRUE(command);
        command->OnCreate(IUnknownPtr(static_cast<IApplication*>(&window_->application())).get());
        EXPECT_EQ(command->Category(), L"Catalog Tab");
        EXPECT_FALSE(command->Checked());
        command->OnClick();
        EXPECT_TRUE(command->Checked());
        command->OnClick();
        EXPECT_FALSE(command->Checked());
    }
    QDockWidget* preview = window_->find_dockable_window(QString::fromStdWString(com::to_wstring(CLSID_PreviewDockableWindow)));
    ASSERT_TRUE(preview);
    preview->show();
    ui::window_probe page(catalog_page());
    page.choose(tree, L"city.gdb");
    page.choose(tree, L"parcels");
    settle();
    ui::window_probe window(*preview);
    EXPECT_GT(drawn_pixels(geography_picture(window)), 0);
    window.save_png(screenshot_dir() / "catalog_preview_window.png");
}

}  // namespace
}  // namespace velkor::test
