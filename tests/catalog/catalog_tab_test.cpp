// The catalog page: browsing into geodatabases, the previews, the context
// menu's commands, the Catalog and Preview windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QThread>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "catalog/catalog_tab.h"
#include "catalog/catalog_windows.h"
#include "core/resource_text.h"
#include "platform/carto/imap.h"
#include "platform/catalog/gx_commands.h"
#include "platform/catalog/gx_tree_widget.h"
#include "platform/catalog/gx_view.h"
#include "platform/catalog/preview_open.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/class_registry.h"
#include "platform/framework/command_bars.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/map_canvas.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/framework/editor.h"
#include "platform/framework/icommand.h"
#include "platform/ui/message_box_style.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "tests/catalog/catalog_data.h"
#include "tests/catalog/catalog_window_fixture.h"
#include "tests/support/left_wal.h"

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
    // Compares exact names from index 0 upwards and returns the first match, or null when no layer
    // of the focus map has the name; callers test the result before they use it.
    ILayerPtr layer_named(const std::wstring& name) const
    {
        IMapPtr map = window_->focus_map();
        for (long i = 0; i < map->LayerCount(); ++i)
            if (map->Layer(i)->Name() == name)
                return map->Layer(i);
        return nullptr;
    }
};

// The last entry of path is also the item that is right-clicked. The dataset is a file name below
// data_, and rows is expected twice: from GDAL's own count and from the table preview.
struct BrowseCase {
    std::vector<std::wstring> path;  // tree items chosen in turn
    const char* dataset;
    const char* layer;
    long long rows;
};

// What the page object offers its host besides the contents view: error
// information for its own interface only, and an outgoing interface that
// sinks connect to and that never fires.
TEST(CatalogTabObject, OffersErrorInformationAndAnOutgoingInterfaceWithoutEvents)
{
    IUnknownPtr tab = com::create_instance(L"VelkorPro.CatalogTab");
    ASSERT_TRUE(tab);
    EXPECT_TRUE(ICatalogTabPtr(tab));
    const ISupportErrorInfoPtr errors(tab);
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ICatalogTab), S_OK);
    // S_FALSE is the answer for an interface without error information. It is a success code, so
    // the call returns it instead of throwing.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ISet), S_FALSE);

    const IConnectionPointContainerPtr container(tab);
    ASSERT_TRUE(container);
    IConnectionPointPtr point = container->FindConnectionPoint(IID_ICatalogTabEvents);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->GetConnectionInterface(), IID_ICatalogTabEvents);
    EXPECT_EQ(container->EnumConnectionPoints().size(), 1u);
    class Sink final : public com::Object<ICatalogTabEvents> {};
    // Advise returns the cookie that Unadvise needs to find this connection again; the list of
    // connections goes from one entry back to none.
    const std::uint32_t cookie = point->Advise(com::make<Sink>().get());
    EXPECT_EQ(point->EnumConnections().size(), 1u);
    point->Unadvise(cookie);
    EXPECT_TRUE(point->EnumConnections().empty());
    // The failure is expected as an exception, so coming back normally is the wrong outcome and
    // ADD_FAILURE reports it.
    try {
        container->FindConnectionPoint(IID_ISet);
        ADD_FAILURE() << "a connection point for an interface the page does not fire";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), CONNECT_E_NOCONNECTION);
    }

    // The contents view is asked of the same object. ShowLines keeps the value it is given, while
    // ContextItem is expected to throw E_NOTIMPL.
    const IContentsViewPtr view(tab);
    ASSERT_TRUE(view);
    view->put_ShowLines(false);
    EXPECT_FALSE(view->ShowLines());
    try {
        view->ContextItem();
        ADD_FAILURE() << "ContextItem answered";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_NOTIMPL);
    }
}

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
        // Checks the data itself before the page is judged, so that a wrong count in the table
        // below points at the preview and not at the dataset.
        ASSERT_EQ(gdal_row_count(data_ / c.dataset, c.layer), c.rows);

        page.choose(ids::view_list, L"Geography");
        EXPECT_GT(drawn_pixels(geography_picture(page)), 0) << "the geography preview is blank";
        page.choose(ids::view_list, L"Table");
        // The rows are counted only after this wait; without it the table could still be filling.
        wait_for_previews();
        EXPECT_EQ(static_cast<long long>(page.state(catalog::table_control_id).items.size()), c.rows);

        ui::dialog_driver driver;
        // The answer is queued before the right click because the menu opens during that call.
        // pending() is 0 afterwards only if a menu came and used the answer up.
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(add_to_map_item); });
        page.right_click(tree, c.path.back());
        EXPECT_EQ(driver.pending(), 0u) << "the context menu did not open";
        ILayerPtr added = layer_named(QString::fromLatin1(c.layer).toStdWString());
        ASSERT_TRUE(added) << "not added to the map";
        EXPECT_TRUE(added->Valid());
    }
    // By now the map holds the layers of all three cases, and something of them must be drawn.
    EXPECT_GT(drawn_pixels(map_picture()), 0);
    page.choose(ids::view_list, L"Geography");
    settle();
    window_->save_picture(QString::fromStdString((screenshot_dir() / "catalog_tab.png").string()));
    page.save_png(screenshot_dir() / "catalog_tab_page.png");
}

