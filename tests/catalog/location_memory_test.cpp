// The remembered catalog location and the large-folder listing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QTreeWidget>
#include <QThread>

#include <fstream>

#include "catalog/catalog_settings.h"
#include "catalog/catalog_windows.h"
#include "catalog/gx_map_application.h"
#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_tree_widget.h"
#include "platform/catalog/gx_view.h"
#include "platform/com/class_registry.h"
#include "platform/com/guid.h"
#include "platform/framework/icommand.h"
#include "platform/win/registry_key.h"
#include "tests/catalog/catalog_data.h"
#include "tests/catalog/catalog_window_fixture.h"
#include "tests/support/sanitized_build.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// Checks that catalog settings survive a write and a read, that the catalog window starts from the
// stored location and stores the new one on closing, and that a huge folder is listed without
// blocking the window. The first test calls the settings functions directly; the rest drive a real
// window through the fixture, using probes to choose items and read controls. Settings outlive a
// single case, so order matters: a stored value stays until something overwrites or deletes it.
TEST(CatalogSettings, LocationsAreStoredUpToTheirLimit)
{
    struct Case {
        std::wstring written;
        std::wstring read;
    };
    // The cases run in order against one stored value. Writing 1500 characters keeps the first
    // 1023, and the empty location after it leaves those 1023 in place, so the last row expects
    // the previous row's result and can't be moved on its own.
    const Case cases[] = {
        {L"/data/city.gdb", L"/data/city.gdb"},
        {std::wstring(1023, L'x'), std::wstring(1023, L'x')},
        {std::wstring(1500, L'y'), std::wstring(1023, L'y')},
        {L"", std::wstring(1023, L'y')},  // an empty location is never written
    };
    for (const Case& c : cases) {
        catalog_settings::save_location(c.written);
        EXPECT_EQ(catalog_settings::load_location(), c.read);
    }
    // Other tests of this program may have stored a height: start without one.
    win::registry_key::create(HKEY_CURRENT_USER, L"SOFTWARE\\Kaltera\\CatalogTab").delete_value(L"PreviewHeight");
    // With the value deleted, the load gives an empty result, not a default height, so callers can
    // tell "never stored" from a stored number.
    EXPECT_FALSE(catalog_settings::load_preview_height());
    catalog_settings::save_preview_height(150);
    EXPECT_EQ(catalog_settings::load_preview_height(), 150);
}

class CatalogLocation : public CatalogWindowFixture {};

TEST_F(CatalogLocation, TheTreeOpensAtTheRememberedLocationAndRemembersTheNewOne)
{
    com::ptr<CGxMapApplication> application = CGxMapApplication::get();
    IGxObjectPtr location = application->catalog()->Location();
    ASSERT_TRUE(location) << "the tree did not open at the remembered location";
    EXPECT_EQ(location->FullName(), data_.wstring());
    ui::window_probe page(catalog_page());
    page.choose(catalog::tree_control_id, L"city.gdb");
    EXPECT_EQ(application->current_location()->FullName(), (data_ / "city.gdb").wstring());
    // The test drops its own reference before the window and then the application are torn down.
    // Only after that is the location read, so it must come from the stored settings and not from
    // a live catalog.
    application = nullptr;
    window_.reset();
    CGxMapApplication::release_application(true);
    EXPECT_EQ(catalog_settings::load_location(), (data_ / "city.gdb").wstring());
}

// The Catalog window opened beside the tab selects the place the catalog is
// at, with its path in the box, as the tab does.
TEST_F(CatalogLocation, TheCatalogWindowOpensWhereTheTabIs)
{
    ui::window_probe page(catalog_page());
    settle();
    const std::wstring place = data_.wstring();
    ASSERT_EQ(page.state(catalog::path_control_id).text, place);

    ICommandPtr command{com::create_instance(CLSID_CatalogWindowCommand)};
    ASSERT_TRUE(command);
    // The command is given its application here, before the click that opens the window.
    command->OnCreate(IUnknownPtr(static_cast<IApplication*>(&window_->application())).get());
    command->OnClick();
    QDockWidget* dock =
        window_->find_dockable_window(QString::fromStdWString(com::to_wstring(CLSID_CatalogDockableWindow)));
    ASSERT_TRUE(dock);
    ASSERT_TRUE(dock->isVisible());
    settle();
    ui::window_probe window(*dock);
    EXPECT_EQ(window.state(catalog::path_control_id).text, place);
    auto* tree = qobject_cast<QTreeWidget*>(window.control(catalog::tree_control_id));
    ASSERT_TRUE(tree && tree->currentItem());
    // The box holds the full path, while the tree item's text is only the last component of it.
    EXPECT_EQ(tree->currentItem()->text(0), QString::fromStdString(data_.filename().string()));
    window.save_png(screenshot_dir() / "catalog_window_at_location.png");
}

constexpr int many_shapefiles = 10000;

// A folder of `count` shapefiles, copies of one.
void make_many_shapefiles(const fs::path& folder, int count)
{
    make_catalog_data(folder / "source");
    fs::create_directories(folder / "many");
    // Three files per shapefile: a count of 2 gives r0 and r1, each with .shp, .shx and .dbf. The
    // copy throws if a target exists, so the folder must not already hold them.
    for (int i = 0; i < count; ++i)
        for (const char* extension : {".shp", ".shx", ".dbf"})
            fs::copy_file(folder / "source" / (std::string("roads") + extension),
                          folder / "many" / std::string("r").append(std::to_string(i)).append(extension));
}

TEST_F(CatalogLocation, AFolderOfTenThousandShapefilesListsOnAWorker)
{
    // Skipping comes before the copying, so a sanitized build doesn't spend time creating 30000
    // files.
    if (sanitized_build)
        GTEST_SKIP() << "the listing's 20 s limit is for a normal build";
    make_many_shapefiles(dir_.path(), many_shapefiles);
    auto* tree =
        dynamic_cast<catalog::GxTreeWidget*>(ui::window_probe(catalog_page()).control(catalog::tree_control_id));
    ASSERT_TRUE(tree);
    tree->select_full_name((dir_.path() / "many" / "r0.shp").wstring());
    // No events are processed between the selection and this check, so it sees the listing still
    // under way; settling then lets it finish.
    EXPECT_TRUE(tree->listing()) << "the folder was listed while the window waited";
    settle();
    EXPECT_FALSE(tree->listing());
    const auto found = tree->findItems(QStringLiteral("many"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // One child per shapefile, not per file: 30000 files on disk make 10000 items.
    EXPECT_EQ(found.front()->childCount(), many_shapefiles);
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("r0.shp")) << "the selection waited for the listing";
}

}  // namespace
}  // namespace velkor::test
