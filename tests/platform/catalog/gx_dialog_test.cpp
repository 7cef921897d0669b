/*
 * The tests run the catalog dialog through its modal calls and check both what the window shows
 * and what the dialog object answers afterwards. A modal call does not return until the window
 * ends, so each window test first queues a handler or an answer on a dialog_driver; a handler
 * types and presses from inside the call, and the results are read once it returns. Where no
 * starting location is set, the window opens at the place kept by store_browse_location. The last
 * tests run without an application object and cover the cancel without a display, creation errors
 * and deletion on disk.
 */
#include "platform/catalog/gx_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/geodatabase_creation.h"
#include "platform/catalog/gx_dialog_model.h"
#include "platform/catalog/gx_dialog_window.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/ui/message_box_style.h"
#include "tests/platform/catalog/catalog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

using catalog::gx_dialog_window;

class GxDialogWindow : public velkor::test::CatalogGuiFixture {};

// Until the listing the window shows has ended: on a busy machine it ends
// on its worker after the window's short wait for it.
void wait_for_listing(ui::window_probe& w)
{
    // Both conditions are needed: the loop ends when the label is hidden, but also when it stays
    // visible with another text. WaitForMoreEvents sleeps until an event comes instead of
    // spinning. There is no time limit, so whatever holds a listing back must be released before
    // this is called.
    while (w.state(gx_dialog_window::listing_state_id).visible &&
           w.state(gx_dialog_window::listing_state_id).text == L"Listing ...")
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST_F(GxDialogWindow, SavesANewFeatureClassNameInAGeodatabase)
{
    catalog::store_browse_location(path("city.gdb"));
    const IGxDialogPtr dialog = catalog::new_gx_dialog();
    // The dialog object is also its own filter collection, reached through a second interface. The
    // order of the AddFilter calls gives the positions in the type box, and the flag marks the
    // default, so the feature class filter added second is expected as current index 1.
    IGxObjectFilterCollectionPtr(dialog)->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterShapefiles),
                                                    false);
    IGxObjectFilterCollectionPtr(dialog)->AddFilter(
        catalog::new_gx_object_filter(catalog::CLSID_GxFilterFGDBFeatureClasses), true);
    dialog->put_Title(L"Name New FeatureClass");
    dialog->put_ButtonCaption(L"Save");

    ui::dialog_driver driver;
    // The handler runs while DoModalSave below is blocking, so it has to be registered first. Its
    // last press ends the window and lets that call return.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Name New FeatureClass");
        EXPECT_EQ(w.state(IDOK).text, L"Save");
        wait_for_listing(w);
        // The comparison fixes the order as well as the content: utilities, which is a container,
        // comes before the class parcels.
        EXPECT_EQ(w.state(gx_dialog_window::contents_id).items, (std::vector<std::wstring>{L"utilities", L"parcels"}));
        EXPECT_EQ(w.state(gx_dialog_window::filter_id).current, 1);
        w.save_png(velkor::test::screenshot_dir() / "platform_catalog_save_dialog.png");
        w.type(gx_dialog_window::name_id, L"streets");
        w.press(IDOK);
    });
    ASSERT_TRUE(dialog->DoModalSave(nullptr));
    // The place and the typed name come back separately: the location is the geodatabase, not a
    // path ending in streets. The two interface casts further down show how a caller tells a
    // geodatabase from a plain folder.
    EXPECT_EQ(dialog->FinalLocation()->FullName(), path("city.gdb"));
    EXPECT_EQ(dialog->Name(), L"streets");
    EXPECT_FALSE(dialog->ReplacingObject());
    EXPECT_TRUE(IGxDatabasePtr(dialog->FinalLocation()));
    EXPECT_FALSE(IGxFolderPtr(dialog->FinalLocation()));
}

