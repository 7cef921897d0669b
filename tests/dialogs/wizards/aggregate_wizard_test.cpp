// The Aggregate wizard from its first page to Finish on a real point layer,
// then the aggregation the command runs with the wizard's choices.
#include <gtest/gtest.h>

#include <QLabel>

#include "core/progress_tracker_headless.h"
#include "core/resource_text.h"
#include "core/temp_folder.h"
#include "core/text_conversions.h"
#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_pages.h"
#include "dialogs/aggregate_run.h"
#include "core/exception.h"
#include "core/resource_source.h"
#include "platform/ui/picture_icon.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "tests/core_ui/dialogs/replace_question.h"
#include "tests/dialogs/wizards/wizard_fixture.h"

namespace velkor::test {
namespace {

// The pictures the page shows in its picture statics.
std::vector<QImage> page_pictures(ui::window_probe& w)
{
    // Labels on hidden pages and labels that hold only text are left out, so what remains is what
    // the user sees as pictures.
    std::vector<QImage> pictures;
    for (QLabel* label : w.widget().findChildren<QLabel*>())
        if (label->isVisible() && !label->pixmap().isNull())
            pictures.push_back(label->pixmap().toImage());
    return pictures;
}

// The side picture as a page of that size shows it.
QImage side_picture(unsigned bitmap, const QSize& size)
{
    // An unknown bitmap gives a null image, which equals no picture found on a page, so the
    // comparison in the test fails instead of passing by accident.
    const auto svg = resource_source::built_in().find_picture(bitmap);
    return svg ? ui::render_picture_filling(*svg, size).toImage() : QImage();
}

// Adds to the wizard fixture the temporary folder each wizard is given and the walk through the
// first two pages that most tests begin with.
class AggregateWizard : public WizardFixture {
protected:
    AggregateWizard() : temp_(L"VKP_AggTest") {}

    // Source Wells, grouped by ZONE, Sum of DEPTH.
    void choose_zones_with_sum(ui::window_probe& w)
    {
        // Needs the wizard on its first page and leaves it on the functions page with Sum ticked.
        // Next is not pressed there, so a caller can still check or change that page.
        w.choose(res::aggregate_data_source_page::layer_combo, L"Wells");
        w.save_png(screenshot("dialog_10300_aggregate_source"));
        w.press(res::aggregate_dlg::next_button);
        w.choose(res::aggregate_group_by_page::available_list, L"ZONE");
        w.press(res::aggregate_group_by_page::add_button);
        EXPECT_EQ(w.state(res::aggregate_group_by_page::group_by_list).items, std::vector<std::wstring>{L"ZONE"});
        w.save_png(screenshot("dialog_10400_aggregate_group_by"));
        w.press(res::aggregate_dlg::next_button);
        tick_row(w, res::aggregate_funs_page::function_list, L"Sum");
    }