// "Add to current map" adds a dataset's layer, or a table, once: never one
// per kind of data that could read it.
TEST_F(CatalogTab, AddToCurrentMapAddsEachDatasetOnce)
{
    struct Case {
        std::vector<std::wstring> path;
        std::wstring name;
        bool table;
    };
    const Case cases[] = {
        {{L"roads.shp"}, L"roads", false},
        {{L"city.gdb", L"parcels"}, L"parcels", false},
        {{L"city.gdb", L"utilities", L"pipes"}, L"pipes", false},
        {{L"survey.gpkg", L"wells"}, L"wells", false},
        {{L"city.gdb", L"permits"}, L"permits", true},
    };
    ui::window_probe page(catalog_page());
    const IMapPtr map = window_->focus_map();
    const IStandaloneTableCollectionPtr tables{map};
    ASSERT_TRUE(tables);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::wstring& item : c.path)
            page.choose(tree, item);
        // The map keeps what earlier cases added, so each case compares with the counts just
        // before its own command. For permits the layers must stay level while the tables rise by
        // one.
        const long layers_before = map->LayerCount();
        const long tables_before = tables->StandaloneTableCount();
        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(add_to_map_item); });
        page.right_click(tree, c.path.back());
        ASSERT_EQ(driver.pending(), 0u) << "the context menu did not open";
        EXPECT_EQ(map->LayerCount() - layers_before, c.table ? 0 : 1);
        EXPECT_EQ(tables->StandaloneTableCount() - tables_before, c.table ? 1 : 0);
        // Names are counted over layers and tables together: a dataset added once as a layer and
        // once as a table would give 2 here.
        long named = 0;
        for (long i = 0; i < map->LayerCount(); ++i)
            named += map->Layer(i)->Name() == c.name ? 1 : 0;
        for (long i = 0; i < tables->StandaloneTableCount(); ++i)
            named += tables->StandaloneTable(i)->Name() == c.name ? 1 : 0;
        EXPECT_EQ(named, 1);
    }
}

TEST_F(CatalogTab, DeleteRemovesOnlyTheChosenClassAfterYes)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"city.gdb");
    // Its classes come from the listing worker: right-clicked only once there.
    settle();
    // No comes before Yes because both run on the same data: after Yes there would be no parcels
    // left to refuse the deletion of.
    for (const int answer : {IDNO, IDYES}) {
        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(delete_item); });
        // Choosing Delete leads straight to the confirmation, so its answer must be waiting before
        // the right click as well.
        driver.answer_next_message_box(answer);
        page.right_click(tree, L"parcels");
        ASSERT_EQ(driver.messages().size(), 1u) << "no confirmation was asked";
        EXPECT_EQ(driver.last_message(),
                  L"Are you sure you want to delete this item?\n\n" + (data_ / "city.gdb" / "parcels").wstring())
            << "the confirmation does not name the item";
        if (answer == IDNO) {
            EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "parcels"), 4) << "No changed the data";
        }
    }
    // Here -1 means that the layer is gone, since the two counts after it show that the
    // geodatabase still opens. They also show that neither the class in the feature dataset nor
    // the table went with parcels.
    EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "parcels"), -1);
    EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "pipes"), 3);
    EXPECT_EQ(gdal_row_count(data_ / "city.gdb", "permits"), 3);
    // The probe throws std::logic_error for an item the tree does not have, so the exception is
    // the proof that parcels left the listing.
    EXPECT_THROW(page.choose(tree, L"parcels"), std::logic_error) << "the tree still lists it";
}

class CatalogTabOnAnotherWritersWal : public CatalogTab {
protected:
    void before_start() override
    {
        // The frames are left first and the files recorded second. The other way round, the record
        // would lack the very state that the test compares with.
        leave_wal_frames(data_ / "survey.gpkg");
        left_ = geopackage_files(data_ / "survey.gpkg");
    }
    std::map<std::string, std::string> left_;
};

// Another program's writer was killed with its last writes in the -wal of
// the GeoPackage: the catalog lists and previews it, and the file, its -wal
// and its -shm stay as they were, also once the window closed.
TEST_F(CatalogTabOnAnotherWritersWal, BrowsingAndPreviewingLeaveTheFilesAsTheyWere)
{
    const std::filesystem::path gpkg = data_ / "survey.gpkg";
    // Three entries stand for the GeoPackage, its -wal and its -shm. With fewer, the comparisons
    // below could hold without covering the write-ahead log.
    ASSERT_EQ(left_.size(), 3u);
    ui::window_probe page(catalog_page());
    page.choose(tree, L"survey.gpkg");
    page.choose(tree, L"wells");
    page.choose(ids::view_list, L"Geography");
    EXPECT_GT(drawn_pixels(geography_picture(page)), 0) << "the geography preview is blank";
    page.choose(ids::view_list, L"Table");
    wait_for_previews();
    // The five wells show that the class really was read, so unchanged files are not merely the
    // result of a preview that never opened them.
    EXPECT_EQ(page.state(catalog::table_control_id).items.size(), 5u);
    EXPECT_EQ(geopackage_files(gpkg), left_);
    // SQLite normally copies the log into the database and removes it when the last connection
    // closes, so the files are compared again after the window is gone. The page probe belongs to
    // that window and must not be used from here on.
    window_.reset();
    EXPECT_EQ(geopackage_files(gpkg), left_);
}