// Remembered in a GeoPackage, the dialog offers its classes, not the default
// shapefiles; Enter in the location box only opens the place typed there,
// and the type follows it.
TEST_F(GxDialogWindow, TheTypeFollowsThePlaceAndEnterInTheLocationOnlyOpensIt)
{
    catalog::store_browse_location(path("survey.gpkg"));
    const IGxDialogPtr dialog = catalog::new_gx_dialog();
    IGxObjectFilterCollectionPtr(dialog)->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterShapefiles),
                                                    true);
    IGxObjectFilterCollectionPtr(dialog)->AddFilter(
        catalog::new_gx_object_filter(catalog::CLSID_GxFilterFGDBFeatureClasses), false);

    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(gx_dialog_window::location_id).text, path("survey.gpkg"));
        EXPECT_EQ(w.state(gx_dialog_window::filter_id).current, 1);
        w.type(gx_dialog_window::location_id, path("archive"));
        w.focus(gx_dialog_window::location_id);
        // No name has been typed yet, so if Return also pressed the default button, the dialog
        // would either complain or close. The checks for no messages and an open window catch
        // both. Return and the keypad's Enter are different keys in Qt, which is why the second
        // move uses Key_Enter.
        w.key(Qt::Key_Return);
        EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
        EXPECT_TRUE(w.is_open());
        // The archive is a plain folder, so the type goes back to shapefiles at index 0; returning
        // to the GeoPackage below selects index 1 again.
        EXPECT_EQ(w.state(gx_dialog_window::filter_id).current, 0);
        w.type(gx_dialog_window::location_id, path("survey.gpkg"));
        w.focus(gx_dialog_window::location_id);
        w.key(Qt::Key_Enter);
        EXPECT_EQ(w.state(gx_dialog_window::filter_id).current, 1);
        w.save_png(velkor::test::screenshot_dir() / "platform_catalog_save_dialog_in_geopackage.png");
        w.type(gx_dialog_window::name_id, L"lines");
        w.press(IDOK);
    });
    ASSERT_TRUE(dialog->DoModalSave(nullptr));
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    EXPECT_EQ(dialog->FinalLocation()->FullName(), path("survey.gpkg"));
    EXPECT_EQ(dialog->Name(), L"lines");
}

TEST_F(GxDialogWindow, BadNamesAndMissingFoldersKeepTheDialogOpenWithTheReason)
{
    catalog::store_browse_location(path("city.gdb"));
    const IGxDialogPtr dialog = catalog::new_gx_dialog();
    IGxObjectFilterCollectionPtr(dialog)->AddFilter(
        catalog::new_gx_object_filter(catalog::CLSID_GxFilterFGDBFeatureClasses), true);
    dialog->put_Title(L"Name New FeatureClass");

    ui::dialog_driver driver;
    bool still_open = false;
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(gx_dialog_window::name_id, L"2019parcels");
        w.press(IDOK);
        // A name with a slash is resolved below the current location: missing/parcels in city.gdb
        // looks for the folder city.gdb/missing, which is the path the second message names.
        w.type(gx_dialog_window::name_id, L"missing/parcels");
        w.press(IDOK);
        // A location that does not exist is refused when the edit is left.
        w.type(gx_dialog_window::location_id, path("nowhere"));
        // After the refusal the edit shows the last valid place again, not the rejected text.
        EXPECT_EQ(w.state(gx_dialog_window::location_id).text, path("city.gdb"));
        // Taken before Cancel is pressed, because the window is gone by the time the modal call
        // returns and the flag is checked.
        still_open = w.is_open();
        w.press(IDCANCEL);
    });
    EXPECT_FALSE(dialog->DoModalSave(nullptr));
    EXPECT_TRUE(still_open);
    const auto shown = driver.shown();
    // Three message boxes and the dialog itself make four. The dialog opened first but stands
    // last, since the entries follow the order in which windows were answered.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text,
              L"The name \"2019parcels\" is not valid in this geodatabase: it must start with a letter.");
    EXPECT_EQ(shown[0].style, unsigned(MB_ICONEXCLAMATION));
    EXPECT_EQ(shown[1].text, L"The folder \"" + path("city.gdb/missing") + L"\" does not exist.");
    EXPECT_EQ(shown[2].text, L"The folder \"" + path("nowhere") + L"\" does not exist.");
    EXPECT_EQ(shown[3].window, "GxDialog");
    EXPECT_EQ(shown[3].answer, IDCANCEL);
}