    // Wizards get a pointer to this folder. They are locals of the test bodies, so the fixture's
    // member outlives them.
    utils::temp_dir temp_;
};

TEST_F(AggregateWizard, EveryPageShowsItsOwnSidePicture)
{
    ui::dialog_driver driver;
    CAggregateDlg wizard(10200, nullptr, document_.get(), true, &temp_);
    // Each bitmap number with the pictures seen on its page, kept so that the comparison can wait
    // until the wizard has closed.
    std::vector<std::pair<unsigned, std::vector<QImage>>> seen;
    driver.on_next_window([&](ui::window_probe& w) {
        // Records the current page and then leaves it, so whatever the page needs before Next must
        // be filled in before this is called.
        const auto page = [&](unsigned bitmap, const char* name) {
            seen.emplace_back(bitmap, page_pictures(w));
            w.save_png(screenshot(name));
            w.press(res::aggregate_dlg::next_button);
        };
        w.choose(res::aggregate_data_source_page::layer_combo, L"Wells");
        page(res::bmp::aggregate_source_side, "wizard_side_aggregate_source");
        w.choose(res::aggregate_group_by_page::available_list, L"ZONE");
        w.press(res::aggregate_group_by_page::add_button);
        page(res::bmp::aggregate_group_by_side, "wizard_side_aggregate_group_by");
        tick_row(w, res::aggregate_funs_page::function_list, L"Sum");
        page(res::bmp::aggregate_functions_side, "wizard_side_aggregate_functions");
        wizard.output_page().set_output_path(gpkg_path(L"zones"));
        page(res::bmp::aggregate_output_side, "wizard_side_aggregate_output");
        // The summary page is recorded without the helper, because Next here would finish the
        // wizard and create the output; Cancel ends it instead.
        seen.emplace_back(res::bmp::aggregate_summary_side, page_pictures(w));
        w.save_png(screenshot("wizard_side_aggregate_summary"));
        w.press(IDCANCEL);
    });
    wizard.DoModal();
    ASSERT_EQ(seen.size(), 5u) << "the wizard did not reach its last page";
    for (const auto& [bitmap, pictures] : seen) {
        // Exactly one picture may be visible: a side picture left over from another page would
        // make it two. The expected image is rendered at the size of the shown one, so the two can
        // be compared pixel by pixel.
        ASSERT_EQ(pictures.size(), 1u) << bitmap;
        EXPECT_EQ(pictures[0], side_picture(bitmap, pictures[0].size())) << bitmap;
    }
}

TEST_F(AggregateWizard, GroupsWellsByZoneIntoAMultipointClassWithTheSumOfDepths)
{
    ui::dialog_driver driver;
    CAggregateDlg wizard(10200, nullptr, document_.get(), true, &temp_);
    const std::wstring output = gpkg_path(L"zones");
    driver.on_next_window([&](ui::window_probe& w) {
        choose_zones_with_sum(w);
        // A point layer offers both Polyline and Polygon. Multipart is preselected, and for points
        // it leads to the multipoint class checked after the wizard closes.
        EXPECT_EQ(w.state(res::aggregate_funs_page::geometry_combo).items,
                  (std::vector<std::wstring>{L"None", L"Multipart", L"Convex Hull", L"Convex Hull (detailed)",
                                             L"Polyline", L"Polygon"}));
        EXPECT_EQ(w.state(res::aggregate_funs_page::geometry_combo).text, L"Multipart");
        EXPECT_EQ(row_text(w, res::aggregate_funs_page::function_list, 0, 0), L"DEPTH : [sum]");
        w.save_png(screenshot("dialog_10500_aggregate_functions"));
        w.press(res::aggregate_dlg::next_button);
        // The path goes in through the page object because the edit only shows it and cannot be
        // typed into.
        wizard.output_page().set_output_path(output);
        EXPECT_EQ(w.state(res::aggregate_output_page::path_edit).text, output);
        EXPECT_TRUE(ui::shows_only(w.state(res::aggregate_output_page::path_edit)));
        w.save_png(screenshot("dialog_10700_aggregate_output"));
        w.press(res::aggregate_dlg::next_button);
        // Passing true as the wizard's fourth argument puts this summary between the output page
        // and Finish, so one more Next is needed than in the tests that pass false.
        const std::wstring summary = w.state(res::aggregate_wizard::summary_text).text;
        EXPECT_NE(summary.find(L"       Feature layer: Wells\n"), std::wstring::npos) << summary;
        EXPECT_NE(summary.find(L"       Operating on all features (Total 3).\n"), std::wstring::npos);
        EXPECT_NE(summary.find(L"* Group Fields\n       ZONE\n"), std::wstring::npos);
        EXPECT_NE(summary.find(L"       sum_DEPTH = Sum of 'DEPTH'\n"), std::wstring::npos);
        w.save_png(screenshot("dialog_10800_aggregate_summary"));
        w.press(res::aggregate_dlg::next_button);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    // The table exists with its final fields as soon as the wizard closes; its rows come from
    // run_aggregation below. The group field keeps its name, and the sum is called sum_DEPTH.
    ASSERT_TRUE(wizard.output_table);
    EXPECT_EQ(IFeatureClassPtr(wizard.output_table)->ShapeType(), esriGeometryMultipoint);
    EXPECT_EQ(names_of(wizard.output_table->Fields().get()),
              (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"ZONE", L"sum_DEPTH"}));

    HeadlessProgressTracker tracker;
    run_aggregation(wizard, tracker, nullptr);
    // Three wells become two rows, one for each zone: the depths in A add up to 5 and those in B
    // to 10. The row order is compared too.
    EXPECT_EQ(column_values(wizard.output_table.get(), L"ZONE"), (std::vector<VARIANT>{VARIANT(L"A"), VARIANT(L"B")}));
    EXPECT_EQ(column_values(wizard.output_table.get(), L"sum_DEPTH"),
              (std::vector<VARIANT>{VARIANT(5.0), VARIANT(10.0)}));
}

// A feature class that exists already is replaced only after one question;
// No keeps the wizard open and the old class.
TEST_F(AggregateWizard, AnExistingOutputIsReplacedOnlyAfterOneQuestion)
{
    // The class has to exist before the wizard runs, or there would be nothing to replace and no
    // question.
    create_table(IWorkspacePtr(gpkg_).get(), L"older_zones", esriGeometryPoint, {{L"OLD", esriFieldTypeInteger}});
    expect_one_replace_question(gpkg_path(L"older_zones"), L"older_zones",
                                [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
                                    // Every call builds its own wizard, so no choices or results
                                    // carry over from one answer to another.
                                    CAggregateDlg wizard(10200, nullptr, document_.get(), true, &temp_);
                                    // Finish is the last page's Next.
                                    driver.on_next_window([&](ui::window_probe& w) {
                                        choose_zones_with_sum(w);
                                        w.press(res::aggregate_dlg::next_button);
                                        wizard.output_page().set_output_path(path);
                                        w.press(res::aggregate_dlg::next_button);
                                        w.press(res::aggregate_dlg::next_button);
                                        // After No the wizard is still open and must be cancelled,
                                        // or DoModal would not return. After a replacement it has
                                        // already closed, and there is nothing left to press.
                                        if (w.is_open())
                                            w.press(IDCANCEL);
                                    });
                                    // Queued before DoModal, since the question comes up while
                                    // that call is still running.
                                    driver.answer_next_message_box(answer);
                                    return wizard.DoModal();
                                });
}

TEST_F(AggregateWizard, BackKeepsTheGroupingTheFunctionsAndTheirNames)
{
    ui::dialog_driver driver;
    // With false there is no summary page, and Next on the output page finishes the wizard. This
    // test turns back before that.
    CAggregateDlg wizard(10200, nullptr, document_.get(), false, &temp_);
    driver.on_next_window([&](ui::window_probe& w) {
        choose_zones_with_sum(w);
        w.type(res::aggregate_funs_page::output_name_edit, L"total_depth");
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::back);
        EXPECT_EQ(row_text(w, res::aggregate_funs_page::function_list, 0, 0), L"DEPTH : [sum]");
        // The list's text "DEPTH : [sum]" does not contain the output name, so the typed name is
        // read from the page's rows. The size check comes first because row 5 is read by index.
        const auto& rows = wizard.functions_page().rows();
        ASSERT_GE(rows.size(), 6u);
        EXPECT_TRUE(rows[5].checked);
        EXPECT_EQ(rows[5].output_name, L"total_depth");
        w.press(res::aggregate_dlg::back);
        EXPECT_EQ(w.state(res::aggregate_group_by_page::group_by_list).items, std::vector<std::wstring>{L"ZONE"});
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // Cancel does not clear what was chosen: the wizard object still holds one aggregate, under
    // the typed name.
    EXPECT_EQ(wizard.aggregates, (std::vector<CAggregateDlg::aggregate_entry>{{4, 3, L"total_depth"}}));
}

TEST_F(AggregateWizard, WrongInputGetsItsMessageOnItsPageAndCreatesNothing)
{
    ui::dialog_driver driver;
    CAggregateDlg wizard(10200, nullptr, document_.get(), false, &temp_);
    driver.on_next_window([&](ui::window_probe& w) {
        choose_zones_with_sum(w);
        // An output name must be a field name.
        w.type(res::aggregate_funs_page::output_name_edit, L"1abc");
        // The name is refused while it is being typed, and the edit goes back to sum_DEPTH. The
        // functions page therefore holds a valid name again, and the next press gets through to
        // the output page.
        EXPECT_EQ(driver.last_message(), L"Field name '1abc' is not allowed!");
        EXPECT_EQ(w.state(res::aggregate_funs_page::output_name_edit).text, L"sum_DEPTH");
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(driver.last_message(), L"File name must be specified!");
        // The name differs from the source's only in case and still counts as the same storage.
        wizard.output_page().set_output_path(gpkg_path(L"WELLS"));
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        for (const std::wstring& source : other_paths_of_the_wells()) {
            // The expected text is already the last message from the step before, so the text
            // alone would prove nothing. The count shows that each path brings up exactly one new
            // message.
            const std::size_t shown = driver.messages().size();
            wizard.output_page().set_output_path(source);
            w.press(res::aggregate_dlg::next_button);
            EXPECT_EQ(driver.messages().size(), shown + 1) << utils::to_utf8(source);
            EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        }
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_FALSE(wizard.output_table);
}

TEST_F(AggregateWizard, ATableWithoutGroupsOrFunctionsIsRefusedOnFinish)
{
    ui::dialog_driver driver;
    CAggregateDlg wizard(10200, nullptr, document_.get(), false, &temp_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::aggregate_data_source_page::layer_combo, L"Wells");
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::next_button);
        // None is needed for the refusal: a geometry alone is enough to aggregate, as the crossing
        // lines test shows by finishing with Polygon and no groups or functions.
        w.choose(res::aggregate_funs_page::geometry_combo, L"None");
        w.press(res::aggregate_dlg::next_button);
        wizard.output_page().set_output_path(gpkg_path(L"nothing"));
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(driver.last_message(), L"Nor GROUP BY fields nor aggregate parameters were specified");
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // The refusal comes before anything is written, so the chosen name is not in the GeoPackage.
    EXPECT_FALSE(gpkg_has("nothing"));
}

TEST_F(AggregateWizard, CancelDuringTheRunLeavesNoOutputInTheGeoPackage)
{
    ui::dialog_driver driver;
    CAggregateDlg wizard(10200, nullptr, document_.get(), false, &temp_);
    driver.on_next_window([&](ui::window_probe& w) {
        choose_zones_with_sum(w);
        w.press(res::aggregate_dlg::next_button);
        wizard.output_page().set_output_path(gpkg_path(L"cancelled"));
        w.press(res::aggregate_dlg::next_button);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK);
    // Finish creates the output under a working name that starts with the chosen one; the chosen
    // name itself is not taken until the run has succeeded.
    EXPECT_TRUE(gpkg_has_starting("cancelled_unfinished_"));
    EXPECT_FALSE(gpkg_has("cancelled"));
    HeadlessProgressTracker tracker;
    // The cancel is requested before the run starts, so the run meets it without any timing in the
    // test. Afterwards both names are checked, because a leftover could carry either.
    tracker.request_cancel();
    EXPECT_THROW(run_aggregation(wizard, tracker, nullptr), OperationCancelledException);
    EXPECT_FALSE(gpkg_has("cancelled"));
    EXPECT_FALSE(gpkg_has_starting("cancelled_unfinished_"));
}

TEST_F(AggregateWizard, CrossingLinesMadeIntoOnePolygonAreReportedAndLeaveNoOutput)
{
    // The two lines are the diagonals of a 10 by 10 square and cross at (5, 5), so they cannot
    // form the outline of one polygon. With no group field, both fall into the same group.
    ITablePtr lines = create_table(IWorkspacePtr(gpkg_).get(), L"lines", esriGeometryPolyline, {});
    add_rows(lines.get(), {{"LINESTRING (0 0, 10 10)", {}}, {"LINESTRING (0 10, 10 0)", {}}});
    focus_map()->AddLayer(layer(IFeatureClassPtr(lines).get(), L"Lines"));
    ui::dialog_driver driver;
    CAggregateDlg wizard(10200, nullptr, document_.get(), false, &temp_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::aggregate_data_source_page::layer_combo, L"Lines");
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::next_button);
        // Unlike for points, Polyline is not offered for a line layer.
        EXPECT_EQ(
            w.state(res::aggregate_funs_page::geometry_combo).items,
            (std::vector<std::wstring>{L"None", L"Multipart", L"Convex Hull", L"Convex Hull (detailed)", L"Polygon"}));
        w.choose(res::aggregate_funs_page::geometry_combo, L"Polygon");
        EXPECT_TRUE(w.state(10507).visible);
        EXPECT_FALSE(w.state(10505).visible);
        w.press(res::aggregate_dlg::next_button);
        wizard.output_page().set_output_path(gpkg_path(L"outline"));
        w.press(res::aggregate_dlg::next_button);
    });
    // The wizard accepts these choices; the crossing is found only when the run reads the shapes.
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    HeadlessProgressTracker tracker;
    EXPECT_THROW(run_aggregation(wizard, tracker, nullptr), SilentException);
    // The run shows its own message before it throws, and the driver catches it although the
    // wizard has closed. rfind from position 0 tests only how the message begins, so the rest of
    // it is left open.
    EXPECT_EQ(driver.last_message().rfind(L"The input polyline theme has ", 0), 0u)
        << testing::PrintToString(driver.messages());
    EXPECT_FALSE(gpkg_has("outline"));
}

// A single layer chosen in the table of contents becomes the source; a
// choice of several items changes nothing.
TEST_F(AggregateWizard, OnlyASingleChosenContentsItemPreselectsTheSource)
{
    focus_map()->AddLayer(layer(parcels_.get(), L"Parcels"));
    struct preselect_case {
        std::vector<std::wstring> chosen;
        std::wstring source;  // empty: the list's first layer, as with nothing chosen
    };
    // Wells and Parcels are each chosen alone, so at least one of them is not the list's first
    // layer and must really have been preselected. The pair comes in both orders to show that
    // neither the first nor the last item wins.
    const std::vector<preselect_case> cases = {
        {{L"Wells"}, L"Wells"},
        {{L"Parcels"}, L"Parcels"},
        {{L"Wells", L"Parcels"}, L""},
        {{L"Parcels", L"Wells"}, L""},
    };
    for (const preselect_case& c : cases) {
        // The choice is made before the wizard is built, so that it is there to be read when the
        // source page fills its list.
        choose_in_contents(c.chosen);
        ui::dialog_driver driver;
        CAggregateDlg wizard(10200, nullptr, document_.get(), true, &temp_);
        driver.on_next_window([&](ui::window_probe& w) {
            const ui::control_state combo = w.state(res::aggregate_data_source_page::layer_combo);
            // A combo with nothing selected reports a negative index, which the cast below would
            // turn into a huge one.
            ASSERT_GE(combo.current, 0);
            EXPECT_EQ(combo.items[static_cast<std::size_t>(combo.current)],
                      c.source.empty() ? combo.items.front() : c.source)
                << c.chosen.size();
            w.press(IDCANCEL);
        });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    }
}

}  // namespace
}  // namespace velkor::test
