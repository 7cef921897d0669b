// The Table Statistics wizard from its source page to Finish on a real
// point layer, then the statistics the command computes into its table.
#include <gtest/gtest.h>

#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/text_conversions.h"
#include "core/progress_tracker_headless.h"
#include "core/temp_folder.h"
#include "dialogs/table_statistics_dlg.h"
#include "dialogs/table_statistics_run.h"
#include "res/dialog_ids.h"
#include "tests/core_ui/dialogs/replace_question.h"
#include "tests/dialogs/wizards/wizard_fixture.h"

namespace velkor::test {
namespace {

// Walks the statistics wizard through its source, fields and items pages, and in some tests
// computes the result afterwards. The fixture offers a fixed set of output items and has helpers
// that tick rows, read list columns and answer the save dialog. Callbacks queued on the dialog
// driver do their work while DoModal runs; Finish then leaves output_table, field_indexes and
// statistic_columns in the wizard, from which run_table_statistics fills the table. The constant
// finish is the id of the button that ends the wizard, 1, the same number as IDOK.
constexpr int finish = 1;

// Adds the statistics wizard's items and a temporary folder to the shared fixture. The googletest
// framework builds a new fixture object for each test, so no test sees the folder of another.
class TableStatisticsWizard : public WizardFixture {
protected:
    TableStatisticsWizard() : temp_(L"VKP_TblStatTest") {}

    // Name and Type of each field; Count, Sum and Blanks.
    void offer_items(CTableStatisticsDlg& wizard, bool hide_unselected_statistics = false)
    {
        // The order of these calls is the order of the rows, and the tests rely on it: Name is 0,
        // Type 1, Count 2, Sum 3 and Blanks 4.
        wizard.items.add_field(L"Name", L"Field_Name", 1, true, false);
        wizard.items.add_field(L"Type", L"Field_Type", 3, true, false);
        wizard.items.add_statistic(L"Count", L"Count", 3, true, false);
        wizard.items.add_statistic(L"Sum", L"Sum", 4, true, false);
        // Blanks is the one item that starts unselected, so it gets no output column unless a test
        // ticks it; the last argument decides whether it is also hidden at first.
        wizard.items.add_statistic(L"Blanks", L"Blanks", 11, false, hide_unselected_statistics);
        // The wizard keeps only a pointer, so the fixture's folder has to outlive it. It does, as
        // the wizards are local to the test bodies.
        wizard.temp_directory = &temp_;
    }

    // Ticks the row whose column `column` reads `text`.
    static void tick(ui::window_probe& w, int list, int column, const std::wstring& text, bool on)
    {
        // The cast gives null if the control is not a tree. The assertion then leaves only this
        // helper, and the test body goes on with a failure recorded.
        auto* tree = qobject_cast<QTreeWidget*>(w.control(list));
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(column).toStdWString() == text) {
                // Makes the row current as a click would. The name edit of the items page works on
                // the current row, so a test can tick a row here and rename it next.
                tree->setCurrentItem(tree->topLevelItem(i));
                // The check box is in column 0, whatever column was used to find the row.
                tree->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
                return;
            }
        }
        FAIL() << "no row";
    }

    static std::vector<std::wstring> column_texts(ui::window_probe& w, int list, int column)
    {
        std::vector<std::wstring> texts;
        // If the control is not a tree, the result is an empty list, and the comparison in the
        // test fails without a null access.
        auto* tree = qobject_cast<QTreeWidget*>(w.control(list));
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            texts.push_back(tree->topLevelItem(i)->text(column).toStdWString());
        return texts;
    }

    // The table's name as the save dialog of "Select File" answers it.
    void choose_output(ui::window_probe& w, CTableStatisticsDlg& wizard, const std::wstring& name)
    {
        choose_output_at(w, wizard, (dir_.path() / "data.gpkg").wstring(), name);
    }