TEST_F(GxDialogWindow, OpensSeveralClassesOfAGeoPackage)
{
    const IGxDialogPtr dialog = catalog::new_gx_dialog();
    IGxObjectFilterCollectionPtr(dialog)->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterDatasets),
                                                    false);
    dialog->put_AllowMultiSelect(true);
    dialog->put_StartingLocation(path(""));
    dialog->put_Title(L"Select dataset you want to delete");
    dialog->put_ButtonCaption(L"Delete");

    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        // Double-clicking the GeoPackage opens it.
        w.double_click(gx_dialog_window::contents_id, 2);
        const std::vector<std::wstring> classes{L"visits", L"wells"};
        // Opening the GeoPackage starts another listing, and the contents can be compared only
        // once that one has ended.
        wait_for_listing(w);
        ASSERT_EQ(w.state(gx_dialog_window::contents_id).items, classes);
        // The cast is unchecked and relies on the contents control being an item view. Selecting
        // all takes both classes, which the multiple selection allowed above makes possible.
        static_cast<QAbstractItemView*>(w.control(gx_dialog_window::contents_id))->selectAll();
        w.save_png(velkor::test::screenshot_dir() / "platform_catalog_open_dialog.png");
        w.press(IDOK);
    });
    IEnumGxObjectPtr selection;
    ASSERT_TRUE(dialog->DoModalOpen(nullptr, &selection));
    std::vector<std::wstring> names;
    // Next returns null after the last object, which ends the loop.
    while (const IGxObjectPtr object = selection->Next())
        names.push_back(object->FullName());
    EXPECT_EQ(names, (std::vector<std::wstring>{path("survey.gpkg/visits"), path("survey.gpkg/wells")}));
}

TEST_F(GxDialogWindow, RefusesToOverwriteAGeodatabaseAndCreatesNothing)
{
    catalog::store_browse_location(path(""));
    struct refusal_case {
        catalog::gx_kind kind;
        std::wstring typed;
    };
    // Each typed name leads to a geodatabase that exists: city gains the extension .gdb, city.gdb
    // is not given a second one, and survey.GPKG is matched to survey.gpkg despite its case.
    const refusal_case cases[] = {
        {catalog::gx_kind::file_gdb, L"city"},
        {catalog::gx_kind::file_gdb, L"city.gdb"},
        {catalog::gx_kind::personal_gdb, L"survey.GPKG"},
    };
    for (const auto& c : cases) {
        // Counts the direct entries of the folder; the empty braces make the end iterator.
        // Directory iterators are used up by counting, so the check after the call builds a new
        // one.
        const auto before = std::distance(std::filesystem::directory_iterator(folder.path()), {});
        // A new driver for each case keeps shown() to the windows of that case.
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(gx_dialog_window::name_id, c.typed);
            w.press(IDOK);
        });
        // The refusal comes up after the dialog has been accepted but still inside the blocking
        // call below, so its answer is queued beforehand. That gives two windows in the order
        // dialog, message box.
        driver.answer_next_message_box(IDOK);
        EXPECT_EQ(catalog::create_geodatabase_interactively(c.kind, L"Name New File Geodatabase",
                                                            L"You can't overwrite existing geodatabase.", L"Velkor Pro",
                                                            nullptr),
                  L"");
        const auto shown = driver.shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(driver.last_message(), L"You can't overwrite existing geodatabase.");
        EXPECT_EQ(shown[1].caption, L"Velkor Pro");
        EXPECT_EQ(shown[1].style, 0x30u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), before);
    }
}

