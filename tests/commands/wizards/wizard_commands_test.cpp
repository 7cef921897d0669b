// The clicks of the wizard commands: the wizard pre-filled from the
// settings, driven to Finish, and the result in the map.
#include <gtest/gtest.h>

#include "commands/wizard_command_runs.h"
#include "config/config.h"
#include "config/table_statistics_config.h"
#include "core/progress_tracker_headless.h"
#include "core/temp_folder.h"
#include "platform/ui/window_messages.h"
#include "dialogs/table_statistics_lists.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "tests/dialogs/wizards/wizard_fixture.h"

namespace velkor::test {
namespace {

using TableStatisticsSettings =
    config::Config<config::TableStatisticsConfig, res::str::table_statistics_caption, 10041>;

// Adds what the command needs besides the application: a temporary folder of its own and a tracker
// without a window. Both live as long as the test, so the folder can still be inspected after the
// command returns.
class WizardCommands : public WizardFixture {
protected:
    WizardCommands() : temp_(L"VKP_CmdTest") {}

    IApplication* application() { return app_.get(); }

    utils::temp_dir temp_;
    HeadlessProgressTracker tracker_;
};

TEST_F(WizardCommands, StatisticsItemsFollowTheSettingsAddFlagsAndHideOptions)
{
    TableStatisticsSettings settings;
    settings.hideUnselStat->set_value(true);
    for (const auto& entry : settings.statistic_entries())
        entry.add_flag->set_value(false);
    const TableStatisticsItems items = statistics_items(settings);
    // 10 field properties come first, then 11 statistics. With each add flag off and hiding on,
    // all 11 statistics count as hidden; the properties keep their own hide switch at its default,
    // off, so none of them do.
    ASSERT_EQ(items.size(), 21);
    EXPECT_TRUE(items.at(0).is_property);
    EXPECT_EQ(items.at(0).key, L"Name");
    EXPECT_EQ(items.at(0).output_name, L"Field_Name");
    EXPECT_EQ(items.hidden_statistics(), 11);
    EXPECT_EQ(items.selected_statistics(), 0);
    EXPECT_EQ(items.hidden_properties(), 0);
}

TEST_F(WizardCommands, TableStatisticsUnsavedOpensOnlyATemporaryTable)
{
    TableStatisticsSettings settings;
    // Showing the result stays on by default; validation rejects settings with both options off.
    settings.saveResult->set_value(false);
    settings.hideUnselStat->set_value(true);
    for (const auto& entry : settings.statistic_entries())
        entry.add_flag->set_value(false);
    const std::vector<std::wstring> before = contents(focus_map().get());
    ui::dialog_driver driver;
    // Queued ahead of execute_table_statistics, the call that opens the wizard.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(14912).checked, BST_CHECKED);
        w.choose(14902, L"Wells");
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(w.state(15106).text, L"(11 statistics are hidden)");
        w.press(1);
    });
    execute_table_statistics(application(), settings, temp_, tracker_);
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    EXPECT_EQ(contents(focus_map().get()), before);
    // With the map unchanged, this shows that the result was really written, but into the
    // temporary folder.
    EXPECT_FALSE(std::filesystem::is_empty(temp_.path()));
}

}  // namespace
}  // namespace velkor::test