    static void choose_output_at(ui::window_probe& w, CTableStatisticsDlg& wizard, const std::wstring& location,
                                 const std::wstring& name)
    {
        // The wizard keeps this function after the helper has returned, so location and name are
        // captured by value; references would dangle. It must be set before the press below, which
        // asks for the answer.
        wizard.browse_output = [location, name](const output_request&) {
            return std::optional<chosen_output>(chosen_output{location, name, 2});
        };
        w.press(14910);
    }

    // Wells, without its object id and shape fields.
    void choose_zone_and_depth(ui::window_probe& w)
    {
        // Expects the source page with an output chosen or saving turned off, since Next is
        // refused otherwise. It ends on the fields page, so the caller presses Next to reach the
        // items.
        w.choose(res::table_statistics_source_page::layer_combo, L"Wells");
        w.press(res::table_statistics_dlg::next);
        EXPECT_EQ(column_texts(w, res::table_statistics_fields_page::field_list, 1),
                  (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"ZONE", L"DEPTH"}));
        // The fields start out ticked, so taking two of the four away leaves ZONE and DEPTH.
        tick(w, res::table_statistics_fields_page::field_list, 1, L"OBJECTID", false);
        tick(w, res::table_statistics_fields_page::field_list, 1, L"SHAPE", false);
        EXPECT_EQ(w.state(res::table_statistics_fields_page::selected_label).text, L"(2 fields are selected)");
    }

    utils::temp_dir temp_;
};

// The full path: choose the source, the output, the fields and the items, press Finish, then
// compute. Finish makes the table with its columns, and the run adds one row for each chosen
// field.
TEST_F(TableStatisticsWizard, DescribesZoneAndDepthOfTheWells)
{
    ui::dialog_driver driver;
    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
    offer_items(wizard);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::table_statistics_source_page::layer_combo, L"Wells");
        choose_output(w, wizard, L"wells_stats");
        w.save_png(screenshot("dialog_14900_table_statistics_source"));
        choose_zone_and_depth(w);
        w.save_png(screenshot("dialog_15000_table_statistics_fields"));
        w.press(res::table_statistics_dlg::next);
        // Column 2 of the list has the names the output fields will get, while column 1 has the
        // names of the items. Blanks is listed although it is not ticked.
        EXPECT_EQ(column_texts(w, res::table_statistics_items_page::item_list, 2),
                  (std::vector<std::wstring>{L"Field_Name", L"Field_Type", L"Count", L"Sum", L"Blanks"}));
        const std::wstring summary = w.state(res::table_statistics_dlg::summary_edit).text;
        EXPECT_NE(summary.find(L"* Source Fields\n       Selected 2 of 4\n              ZONE (String)\n              "
                               L"DEPTH (Double)\n"),
                  std::wstring::npos)
            << utils::to_utf8(summary);
        w.save_png(screenshot("dialog_15100_table_statistics_items"));
        w.press(finish);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    // Blanks has no column because it was not selected, and OBJECTID comes first without having
    // been asked for.
    EXPECT_EQ(names_of(wizard.output_table->Fields().get()),
              (std::vector<std::wstring>{L"OBJECTID", L"Field_Name", L"Field_Type", L"Count", L"Sum"}));
    // Source positions count from 0, so ZONE is 2 and DEPTH is 3. Each entry checked next pairs an
    // output column, a source field and a statistic: {3, 2, 3} puts the Count of ZONE into column
    // 3, {4, 3, 4} the Sum of DEPTH into column 4. The Sum of ZONE keeps its place in the list as
    // {0, -1, 4}, without a column or a field.
    EXPECT_EQ(wizard.field_indexes, (std::vector<int>{2, 3}));
    // Sum does not apply to text.
    EXPECT_EQ(wizard.statistic_columns,
              (std::vector<CTableStatisticsDlg::statistic_column>{{3, 2, 3}, {0, -1, 4}, {3, 3, 3}, {4, 3, 4}}));

    HeadlessProgressTracker tracker;
    run_table_statistics(wizard, tracker, nullptr);
    EXPECT_EQ(column_values(wizard.output_table.get(), L"Field_Name"),
              (std::vector<VARIANT>{VARIANT(L"ZONE"), VARIANT(L"DEPTH")}));
    // The statistics are stored as text, so the count of the three wells is the string "3" and not
    // a number.
    EXPECT_EQ(column_values(wizard.output_table.get(), L"Count"), (std::vector<VARIANT>{VARIANT(L"3"), VARIANT(L"3")}));
    // Only row 1, DEPTH, is compared: 2 + 3 + 10 = 15.
    EXPECT_EQ(column_values(wizard.output_table.get(), L"Sum")[1], VARIANT(L"15"));
}