TEST_F(GxDialogWindow, CreatesANewGeodatabaseThatTheCatalogThenLists)
{
    catalog::store_browse_location(path("archive"));
    // A typed extension is normalised while the stem keeps its case, so Roads.GDB becomes
    // Roads.gdb; a name without one gets that of its kind, so field becomes field.gpkg.
    const struct {
        catalog::gx_kind kind;
        std::wstring typed;
        std::string created;
    } cases[] = {
        {catalog::gx_kind::file_gdb, L"Roads.GDB", "archive/Roads.gdb"},
        {catalog::gx_kind::personal_gdb, L"field", "archive/field.gpkg"},
    };
    for (const auto& c : cases) {
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(gx_dialog_window::name_id, c.typed);
            w.press(IDOK);
        });
        EXPECT_EQ(catalog::create_geodatabase_interactively(c.kind, L"Name New Geodatabase", L"refused", L"Velkor Pro",
                                                            nullptr),
                  path(c.created));
        // Reads the new geodatabase back from disk, so the test does not rest on the returned path
        // alone.
        const auto entry = catalog::describe_path(path(c.created));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->kind, c.kind);
    }
}

// Holds a listing until the test opens it; opened at the latest when it goes,
// so that no worker waits for ever.
class listing_gate {
public:
    // Opening twice is harmless: the flag is simply set again, so a test may open the gate itself
    // first.
    ~listing_gate() { open(); }
    void open()
    {
        {
            // The flag changes under the mutex so that a waiter between testing it and going to
            // sleep cannot miss the notification.
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wake-ups and a gate opened before the worker arrives. The
        // gate never closes again, so later passes return at once.
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// A folder that takes long to list: the dialog opens at once and answers
// while the folder lists on a worker, says so, and shows the listing when
// it comes.
TEST_F(GxDialogWindow, AFolderThatListsSlowlyLeavesTheDialogAnsweringAndSaysSo)
{
    namespace fs = std::filesystem;
    constexpr int shapefiles = 20;
    const fs::path many = fs::path(path("many"));
    fs::create_directories(many);
    // Copies roads.shp, roads.shx and roads.dbf to r0 through r19, 60 files in all. The dialog is
    // expected to show 20 items, one for each set of three.
    for (int i = 0; i < shapefiles; ++i)
        for (const char* extension : {".shp", ".shx", ".dbf"})
            fs::copy_file(fs::path(path("roads")) += extension,
                          many / std::string("r").append(std::to_string(i)).append(extension));
    listing_gate gate;
    const IGxDialogPtr dialog = catalog::new_gx_dialog(
        [&gate, many](const catalog::gx_entry& container, const catalog::listing_stop& stop, std::wstring& problem) {
            // Holds back this one folder; other containers go straight to the real listing.
            if (container.full_name == many.wstring())
                gate.pass();
            return catalog::list_children(container, stop, problem);
        });
    IGxObjectFilterCollectionPtr(dialog)->AddFilter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterShapefiles),
                                                    true);
    dialog->put_StartingLocation(many.wstring());
    dialog->put_Title(L"Add Data");

    // A cancelled dialog and one that never opened both return false, so this flag tells them
    // apart.
    bool opened = false;
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        const ui::control_state listing = w.state(gx_dialog_window::listing_state_id);
        EXPECT_TRUE(listing.visible) << "the dialog waited for the listing";
        EXPECT_EQ(listing.text, L"Listing ...");
        w.save_png(velkor::test::screenshot_dir() / "platform_catalog_dialog_listing.png");
        int ticks = 0;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(20);
        // The timer can tick only if this thread gets to its events. Ten ticks of 20 ms take about
        // 200 ms; the limit of 3000 passes, each sleeping 5 ms, makes a blocked window fail the
        // test after 15 seconds or more instead of hanging it.
        for (int i = 0; ticks < 10 && i < 3000; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        EXPECT_GE(ticks, 10) << "the window's thread was held while the folder listed";
        EXPECT_TRUE(w.state(gx_dialog_window::listing_state_id).visible) << "the listing ended before it could";
        // Must come before the wait, which would otherwise never end, as the worker is still held
        // at the gate.
        gate.open();
        wait_for_listing(w);
        EXPECT_FALSE(w.state(gx_dialog_window::listing_state_id).visible);
        const std::vector<std::wstring> items = w.state(gx_dialog_window::contents_id).items;
        EXPECT_EQ(items.size(), static_cast<std::size_t>(shapefiles));
        w.save_png(velkor::test::screenshot_dir() / "platform_catalog_dialog_listed.png");
        w.press(IDCANCEL);
    });
    EXPECT_FALSE(dialog->DoModalOpen(nullptr, nullptr));
    EXPECT_TRUE(opened) << "the dialog never opened";
}