// The preview reads the class through a connection of its own; the delete
// through the map's connection is not kept waiting by it.
TEST_F(CatalogTab, DeletingAGeoPackageClassThatThePreviewShowsRemovesIt)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"survey.gpkg");
    page.choose(ids::view_list, L"Table");
    page.choose(tree, L"wells");
    settle();
    // The five rows prove that the preview has read the class before the delete starts; otherwise
    // the test would not cover a delete beside a preview.
    ASSERT_EQ(page.state(catalog::table_control_id).items.size(), 5u);
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(delete_item); });
    driver.answer_next_message_box(IDYES);
    page.right_click(tree, L"wells");
    // One message is the confirmation alone. A delete held up by the preview would have to report
    // it in a second one.
    EXPECT_EQ(driver.messages().size(), 1u) << "more than the confirmation was shown: " << driver.last_message();
    EXPECT_EQ(gdal_row_count(data_ / "survey.gpkg", "wells"), -1);
}

TEST_F(CatalogTab, DeletingAClassOfAGeoPackageAnotherProgramLocksSaysItIsLocked)
{
    const std::filesystem::path gpkg = data_ / "survey.gpkg";
    ui::window_probe page(catalog_page());
    page.choose(tree, L"survey.gpkg");
    // The classes must be listed before the lock is taken. Once the GeoPackage is locked, the tree
    // shows a note in their place and there would be no wells item to right-click.
    settle();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(gpkg.c_str(), &holder), SQLITE_OK);
    // An exclusive transaction on a second connection plays the other program. It stays open, and
    // the file locked, until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(delete_item); });
    driver.answer_next_message_box(IDYES);
    page.right_click(tree, L"wells");
    // The first message is the confirmation, answered with Yes, and the second is the failure,
    // which last_message() returns.
    ASSERT_EQ(driver.messages().size(), 2u) << "the failure was not told";
    EXPECT_NE(driver.last_message().find(L"is locked by another program"), std::wstring::npos)
        << QString::fromStdWString(driver.last_message()).toStdString();
    // The lock is given up before the rows are counted, because GDAL has to read the same file.
    // All five wells must still be there.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(gdal_row_count(gpkg, "wells"), 5);
}

// Another program holds the GeoPackage in a transaction: the tree says so
// under it rather than showing it empty, and so does the path box for a
// class typed in it.
TEST_F(CatalogTab, AGeoPackageAnotherProgramLocksIsSaidToBeLockedWhenBrowsedOrTyped)
{
    const std::filesystem::path gpkg = data_ / "survey.gpkg";
    const std::wstring locked = L"The GeoPackage '" + gpkg.wstring() +
        L"' is locked by another program, which holds it in a transaction of its own; try again when that program "
        L"has finished with it.";
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(gpkg.c_str(), &holder), SQLITE_OK);
    // The lock is taken before the page first browses the file, so the tree cannot show classes it
    // had listed earlier.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ui::window_probe page(catalog_page());
    page.choose(tree, L"survey.gpkg");
    settle();
    auto* widget = dynamic_cast<QTreeWidget*>(page.control(tree));
    ASSERT_TRUE(widget);
    // The GeoPackage is not a top-level item, so the search goes through the whole tree; exactly
    // one match makes front() the right one.
    const QList<QTreeWidgetItem*> found =
        widget->findItems(QStringLiteral("survey.gpkg"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    std::vector<std::wstring> under;
    for (int i = 0; i < found.front()->childCount(); ++i)
        under.push_back(found.front()->child(i)->text(0).toStdWString());
    // The whole list is compared: the note in parentheses must be the only child, with no class
    // beside it.
    EXPECT_EQ(under, std::vector<std::wstring>{L"(" + locked + L")"});
    // The note is wider than the panel: it wraps within the panel, its key
    // words in sight, and its whole text is shown on hover and in the status bar.
    QTreeWidgetItem* note = found.front()->child(0);
    // Wrapping can be seen only if the text is wider than the panel, so this is asserted before
    // the checks on the note's height.
    ASSERT_GT(widget->fontMetrics().horizontalAdvance(note->text(0)), widget->viewport()->width())
        << "the note fits: the test shows nothing";
    EXPECT_FALSE(page.state(tree).cut) << "the note runs beyond the panel's edge";
    const int line = widget->fontMetrics().height();
    // The least number of lines is the text width divided by the panel width, rounded down, plus
    // one. A text of 1000 pixels in a panel of 300 gives 1000 / 300 + 1 = 4, so the row must be at
    // least four line heights tall.
    EXPECT_GE(widget->visualItemRect(note).height(),
              line * (widget->fontMetrics().horizontalAdvance(note->text(0)) / widget->viewport()->width() + 1))
        << "the note is not wrapped whole";
    EXPECT_LT(widget->visualItemRect(found.front()).height(), 2 * line) << "names are not wrapped";
    // Only the start of the sentence, up to the first quote mark, and its end are looked for in
    // the tooltip, so the check does not depend on how the path between them is laid out. The
    // status tip must hold the whole text unchanged.
    EXPECT_NE(note->toolTip(0).toStdWString().find(locked.substr(0, locked.find(L"'"))), std::wstring::npos);
    EXPECT_NE(note->toolTip(0).toStdWString().find(L"has finished with it."), std::wstring::npos);
    EXPECT_EQ(note->statusTip(0).toStdWString(), L"(" + locked + L")");
    page.save_png(screenshot_dir() / "catalog_locked_geopackage.png");

    ui::dialog_driver driver;
    auto* box = qobject_cast<QLineEdit*>(page.control(catalog::path_control_id));
    ASSERT_TRUE(box);
    page.type(catalog::path_control_id, (gpkg / "wells").wstring());
    QTest::keyClick(box, Qt::Key_Return);
    // The lock is still held while Enter is handled and is released straight after, before the
    // assertion that could leave the test early.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_EQ(driver.messages().size(), 1u) << "the path box said nothing";
    EXPECT_EQ(driver.last_message(), locked);
}

// F1 with the focus anywhere on the catalog page (its tree, its path box,
// the preview's type list or table) opens the map window's page, as it
// does elsewhere in the map window.
TEST_F(CatalogTab, FOneOnTheCatalogPageOpensTheMapWindowsPage)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"survey.gpkg");
    page.choose(ids::view_list, L"Table");
    // With wells chosen in the Table view, the table has content when its turn for the focus
    // comes.
    page.choose(tree, L"wells");
    settle();
    // The cast gives the list a single element type, which the loop over a braced list needs.
    for (int id : {tree, catalog::path_control_id, static_cast<int>(ids::view_list), catalog::table_control_id}) {
        SCOPED_TRACE(id);
        QWidget* focused = page.control(id);
        ASSERT_TRUE(focused);
        focused->setFocus();
        // A new driver for each control makes shown() list only what this one key press opened, so
        // one entry means one help page.
        ui::dialog_driver driver;
        QTest::keyClick(focused, Qt::Key_F1);
        const auto shown = driver.shown();
        ASSERT_EQ(shown.size(), 1u) << "F1 did nothing";
        EXPECT_EQ(shown[0].window, "help");
        EXPECT_EQ(std::filesystem::path(shown[0].text).filename(), "map_window.html");
    }
}