// Goes through the refusals of the three pages in one wizard. A refused Next leaves the page as it
// is, so the next wrong choice can follow at once.
TEST_F(TableStatisticsWizard, WrongChoicesGetTheirMessageOnTheirPage)
{
    ui::dialog_driver driver;
    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
    offer_items(wizard);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::table_statistics_source_page::layer_combo, L"Wells");
        w.press(res::table_statistics_dlg::next);
        EXPECT_EQ(driver.last_message(), L"You must specify file name or turn on \"Do not save result\" option.");
        // Written in capitals, the name still means the source layer Wells, so the comparison must
        // ignore case.
        choose_output(w, wizard, L"WELLS");
        w.press(res::table_statistics_dlg::next);
        EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        for (const std::wstring& source : other_paths_of_the_wells()) {
            // The same message is expected each time, so the count is needed to show that this
            // path was refused too and that the text is not left over from the round before.
            const std::size_t shown = driver.messages().size();
            // The save dialog answers with a location and a name, so the path is split at its last
            // slash: ".../data.gpkg/Wells" becomes ".../data.gpkg" and "Wells".
            const auto slash = source.rfind(L'/');
            choose_output_at(w, wizard, source.substr(0, slash), source.substr(slash + 1));
            w.press(res::table_statistics_dlg::next);
            EXPECT_EQ(driver.messages().size(), shown + 1) << utils::to_utf8(source);
            EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        }
        choose_output(w, wizard, L"stats");
        w.press(res::table_statistics_dlg::next);
        for (const wchar_t* name : {L"OBJECTID", L"SHAPE", L"ZONE", L"DEPTH"})
            tick(w, res::table_statistics_fields_page::field_list, 1, name, false);
        EXPECT_EQ(w.state(res::table_statistics_fields_page::selected_label).text, L"(0 fields are selected)");
        w.press(res::table_statistics_dlg::next);
        EXPECT_EQ(driver.last_message(), L"At list one field must be selected!");
        tick(w, res::table_statistics_fields_page::field_list, 1, L"DEPTH", true);
        // With a single field the label changes to "field is", so the singular is checked along
        // with the count.
        EXPECT_EQ(w.state(res::table_statistics_fields_page::selected_label).text, L"(1 field is selected)");
        w.press(res::table_statistics_dlg::next);
        // Unticks Sum and also makes it the current row, so the names typed below are meant for
        // Sum.
        tick(w, res::table_statistics_items_page::item_list, 1, L"Sum", false);
        // A field name may not begin with a digit.
        w.type(res::table_statistics_items_page::name_edit, L"1abc");
        EXPECT_EQ(driver.last_message(), L"Field name '1abc' is not allowed!");
        // Differs from the item Count only in case, which still makes it a duplicate.
        w.type(res::table_statistics_items_page::name_edit, L"count");
        EXPECT_EQ(driver.last_message(), L"Field name 'count' is a duplicate of another field name!");
        // This is the row's own name in capitals; a row is not a duplicate of itself, so the name
        // is accepted and shows up in row 3.
        w.type(res::table_statistics_items_page::name_edit, L"SUM");
        EXPECT_EQ(column_texts(w, res::table_statistics_items_page::item_list, 2)[3], L"SUM");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_FALSE(wizard.output_table);
    EXPECT_FALSE(gpkg_has("stats"));
}