TEST_F(GxDialogWindow, AScriptedCancelShowsNothing)
{
    const IGxDialogPtr dialog = catalog::new_gx_dialog();
    ui::dialog_driver driver;
    driver.answer_next_window(IDCANCEL);
    EXPECT_FALSE(dialog->DoModalSave(nullptr));
    // A cancelled dialog leaves no location behind, so callers get null here.
    EXPECT_FALSE(dialog->FinalLocation());
}

class GxDialogHeadless : public velkor::test::CatalogFixture {};

TEST_F(GxDialogHeadless, WithoutADisplayTheDialogSaysSoAndCancels)
{
    // The case depends on there being no application object in the process; one left by another
    // test would change what the dialog does.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const IGxDialogPtr dialog = catalog::new_gx_dialog();
    dialog->put_Title(L"Name New FeatureClass");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(dialog->DoModalSave(nullptr));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("needs a display"), std::string::npos);
}

TEST_F(GxDialogHeadless, CreatingAGeodatabaseRefusesBadNamesAndMissingFolders)
{
    struct bad_case {
        std::string folder;
        std::wstring name;
        std::wstring message_part;
    };
    // An empty folder stands for the fixture's own folder. The name city is refused because it
    // leads to the existing city.gdb.
    const bad_case cases[] = {
        {"", L"", L"is not a valid geodatabase name"},
        {"", L"bad\tname", L"is not a valid geodatabase name"},
        {"", L"a/b", L"is not a plain name"},
        {"nowhere", L"new", L"does not exist"},
        {"", L"city", L"already exists"},
    };
    for (const auto& c : cases) {
        try {
            // Errors arrive here as a _com_error, whereas the interactive creation returns an
            // empty path. Getting past this call means a bad name was accepted.
            catalog::create_geodatabase(catalog::gx_kind::file_gdb, path(c.folder), c.name);
            ADD_FAILURE() << "created " << std::string(c.name.begin(), c.name.end());
        } catch (const _com_error& error) {
            EXPECT_NE(error.Description().find(c.message_part), std::wstring::npos)
                << std::string(error.Description().begin(), error.Description().end());
        }
    }
    // The refused creation must not have made the missing parent folder on its way.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));
}

TEST_F(GxDialogHeadless, DeletesPickedObjectsFromDisk)
{
    // The order matters: permits is deleted from city.gdb before the geodatabase itself goes,
    // since afterwards its path would describe nothing.
    for (const char* relative :
         {"roads.shp", "owners.dbf", "city.gdb/permits", "survey.gpkg/wells", "elevation.tif", "city.gdb"}) {
        const auto entry = catalog::describe_path(path(relative));
        ASSERT_TRUE(entry) << relative;
        const IGxObjectEditPtr object(catalog::new_gx_object(*entry));
        ASSERT_TRUE(object->CanDelete());
        object->Delete();
        EXPECT_FALSE(catalog::describe_path(path(relative))) << relative;
    }
    // Deleting the .shp also takes its companion .dbf, while deleting wells leaves visits in the
    // same GeoPackage.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "roads.dbf"));
    EXPECT_TRUE(catalog::describe_path(path("survey.gpkg/visits")));
}

}  // namespace