// A folder that refreshes itself (a file written into it) keeps its
// highlighted item, and the item's menu is the item's, not greyed.
TEST_F(CatalogTab, TheItemMenuAfterItsFolderRefreshedIsTheItems)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"roads.shp");
    settle();
    // The three files are copied under a new base name, as another program would write them,
    // without telling the page.
    for (const char* extension : {".shp", ".shx", ".dbf"})
        std::filesystem::copy_file(data_ / (std::string("roads") + extension),
                                   data_ / (std::string("lanes") + extension));
    auto* widget = dynamic_cast<QTreeWidget*>(page.control(tree));
    ASSERT_TRUE(widget);
    const auto listed = [&] {
        return !widget->findItems(QStringLiteral("lanes.shp"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    };
    // Not refreshed, the folder never lists the copy and the test runs into its limit.
    while (!listed()) {
        // The refresh is handled on this same thread, so events have to be processed between the
        // looks at the tree; sleeping alone would never let it happen.
        QThread::msleep(10);
        QApplication::processEvents();
    }
    settle();
    ASSERT_TRUE(widget->currentItem());
    // The listing was rebuilt around the current item. If the highlight had moved to lanes.shp,
    // the menu checked below would belong to the wrong item.
    ASSERT_EQ(widget->currentItem()->text(0), QStringLiteral("roads.shp"));

    ui::dialog_driver driver;
    bool shown = false;
    driver.on_next_window([&](ui::window_probe& menu) {
        // The flag shows that the handler ran at all; without it the checks inside could be
        // skipped unnoticed.
        shown = true;
        std::set<int> enabled;
        // The menu is read through its actions: each enabled one gives its command number from the
        // ctrlId property, and the three item commands must be among them.
        for (QAction* action : menu.widget().findChildren<QAction*>())
            if (action->isEnabled())
                enabled.insert(action->property("ctrlId").toInt());
        for (int item : {add_to_map_item, delete_item, rename_item})
            EXPECT_TRUE(enabled.count(item)) << item << " is greyed";
        menu.save_png(screenshot_dir() / "catalog_item_menu_after_refresh.png");
        // Choosing a command ends the menu and also shows which item it acts on: the layer added
        // must be roads and not lanes.
        menu.choose_menu_item(add_to_map_item);
    });
    // The item is already the current one: the menu is asked for as is.
    const QRect row = widget->visualItemRect(widget->currentItem());
    // The event carries the row's centre twice, in viewport coordinates and in screen coordinates,
    // and goes to the viewport, whose coordinates visualItemRect uses.
    QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(), widget->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(widget->viewport(), &event);
    ASSERT_TRUE(shown) << "no menu";
    EXPECT_TRUE(layer_named(L"roads")) << "Add to current map added something else";
}

// The in-place editor of a rename, once the menu's Rename opened it.
QLineEdit* rename_editor(ui::window_probe& page)
{
    // An editor closed earlier waits, hidden, for its deletion: the open one
    // is the one shown.
    for (int i = 0; i < 200; ++i) {
        // Each round handles events, looks for the editor and waits 10 ms, so 200 rounds give it
        // about two seconds to appear. After that the result is null, which callers have to check.
        QApplication::processEvents();
        for (auto* editor : page.widget().findChildren<QLineEdit*>())
            if (editor->property("ctrlId").toInt() == catalog::rename_editor_id && editor->isVisible())
                return editor;
        QTest::qWait(10);
    }
    return nullptr;
}

// False also when the control is not a GxTreeWidget, so a loop that waits for the listing to end
// cannot hang on it.
bool tree_listing(ui::window_probe& page)
{
    auto* shown = dynamic_cast<catalog::GxTreeWidget*>(page.control(catalog::tree_control_id));
    return shown && shown->listing();
}

// `boxes` answers the message boxes that follow, with the driver that asks.
std::vector<std::wstring> rename_in_place(ui::window_probe& page, const std::wstring& item,
                                          const std::function<void(QLineEdit&)>& act, std::size_t boxes = 0)
{
    std::vector<std::wstring> messages;
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(rename_item); });
    // The answers are queued before the editor opens, because the message boxes come up while act
    // is still typing or just after it.
    for (std::size_t i = 0; i < boxes; ++i)
        driver.answer_next_message_box(IDOK);
    page.right_click(tree, item);
    // The menu has used its own answer, so only those for the message boxes may be left. With
    // boxes at 1, pending() must be 1 here; 2 would mean that no menu opened.
    EXPECT_EQ(driver.pending(), boxes) << "the context menu did not open";
    QLineEdit* editor = rename_editor(page);
    // The folder's watch may list it again after the last change, which
    // closes an open editor with its item: open the rename once more then.
    for (int again = 0; !editor && again < 3; ++again) {
        // Asking again in the middle of a listing could lose the new editor in the same way, so
        // the listing is waited out first.
        while (tree_listing(page))
            QTest::qWait(20);
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(rename_item); });
        page.right_click(tree, item);
        editor = rename_editor(page);
    }
    EXPECT_TRUE(editor) << "no editor opened on " << QString::fromStdWString(item).toStdString();
    // gtest's ASSERT macros work only in functions that return void, so the missing editor is
    // recorded above and the function leaves by hand with an empty list.
    if (!editor)
        return messages;
    act(*editor);
    // What act set off may still be waiting in the event queue. A few rounds let it run while this
    // driver is there to answer and record it.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return driver.messages();
}

