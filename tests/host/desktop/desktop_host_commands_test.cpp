// The extension's commands in the desktop window as the host starts it: the
// layer chosen in the table of contents enables the layer commands, a run
// keeps the window to itself until it ends, its result is listed at once,
// and the host's version opens the file geodatabase commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <filesystem>
#include <memory>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "commands/wizard_command_runs.h"
#include "config/config.h"
#include "config/table_statistics_config.h"
#include "core/progress_tracker_headless.h"
#include "core/temp_folder.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/desktop_ids.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/progress_window.h"
#include "platform/win/registry_key.h"
#include "platform/catalog/gx_dialog_window.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/platform/framework/contents_clicks.h"
#include "tests/platform/framework/desktop_data.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

using catalog::gx_dialog_window;

// Runs the extension's commands in a shown desktop window and checks what they do to the window,
// the map and the data. Tests that go through dialogs queue their answers on a dialog_driver
// before the command starts, and a timer helper acts on the window while a command's progress
// window is up. Results are then read from the map, the table windows, the driver's messages and,
// through GDAL, the GeoPackage. The last test leaves the shared fixture aside: it sets a version
// in the registry first and starts a new window for each value.
const wchar_t* const host_key = L"Software\\VelkorMap\\Desktop\\8.0";

// The attribute table windows (dock widgets without a meta-object of their own).
std::vector<framework::AttributeWindow*> table_windows(QWidget& window)
{
    std::vector<framework::AttributeWindow*> found;
    // The search can name only the dock widget class, since Qt finds children by meta-object; the
    // cast then picks out the table windows.
    for (auto* dock : window.findChildren<QDockWidget*>())
        if (auto* table = dynamic_cast<framework::AttributeWindow*>(dock))
            found.push_back(table);
    return found;
}

// Gives -1 when the file does not open or has no layer of that name, and 0 for a layer without
// rows. The caller can so tell an output that was never left behind from an empty one. The dataset
// is closed again on return.
long long row_count(const fs::path& gpkg, const char* name)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(gpkg.c_str(), GDAL_OF_VECTOR));
    OGRLayer* layer = dataset ? dataset->GetLayerByName(name) : nullptr;
    return layer ? layer->GetFeatureCount() : -1;
}

// Runs `act` once while a run's progress window is up.
class DuringTheRun {
public:
    // Starts watching at once, so make it just before the command is triggered. The timer fires
    // only while events are processed, so the command has to process them during its run for act
    // to be called.
    explicit DuringTheRun(std::function<void()> act) : act_(std::move(act))
    {
        // An interval of 0 fires each time the event loop has nothing else waiting, so the
        // progress window is noticed soon after it shows.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (done_)
                return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && dynamic_cast<ui::progress_window*>(top)) {
                    // Marked and stopped before act is called: act may open a message box, which
                    // processes events, and the timer would then start act a second time inside
                    // the first.
                    done_ = true;
                    timer_.stop();
                    act_();
                    return;
                }
            }
        });
        timer_.start();
    }
    // Check this after the command. When it is false, act never ran, and whatever act was to
    // record still has its starting value.
    bool done() const { return done_; }

private:
    std::function<void()> act_;
    QTimer timer_;
    bool done_ = false;
};

// Starts each test with the lots and roads layers in a shown window. A run that adds its result to
// the map therefore ends with three layers.
class DesktopHost : public DesktopFixture {
protected:
    void SetUp() override
    {
        data_ = framework::test::make_desktop_data(dir_.path());
        start_shown({com::path_text(data_.lots), com::path_text(data_.roads)});
    }

    void TearDown() override { close_shown(); }

    QAction* command(const wchar_t* name) { return window_->command_bars().find(name); }

    // Takes the action from the conversions submenu, where a user would click it, and not from the
    // command bars. Null when the submenu or the entry is not there, so callers check it before
    // they trigger it.
    QAction* multipart() const
    {
        QMenu* conversions = sub_menu(main_menu(), QStringLiteral("FeatureConvMenu"));
        for (QAction* action : conversions ? conversions->actions() : QList<QAction*>())
            if (action->objectName() == QStringLiteral("Multipart2Singlepart"))
                return action;
        return nullptr;
    }

    // Multipart to Singlepart of the lots into the GeoPackage, its result
    // added to the map.
    void fill_multipart(ui::dialog_driver& driver, const std::wstring& output)
    {
        // Queues the tool's dialog first and the file chooser second, in the order they open.
        // Pressing select_file brings up the chooser, whose step has to finish before the OK after
        // it can start the run with an output set.
        driver.on_next_window([](ui::window_probe& w) {
            w.choose(res::simple_tool_dialog::input, L"lots");
            w.tick(res::simple_tool_dialog::add_to_map, true);
            w.press(res::simple_tool_dialog::select_file);
            w.press(IDOK);
        });
        const fs::path gpkg = data_.roads.parent_path();
        // Takes its values by copy, because the step runs only when the command is triggered,
        // after this function has returned.
        driver.on_next_window([gpkg, output](ui::window_probe& w) {
            w.type(gx_dialog_window::location_id, gpkg.wstring());
            w.choose(gx_dialog_window::filter_id, 1);
            w.type(gx_dialog_window::name_id, output);
            w.press(IDOK);
        });
    }