// Checks that going back does not lose the unticked fields and that a statistic shown again is
// still not selected.
TEST_F(TableStatisticsWizard, BackKeepsTheFieldChoicesAndHiddenStatisticsComeBackUnchecked)
{
    ui::dialog_driver driver;
    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
    // Set in addition to the flag that offer_items passes for Blanks: this one is the wizard's own
    // setting, the other marks the single item.
    wizard.hide_unselected_statistics = true;
    offer_items(wizard, true);
    driver.on_next_window([&](ui::window_probe& w) {
        choose_output(w, wizard, L"stats");
        choose_zone_and_depth(w);
        w.press(res::table_statistics_dlg::next);
        EXPECT_EQ(w.state(res::table_statistics_items_page::hidden_statistics_label).text, L"(1 statistic is hidden)");
        EXPECT_EQ(column_texts(w, res::table_statistics_items_page::item_list, 1),
                  (std::vector<std::wstring>{L"Name", L"Type", L"Count", L"Sum"}));
        // Turning this box off brings the hidden item back, at its old place at the end of the
        // list.
        w.tick(15105, false);
        EXPECT_EQ(column_texts(w, res::table_statistics_items_page::item_list, 1),
                  (std::vector<std::wstring>{L"Name", L"Type", L"Count", L"Sum", L"Blanks"}));
        w.press(res::table_statistics_dlg::back);
        EXPECT_EQ(w.state(res::table_statistics_fields_page::selected_label).text, L"(2 fields are selected)");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // Item 4 is Blanks: showing it must not select it. Field 0 is OBJECTID, which stays unticked
    // after Back and even after Cancel.
    EXPECT_FALSE(wizard.items.at(4).selected);
    EXPECT_FALSE(wizard.fields.at(0).selected);
}

// The menu opens inside the signal and takes its choice from the answers queued on the driver
// before DoModal. The first answer, 4098, unticks the four fields and the second, 4097, ticks them
// again; in the other order both labels would be wrong.
TEST_F(TableStatisticsWizard, TheListMenuUnchecksAndChecksEveryField)
{
    ui::dialog_driver driver;
    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
    offer_items(wizard);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::table_statistics_source_page::layer_combo, L"Wells");
        choose_output(w, wizard, L"stats");
        w.press(res::table_statistics_dlg::next);
        auto* list = qobject_cast<QTreeWidget*>(w.control(res::table_statistics_fields_page::field_list));
        ASSERT_NE(list, nullptr);
        // Emitting the signal directly asks for the menu without a real right click; the label is
        // read after the menu has closed and its choice has been applied.
        emit list->customContextMenuRequested(QPoint(4, 4));
        EXPECT_EQ(w.state(res::table_statistics_fields_page::selected_label).text, L"(0 fields are selected)");
        emit list->customContextMenuRequested(QPoint(4, 4));
        EXPECT_EQ(w.state(res::table_statistics_fields_page::selected_label).text, L"(4 fields are selected)");
        w.press(IDCANCEL);
    });
    driver.answer_next_message_box(4098);
    driver.answer_next_message_box(4097);
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