// For a shapefile the tree item carries the extension and the editor does not: roads.shp is shown
// as roads. The two names after the rename are what GDAL must find below data_, with the same
// number of rows as before.
struct RenameCase {
    std::vector<std::wstring> path;
    std::wstring shown;  // what the editor holds, all selected
    std::wstring new_name;
    const char* dataset_after;
    const char* layer_after;
    long long rows;
};

TEST_F(CatalogTab, RenameEditsTheNameInPlaceAndRenamesEveryFileAfterEnter)
{
    const RenameCase cases[] = {
        {{L"survey.gpkg", L"wells"}, L"wells", L"boreholes", "survey.gpkg", "boreholes", 5},
        {{L"roads.shp"}, L"roads", L"streets", "streets.shp", "streets", 2},
    };
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // page opens. It gives the shapefile a .prj with known content, which has to move with the
    // other three files.
    std::ofstream(data_ / "roads.prj") << "LOCAL_CS[\"x\"]";
    ui::window_probe page(catalog_page());
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.layer_after);
        for (const std::wstring& item : c.path)
            page.choose(tree, item);
        rename_in_place(page, c.path.back(), [&](QLineEdit& editor) {
            EXPECT_EQ(editor.text().toStdWString(), c.shown);
            EXPECT_EQ(editor.selectedText().toStdWString(), c.shown);
            // The cast to std::string makes this compare text; two const char pointers would be
            // compared by address.
            if (c.layer_after == std::string("streets"))
                page.save_png(screenshot_dir() / "catalog_rename_editor.png");
            // The whole name is selected, so the first key replaces it. Without the selection the
            // typed text would be added to the old name.
            QTest::keyClicks(&editor, QString::fromStdWString(c.new_name));
            QTest::keyClick(&editor, Qt::Key_Return);
        });
        settle();
        EXPECT_EQ(gdal_row_count(data_ / c.dataset_after, c.layer_after), c.rows);
    }
    for (const char* gone : {"roads.shp", "roads.shx", "roads.dbf", "roads.prj"})
        EXPECT_FALSE(std::filesystem::exists(data_ / gone)) << gone;
    for (const char* made : {"streets.shp", "streets.shx", "streets.dbf", "streets.prj"})
        EXPECT_TRUE(std::filesystem::exists(data_ / made)) << made;
    // For the class the container keeps its file name and only the layer changes, so wells must be
    // missing from the same GeoPackage that now has boreholes.
    EXPECT_EQ(gdal_row_count(data_ / "survey.gpkg", "wells"), -1);
    EXPECT_NO_THROW(page.choose(tree, L"streets.shp")) << "the tree does not show the new name";
}