    framework::test::DesktopData data_;
};

TEST_F(DesktopHost, ChoosingALayerInTheContentsEnablesTheLayerCommands)
{
    const wchar_t* const names[] = {L"OpenTable", L"StartEditingLayer", L"ShowNodes", L"ShowDirections"};
    for (const wchar_t* name : names) {
        ASSERT_TRUE(command(name)) << com::utf8_from_wide(name);
        // No layer has been chosen yet, so the commands must be there but disabled. Without this,
        // commands that are always enabled would pass the check after the click.
        EXPECT_FALSE(command(name)->isEnabled()) << com::utf8_from_wide(name);
    }
    framework::ContentsTree& tree = *window_->contents();
    framework::test::click_item(tree, framework::test::item_named(tree, L"roads"));
    // Nothing refreshes the command bars by hand here: the click alone has to enable the commands.
    for (const wchar_t* name : names)
        EXPECT_TRUE(command(name)->isEnabled()) << com::utf8_from_wide(name);
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_chosen_layer_commands.png");

    // The layer's menu offers them too, and Open Attribute Table opens its table.
    std::unique_ptr<QMenu> menu = window_->layer_menu();
    // Collects enabled entries only, so each lookup below tests at once that the command is in the
    // menu and that it can be used.
    QStringList offered;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            offered << action->objectName();
    for (const char* name : {"StartEditingLayer", "ShowNodes", "ShowDirections"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(name))) << name;
    command(L"OpenTable")->trigger();
    bool table_open = false;
    for (auto* table : table_windows(*window_))
        table_open = table_open || table->name() == L"roads";
    EXPECT_TRUE(table_open);

    // Moves the choice from the roads layer to the first item at the top of the tree, after which
    // the layer commands must be off again.
    framework::test::click_item(tree, tree.topLevelItem(0));
    window_->command_bars().update();
    EXPECT_FALSE(command(L"ShowDirections")->isEnabled());
}

TEST_F(DesktopHost, WhileACommandRunsOtherCommandsRemovalAndClosingAreRefused)
{
    QAction* action = multipart();
    ASSERT_TRUE(action && action->isEnabled());
    framework::ContentsTree& tree = *window_->contents();
    // Open Attribute Table has to be enabled before the run, or finding it disabled during the run
    // would prove nothing.
    framework::test::click_item(tree, framework::test::item_named(tree, L"roads"));
    ASSERT_TRUE(command(L"OpenTable")->isEnabled());

    ui::dialog_driver driver;
    fill_multipart(driver, L"lots_single");
    bool commands_disabled = false;
    // Starts as true, so the later check fails if the attempt to close was never made.
    bool closed = true;
    DuringTheRun attempts([&] {
        commands_disabled =
            !command(L"OpenTable")->isEnabled() && !window_->action(framework::ids::remove_layer)->isEnabled();
        // Qt ignores a trigger on a disabled action, so the first two attempts test the disabled
        // state. The direct call of remove_layer goes past the actions, and the window itself has
        // to refuse it.
        command(L"OpenTable")->trigger();
        window_->action(framework::ids::remove_layer)->trigger();
        window_->remove_layer(window_->focus_map()->Layer(0));
        action->trigger();
        // Closing asks first; No lets the run go on.
        driver.answer_next_message_box(IDNO);
        closed = window_->close();
    });
    // Returns when the run is over, so the checks below can read its result straight away.
    action->trigger();
    ASSERT_TRUE(attempts.done());
    EXPECT_TRUE(commands_disabled);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window_->isVisible());
    ASSERT_GE(driver.messages().size(), 1u) << testing::PrintToString(driver.messages());
    EXPECT_EQ(driver.messages()[0], L"A command is running. Cancel it and close the window?");
    EXPECT_TRUE(table_windows(*window_).empty());

    // The run went to its end over the untouched map, and its result is listed at once.
    EXPECT_EQ(row_count(data_.roads.parent_path(), "lots_single"), 6);
    // Two layers from the start and the result make 3; a removal that got through during the run
    // would leave 2.
    EXPECT_EQ(window_->focus_map()->LayerCount(), 3);
    EXPECT_TRUE(framework::test::item_named(tree, L"lots_single"));
    EXPECT_EQ(window_->status_text(framework::ids::status_message),
              QStringLiteral("Convert Multipart Shapes to Single Parts ended."));
    EXPECT_TRUE(command(L"OpenTable")->isEnabled());
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_result_listed.png");
}