TEST_F(TableStatisticsWizard, AnUnsavedResultGoesToATemporaryTableAndACancelledRunLeavesNone)
{
    ui::dialog_driver driver;
    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
    offer_items(wizard);
    driver.on_next_window([&](ui::window_probe& w) {
        // With this box ticked no output name is needed, so Next works without a save dialog.
        w.tick(res::table_statistics_source_page::do_not_save_box);
        EXPECT_NE(w.state(res::table_statistics_dlg::summary_edit).text.find(L"       Do not save data.\n"),
                  std::wstring::npos);
        choose_zone_and_depth(w);
        w.press(res::table_statistics_dlg::next);
        w.press(finish);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    // The table lies as a file directly in the fixture's temporary folder, under a name that
    // begins with "dbf".
    const std::filesystem::path created = utils::get_dataset_path(wizard.output_table.get(), true);
    EXPECT_EQ(created.parent_path(), std::filesystem::path(temp_.path()));
    EXPECT_EQ(created.filename().string().substr(0, 3), "dbf");
    // The file has to be there before the run, or its absence afterwards would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(created));
    HeadlessProgressTracker tracker;
    // Requested ahead of the run, so it ends in the exception whatever the speed of the machine,
    // and the file must go with it.
    tracker.request_cancel();
    EXPECT_THROW(run_table_statistics(wizard, tracker, nullptr), OperationCancelledException);
    EXPECT_FALSE(std::filesystem::exists(created));
}

// A Finish that cannot make its table says why and keeps the wizard open.
TEST_F(TableStatisticsWizard, AFailedFinishIsShownAndKeepsTheWizardOpen)
{
    ui::dialog_driver driver;
    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
    offer_items(wizard);
    // Has to come after offer_items, which sets the folder.
    wizard.temp_directory = nullptr;  // no folder for the unsaved result
    driver.on_next_window([&](ui::window_probe& w) {
        w.tick(res::table_statistics_source_page::do_not_save_box);
        choose_zone_and_depth(w);
        w.press(res::table_statistics_dlg::next);
        w.press(finish);
        // The wizard must still be open after the failed Finish; Cancel then ends it, which is why
        // DoModal gives IDCANCEL.
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // Makes sure that there is a message before the last one is read.
    ASSERT_FALSE(driver.messages().empty());
    EXPECT_NE(driver.last_message().find(L"Cannot create temp file."), std::wstring::npos)
        << testing::PrintToString(driver.messages());
}

// A table the store refuses to make (a GeoPackage keeps names beginning
// "gpkg" for its own) fails in the platform at Finish: the user gets its
// reason, and the wizard stays open.
TEST_F(TableStatisticsWizard, AFinishFailingInThePlatformIsShownWithItsReason)
{
    ui::dialog_driver driver;
    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
    offer_items(wizard);
    bool stayed_open = false;
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::table_statistics_source_page::layer_combo, L"Wells");
        choose_output(w, wizard, L"gpkg_stats");
        choose_zone_and_depth(w);
        w.press(res::table_statistics_dlg::next);
        w.press(finish);
        // Taken before Cancel closes the window, and checked once DoModal has returned.
        stayed_open = w.is_open();
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed_open);
    // Only the table's name is looked for, as the rest of the text comes from the platform.
    EXPECT_NE(driver.last_message().find(L"gpkg_stats"), std::wstring::npos)
        << testing::PrintToString(driver.messages());
    EXPECT_FALSE(wizard.output_table);
}

// A saved result onto a table that exists already replaces it only after
// one question; No keeps the wizard open and the old table.
TEST_F(TableStatisticsWizard, AnExistingOutputIsReplacedOnlyAfterOneQuestion)
{
    // The table that is in the way has a field of its own, OLD, which the statistics table would
    // not have.
    create_table(IWorkspacePtr(gpkg_).get(), L"older_stats", esriGeometryNull, {{L"OLD", esriFieldTypeInteger}});
    expect_one_replace_question(gpkg_path(L"older_stats"), L"older_stats",
                                [&](const std::wstring&, ui::dialog_driver& driver, int answer) {
                                    // The wizard is built inside the function, so each call starts
                                    // with fresh pages and none of the choices of an earlier
                                    // answer.
                                    CTableStatisticsDlg wizard(14800, nullptr, document_.get(), nullptr);
                                    offer_items(wizard);
                                    // These steps end on the items page and do not press Finish;
                                    // what follows is left to run_to_ok, which is also given the
                                    // answer to the question.
                                    return run_to_ok(wizard, driver, answer, [&](ui::window_probe& w) {
                                        w.choose(res::table_statistics_source_page::layer_combo, L"Wells");
                                        choose_output(w, wizard, L"older_stats");
                                        choose_zone_and_depth(w);
                                        w.press(res::table_statistics_dlg::next);
                                    });
                                });
}

}  // namespace
}  // namespace velkor::test