TEST_F(CatalogTab, RenameChangesNothingOnEscOrForANameADatasetCannotHave)
{
    // The set of file names in the folder is the measure: a rename that went through, even for one
    // file of the shapefile, would change it.
    const auto files = [this] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data_))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> before = files();
    ui::window_probe page(catalog_page());
    rename_in_place(page, L"roads.shp", [](QLineEdit& editor) {
        // A valid name is typed before Esc, so unchanged files can only come from the cancelling
        // and not from a refused name.
        QTest::keyClicks(&editor, QStringLiteral("cnty_renamed"));
        QTest::keyClick(&editor, Qt::Key_Escape);
    });
    EXPECT_EQ(files(), before) << "Esc renamed";
    // The first two names mean folders, the third starts with a dot and the last holds a path
    // separator. Each must bring exactly one message and leave the folder as it was.
    for (const wchar_t* refused : {L".", L"..", L".hidden", L"a/b"}) {
        SCOPED_TRACE(QString::fromWCharArray(refused).toStdString());
        const auto messages = rename_in_place(
            page, L"roads.shp",
            [refused](QLineEdit& editor) {
                QTest::keyClicks(&editor, QString::fromWCharArray(refused));
                QTest::keyClick(&editor, Qt::Key_Return);
            },
            1);
        EXPECT_EQ(messages.size(), 1u) << "the refusal was not told";
        EXPECT_EQ(files(), before);
    }
}

// A shapefile the Editor edits is neither renamed nor deleted from the
// catalog meanwhile: the files would part from the session's copy of them.
// The session's edits are then discarded, or saved, as usual.
TEST_F(CatalogTab, RenameAndDeleteOfAShapefileBeingEditedAreRefused)
{
    ui::window_probe page(catalog_page());
    {
        // The driver lives in a block of its own, so its queued answers and recorded messages
        // belong to this step alone.
        ui::dialog_driver driver;
        driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(add_to_map_item); });
        page.right_click(tree, L"roads.shp");
        ASSERT_EQ(driver.pending(), 0u) << "the context menu did not open";
    }
    const ILayerPtr roads = layer_named(L"roads");
    ASSERT_TRUE(roads);
    // The table comes from the map layer's own feature class, so the row is deleted through the
    // data that the edit session works on.
    const ITablePtr table{IFeatureLayerPtr(roads)->FeatureClass()};
    // The session is named by its workspace, which for a shapefile is the folder that holds it.
    const std::wstring refusal = L"is being edited in the edit session on '" + data_.wstring() + L"'";
    // Discarding comes first and leaves both roads in the file, so the second round starts from
    // the same two rows and ends with one once its deletion is saved.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "saved" : "discarded");
        ASSERT_TRUE(window_->start_editing(roads.get()));
        // The deletion sits between StartOperation and StopOperation, so the session holds one
        // finished edit when the catalog commands are tried.
        window_->editor().StartOperation();
        table->GetRow(0)->Delete();
        window_->editor().StopOperation(L"Delete");

        const auto renamed = rename_in_place(
            page, L"roads.shp",
            [](QLineEdit& editor) {
                QTest::keyClicks(&editor, QStringLiteral("streets"));
                QTest::keyClick(&editor, Qt::Key_Return);
            },
            1);
        ASSERT_EQ(renamed.size(), 1u) << "the refusal was not told";
        EXPECT_NE(renamed[0].find(L"Cannot rename 'roads.shp': it " + refusal), std::wstring::npos)
            << QString::fromStdWString(renamed[0]).toStdString();
        {
            ui::dialog_driver driver;
            driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(delete_item); });
            // Delete asks its usual question first, and the refusal follows only after Yes. That
            // makes two answers, and the refusal is the last message.
            driver.answer_next_message_box(IDYES);
            driver.answer_next_message_box(IDOK);
            page.right_click(tree, L"roads.shp");
            ASSERT_EQ(driver.messages().size(), 2u) << "the refusal was not told";
            EXPECT_NE(driver.last_message().find(L"Cannot delete 'roads.shp': it " + refusal), std::wstring::npos)
                << QString::fromStdWString(driver.last_message()).toStdString();
        }
        // GDAL still counts two rows although the session has deleted one: the edit is not in the
        // files yet, and the refused commands have not touched them.
        EXPECT_EQ(gdal_row_count(data_ / "roads.shp", "roads"), 2);
        {
            ui::dialog_driver driver;
            // Stopping asks whether to save. No drops the deletion and Yes writes it, hence 2 rows
            // or 1 below.
            driver.answer_next_message_box(answer);
            EXPECT_TRUE(window_->stop_editing());
        }
        EXPECT_EQ(gdal_row_count(data_ / "roads.shp", "roads"), answer == IDYES ? 1 : 2);
        EXPECT_FALSE(std::filesystem::exists(data_ / "streets.shp"));
    }
}