TEST_F(DesktopHost, ClosingDuringARunCancelsItAndClosesWhenItHasEnded)
{
    QAction* action = multipart();
    ASSERT_TRUE(action && action->isEnabled());
    ui::dialog_driver driver;
    fill_multipart(driver, L"cancelled");
    DuringTheRun close_now([&] {
        // The boxes are answered in the order queued, so these three lines have to follow the
        // order in which the boxes come up.
        driver.answer_next_message_box(IDYES);  // cancel the run and close
        driver.answer_next_message_box(IDOK);  // the run's own note of the cancel
        driver.answer_next_message_box(IDNO);  // do not save the document
        // Refused even after Yes: the window stays until the run has ended and only then closes.
        EXPECT_FALSE(window_->close());
    });
    action->trigger();
    ASSERT_TRUE(close_now.done());
    // Lets the postponed closing happen; the window may still be visible right after the command
    // returns.
    window_->settle();
    EXPECT_FALSE(window_->isVisible());
    ASSERT_GE(driver.messages().size(), 2u);
    // The first message is the question about closing, so the run's own note comes second.
    EXPECT_EQ(driver.messages()[1], L"Operation was cancelled by the user");
    // A cancelled run must leave no output layer behind, not even an empty one, which would count
    // 0.
    EXPECT_EQ(row_count(data_.roads.parent_path(), "cancelled"), -1);
}

TEST_F(DesktopHost, TableStatisticsShowsItsTableNamedAfterTheSourceAndWideEnoughForItsColumns)
{
    config::Config<config::TableStatisticsConfig, res::str::table_statistics_caption, 10041> settings;
    // Has to be set before the run, which takes its choices from this object. With the result not
    // saved, the test looks for it in a table window.
    settings.saveResult->set_value(false);
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.choose(res::table_statistics_source_page::layer_combo, L"lots");
        w.press(9902);
        w.press(9902);
        w.press(IDOK);
    });
    utils::temp_dir temp(L"VKP_DeskTest");
    HeadlessProgressTracker tracker;
    // Calls the command's run directly, with a tracker that has no window, so the only window to
    // answer is the wizard queued above.
    execute_table_statistics(static_cast<IApplication*>(&window_->application()), settings, temp, tracker);
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    // The table window may come up only after the run has returned, so waiting events are handled
    // before the search.
    window_->settle();
    const auto tables = table_windows(*window_);
    ASSERT_EQ(tables.size(), 1u);
    framework::AttributeWindow& table = *tables.front();
    EXPECT_EQ(table.windowTitle(), QStringLiteral("Attributes of lots statistics"));
    // Every column shows beside the others when the window has the room.
    int columns = 0;
    for (int c = 0; c < table.model()->columnCount(); ++c)
        columns += table.view()->columnWidth(c);
    // The columns need their full width only as far as the window has room. In a window 1000 wide,
    // columns of 500 in all need 500, while columns of 2000 need only 900.
    EXPECT_GE(table.view()->viewport()->width(), std::min(columns, window_->width() - 100));
    EXPECT_GE(table.view()->viewport()->height(), 3 * 20);
    ui::save_window_png(*window_, fs::path(VELKOR_SCREENSHOT_DIR) / "velkormap_table_statistics.png");
}

TEST(DesktopHostVersion, TheWindowWritesTheHostsVersionOnceAndTheGeodatabaseCommandsReadIt)
{
    // Without a value the window writes 10.0 and the command is enabled. A value already there is
    // kept: 9.1 leaves the command disabled and 9.3.1 enables it.
    const struct {
        const wchar_t* before;  // null: no value
        const wchar_t* after;
        bool enabled;
    } cases[] = {{nullptr, L"10.0", true}, {L"9.1", L"9.1", false}, {L"9.3.1", L"9.3.1", true}};
    for (const auto& c : cases) {
        // Clears what the previous round left, so that the case without a value really starts
        // without one.
        win::registry_key::create(HKEY_LOCAL_MACHINE, host_key).delete_value(L"RealVersion");
        if (c.before)
            win::registry_key::create(HKEY_LOCAL_MACHINE, host_key).set_string(L"RealVersion", c.before);
        // A fixture made by hand, since each version needs a window of its own within one test.
        // TestBody has to be defined because it is pure virtual in the base, and the using lines
        // open up members that the loop calls from outside.
        struct Window : DesktopFixture {
            void TestBody() override {}
            using DesktopFixture::start;
            using DesktopFixture::window_;
        } fixture;
        // Only after the registry is set, because the window looks at the version as it starts.
        fixture.start();
        EXPECT_EQ(win::registry_key::open(HKEY_LOCAL_MACHINE, host_key).string_value(L"RealVersion"), c.after);
        QAction* create = fixture.window_->command_bars().find(L"CreateFileGeodatabase");
        ASSERT_TRUE(create);
        EXPECT_EQ(create->isEnabled(), c.enabled) << com::utf8_from_wide(c.after);
    }
}

}  // namespace
}  // namespace velkor::test