// A dataset renamed or deleted in the catalog while a layer of the map
// shows it: the layer is marked with "!" in the table of contents as one
// whose data is missing, not left drawing nothing without a word.
TEST_F(CatalogTab, ALayerWhoseDataTheCatalogRenamedOrDeletedIsMarkedMissing)
{
    struct Case {
        std::vector<std::wstring> path;
        std::wstring layer;
        bool rename;
    };
    const Case cases[] = {
        {{L"survey.gpkg", L"wells"}, L"wells", false},
        {{L"roads.shp"}, L"roads", true},
    };
    ui::window_probe page(catalog_page());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.layer).toStdString());
        for (const std::wstring& item : c.path)
            page.choose(tree, item);
        {
            ui::dialog_driver driver;
            driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(add_to_map_item); });
            page.right_click(tree, c.path.back());
            ASSERT_EQ(driver.pending(), 0u) << "the context menu did not open";
        }
        // The layer is held from before the change, so the same object can be asked again
        // afterwards whether its data is still there.
        const ILayerPtr layer = layer_named(c.layer);
        ASSERT_TRUE(layer && layer->Valid());
        if (c.rename) {
            rename_in_place(page, c.path.back(), [](QLineEdit& editor) {
                QTest::keyClicks(&editor, QStringLiteral("streets"));
                QTest::keyClick(&editor, Qt::Key_Return);
            });
        } else {
            ui::dialog_driver driver;
            driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(delete_item); });
            driver.answer_next_message_box(IDYES);
            page.right_click(tree, c.path.back());
        }
        settle();
        EXPECT_FALSE(layer->Valid()) << "the layer still counts its data as there";
        bool marked = false;
        // The mark is part of the item's text, two spaces and an exclamation mark after the name,
        // as in "wells  !". The iterator visits nested items too, so the layer's depth in the
        // contents does not matter.
        for (QTreeWidgetItemIterator it(window_->contents()); *it; ++it)
            marked = marked || (*it)->text(0) == QString::fromStdWString(c.layer) + QStringLiteral("  !");
        EXPECT_TRUE(marked) << "the table of contents shows no \"!\"";
    }
}

TEST_F(CatalogTab, WindowCommandsShowAndHideTheCatalogAndPreviewWindows)
{
    // Both commands must pass the same cycle: unchecked at first, checked after one click and
    // unchecked after the next. The loop therefore leaves both windows hidden.
    for (const CLSID& clsid : {CLSID_CatalogWindowCommand, CLSID_PreviewWindowCommand}) {
        ICommandPtr command{com::create_instance(clsid)};
        ASSERT_TRUE(command);
        // OnCreate hands the command its application and has to come before the other calls, as
        // Checked and OnClick act on that application's windows.
        command->OnCreate(IUnknownPtr(static_cast<IApplication*>(&window_->application())).get());
        EXPECT_EQ(command->Category(), L"Catalog Tab");
        EXPECT_FALSE(command->Checked());
        command->OnClick();
        EXPECT_TRUE(command->Checked());
        command->OnClick();
        EXPECT_FALSE(command->Checked());
    }
    QDockWidget* preview =
        window_->find_dockable_window(QString::fromStdWString(com::to_wstring(CLSID_PreviewDockableWindow)));
    ASSERT_TRUE(preview);
    // The loop has hidden this window again, so it is shown directly before something is chosen on
    // the catalog page. The choice there must also appear in this separate window.
    preview->show();
    ui::window_probe page(catalog_page());
    page.choose(tree, L"city.gdb");
    page.choose(tree, L"parcels");
    settle();
    ui::window_probe window(*preview);
    EXPECT_GT(drawn_pixels(geography_picture(window)), 0);
    window.save_png(screenshot_dir() / "catalog_preview_window.png");

    // The map window's Identify Pro works in this preview too.
    auto* canvas = dynamic_cast<framework::MapCanvas*>(window.control(catalog::geography_control_id));
    ASSERT_TRUE(canvas);
    // The tool is made active first, so that the click on the canvas identifies. The point 20, 20
    // lies inside the first parcel, which spans 0 to 40 both ways, and the only result may be
    // parcels:1.
    window_->command_bars().find(L"Identify")->trigger();
    QWidget* results = identify_results_window();
    ASSERT_TRUE(results) << "the Identify window did not open";
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, pixel_at(*canvas, 20, 20));
    EXPECT_EQ(identified_layers(*results), (std::vector<std::wstring>{L"parcels:1"}));
}

// Goes from the layer to its feature class and from there to the dataset's workspace. A null
// layer, or one without features, gives null instead of a call through an empty pointer.
IWorkspacePtr workspace_of(const ILayerPtr& layer)
{
    IFeatureLayerPtr features{layer};
    IDatasetPtr dataset{features ? features->FeatureClass() : nullptr};
    return dataset ? dataset->Workspace() : nullptr;
}

// The map has the geodatabase open and writes to it on the window's thread:
// the preview reads it there, through the same workspace, never beside it
// while it is being written.
TEST_F(CatalogTab, ThePreviewReadsAGeodatabaseTheMapHasOpenThroughTheMapsWorkspace)
{
    ui::window_probe page(catalog_page());
    page.choose(tree, L"city.gdb");
    settle();
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(add_to_map_item); });
    page.right_click(tree, L"parcels");
    ASSERT_EQ(driver.pending(), 0u) << "the context menu did not open";
    const IWorkspacePtr drawn = workspace_of(layer_named(L"parcels"));
    ASSERT_TRUE(drawn);
    // The map has drawn the class before the preview starts, so the geodatabase is really in use
    // on the map's side.
    EXPECT_GT(drawn_pixels(map_picture()), 0);

    page.choose(ids::view_list, L"Geography");
    // The right click was on parcels, so permits is chosen in between to make parcels a new choice
    // that the preview has to open.
    page.choose(tree, L"permits");
    page.choose(tree, L"parcels");
    EXPECT_GT(drawn_pixels(geography_picture(page)), 0);
    auto* canvas = dynamic_cast<framework::MapCanvas*>(page.control(catalog::geography_control_id));
    // The preview canvas must have a map of its own with exactly one layer, which makes Layer(0)
    // the previewed class.
    ASSERT_TRUE(canvas && canvas->map() && canvas->map()->LayerCount() == 1);
    const IWorkspacePtr previewed = workspace_of(canvas->map()->Layer(0));
    ASSERT_TRUE(previewed);
    // Equal paths would also hold for a second connection to the same geodatabase. The comparison
    // of the two pointers after it is what shows that they share one workspace.
    EXPECT_EQ(previewed->PathName(), drawn->PathName());
    EXPECT_TRUE(previewed == drawn) << "the preview read the geodatabase beside the map's workspace";
    // The map must still draw after the preview has read through the shared workspace.
    EXPECT_GT(drawn_pixels(map_picture()), 0);
}

// Another run holding a file geodatabase, as its lock file shows.
class HeldGeodatabase {
public:
    // A file geodatabase is a folder, and the descriptor is opened on the folder itself; read-only
    // is enough for flock.
    explicit HeldGeodatabase(const std::filesystem::path& gdb) : descriptor_(::open(gdb.c_str(), O_RDONLY | O_CLOEXEC))
    {
        // LOCK_NB makes a lock that is already taken show as held() being false instead of
        // stopping the test. A flock lock belongs to the opened descriptor, so it also keeps out
        // other opens within this process.
        held_ = descriptor_ >= 0 && ::flock(descriptor_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldGeodatabase() { release(); }
    // A copy would close the same descriptor a second time, so copying is ruled out.
    HeldGeodatabase(const HeldGeodatabase&) = delete;
    HeldGeodatabase& operator=(const HeldGeodatabase&) = delete;
    bool held() const { return held_; }
    // Closing the only descriptor gives up the lock. The descriptor is then set to -1, so the
    // destructor does nothing more after an early release.
    void release()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
        held_ = false;
    }

private:
    int descriptor_;
    bool held_ = false;
};

// The parameter is the name of the preview view, so the same wait is tested for each way of
// showing the item.
class CatalogPreviewOpen : public CatalogTab, public ::testing::WithParamInterface<const wchar_t*> {};

// The open waits on the other run's lock: the window keeps answering, the
// preview says the item did not open in time, and shows it once it opens.
TEST_P(CatalogPreviewOpen, AnItemThatDoesNotOpenInTimeIsSaidSoWhileTheWindowAnswers)
{
    using namespace std::chrono_literals;
    const std::wstring view = GetParam();
    ui::window_probe page(catalog_page());
    // The geodatabase is opened in the tree and the view chosen before the lock is taken, so only
    // the opening of parcels has to wait for it.
    page.choose(tree, L"city.gdb");
    page.choose(ids::view_list, view);
    HeldGeodatabase other_run(data_ / "city.gdb");
    ASSERT_TRUE(other_run.held());

    int ticks = 0;
    QTimer clock;
    // The timer fires on the window's own thread. It can count only while that thread handles
    // events, so more than 10 ticks of 20 ms mean that it kept running during the wait.
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(20);
    page.choose(tree, L"parcels");
    // One deadline serves both waits, for the message and later for the content: the preview's own
    // limit plus 20 seconds, counted from the choice. With the limit of 5 seconds that makes 25 in
    // all.
    const auto give_up = std::chrono::steady_clock::now() + catalog::PreviewOpen::time_limit + 20s;
    while (!page.state(catalog::preview_message_id).visible && std::chrono::steady_clock::now() < give_up)
        QTest::qWait(20);
    const ui::control_state message = page.state(catalog::preview_message_id);
    ASSERT_TRUE(message.visible) << "the preview never said that the item did not open";
    EXPECT_EQ(message.text, L"'parcels' could not be opened in time (5 s).");
    // The same line is checked twice: above against the literal words, here against the string
    // table filled with the item's name and the seconds.
    EXPECT_EQ(message.text, velkor::format_string(res::str::preview_not_opened_in_time, {L"parcels", L"5"}))
        << "the line is not the string table's";
    EXPECT_GT(ticks, 10) << "the window's thread was held while the item opened";
    page.save_png(screenshot_dir() /
                  ("catalog_preview_not_in_time_" + QString::fromStdWString(view).toStdString() + ".png"));

    other_run.release();
    // Each view has its own sign of success: drawn pixels in Geography, the line with 4 rows in
    // Description, and 4 items in Table.
    const auto shown = [&] {
        if (view == L"Geography")
            return drawn_pixels(geography_picture(page)) > 0;
        if (view == L"Description")
            return page.state(catalog::description_control_id).text.find(L"Rows: 4\n") != std::wstring::npos;
        return page.state(catalog::table_control_id).items.size() == 4u;
    };
    // Nothing is chosen again after the release; the preview has to show the item by itself before
    // the deadline, and the message must then be hidden.
    while (!shown() && std::chrono::steady_clock::now() < give_up)
        QTest::qWait(20);
    EXPECT_TRUE(shown()) << "the preview stayed empty once the item opened";
    EXPECT_FALSE(page.state(catalog::preview_message_id).visible);
}

// The last argument turns the parameter into the test's name suffix, such as Geography. gtest
// accepts only unique names of letters, digits and underscores there, so a new view name has to
// keep to that.
INSTANTIATE_TEST_SUITE_P(Views, CatalogPreviewOpen, ::testing::Values(L"Geography", L"Table", L"Description"),
                         [](const auto& info) { return QString::fromWCharArray(info.param).toStdString(); });

}  // namespace
}  // namespace velkor::test
