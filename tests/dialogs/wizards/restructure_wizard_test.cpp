// The Restructure Table wizard in its two modes, driven from the first page
// to Finish on real data, then the copy the command runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/exception.h"
#include "core/product.h"
#include "core/progress_tracker_headless.h"
#include "core/text_conversions.h"
#include "dialogs/restructure_run.h"
#include "dialogs/restructure_table_dlg.h"
#include "dialogs/table_structure_page.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/wizards/wizard_fixture.h"

namespace velkor::test {
namespace {

// Drives the wizard the way a user would, from its first page to Finish or Cancel. A callback
// queued on the dialog driver runs while DoModal has the window open; it chooses the output, fills
// the controls and checks the replies, and the lines after DoModal check what is left behind.
// Finish leaves the designed table in output_dataset, and run_restructure fills it in the tests
// that go on to the copy. Callbacks have to be queued before DoModal, in the order in which their
// windows open.
class RestructureWizard : public WizardFixture {};

// Create mode has three pages, output, structure and summary, and the same button leads through
// them: the third press, on the summary page, is Finish.
TEST_F(RestructureWizard, CreateModeDesignsAFeatureClassWithANewIntegerField)
{
    ui::dialog_driver driver;
    // The last two flags select the mode: true, true designs a feature class, true, false a table
    // without a shape field, and false, false restructures an existing layer.
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), true, true);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Create FeatureClass/Table");
        wizard.choose_output(gpkg_path(L"plots"), 2);
        w.save_png(screenshot("dialog_12800_create_table_output"));
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(w.state(res::field_parameter_panel::field_list).items, (std::vector<std::wstring>{L"OID", L"Shape"}));
        // Row 0 is selected before Add, yet the new field is expected at the end of the list,
        // after Shape. Add also selects the new field, so the edits that follow go to Field_0 and
        // not to OID.
        w.choose(res::field_parameter_panel::field_list, 0);
        w.press(res::field_parameter_panel::add_button);
        EXPECT_EQ(w.state(res::field_parameter_panel::field_list).items,
                  (std::vector<std::wstring>{L"OID", L"Shape", L"Field_0"}));
        w.type(res::field_parameter_panel::name_edit, L"POPULATION");
        w.choose(res::field_parameter_panel::type_combo, L"Integer");
        // The length edit disappears once the type is Integer, so this check has to follow the
        // choice of the type.
        EXPECT_FALSE(w.state(res::field_parameter_panel::length_edit).visible);
        // A personal geodatabase keeps no precision of its own.
        EXPECT_FALSE(w.state(res::field_parameter_panel::precision_edit).visible);
        w.type(res::field_parameter_panel::alias_edit, L"Population");
        w.save_png(screenshot("dialog_11100_table_structure"));
        // Row 1 is Shape; selecting it swaps in the controls that only a shape field has, which
        // control 11124 stands for here.
        w.choose(res::field_parameter_panel::field_list, 1);
        EXPECT_TRUE(w.state(11124).visible);
        w.save_png(screenshot("dialog_11100_table_structure_shape"));
        w.press(res::aggregate_dlg::next_button);
        const std::wstring summary = w.state(res::restructure_wizard::summary_text).text;
        // Create mode reads from no layer, so the summary must not have a source section.
        EXPECT_EQ(summary.find(L"Data source"), std::wstring::npos);
        // The summary numbers fields from 0: OID is 0, Shape is 1 and POPULATION is 2.
        EXPECT_NE(summary.find(L"       * Field 2 -\n              Name: POPULATION\n              Type: Integer\n"),
                  std::wstring::npos)
            << summary;
        w.save_png(screenshot("dialog_11300_restructure_summary"));
        w.press(res::aggregate_dlg::next_button);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    ASSERT_TRUE(wizard.output_dataset);
    IFieldsPtr fields = wizard.output_dataset->Fields();
    const long population = fields->FindField(L"POPULATION");
    // FindField gives -1 for a name that is not there, so the test stops here before that value is
    // used as an index.
    ASSERT_GE(population, 0) << testing::PrintToString(names_of(fields.get()));
    EXPECT_EQ(fields->Field(population)->Type(), esriFieldTypeInteger);
    EXPECT_EQ(fields->Field(population)->AliasName(), L"Population");
    // No step above picks a geometry type, so polygon is what the wizard gives a new feature class
    // by itself.
    EXPECT_EQ(IFeatureClassPtr(wizard.output_dataset)->ShapeType(), esriGeometryPolygon);
}

TEST_F(RestructureWizard, WrongFieldDefinitionsGetTheirMessageAndKeepTheFocus)
{
    struct bad_edit {
        int control;
        std::wstring text;
        std::wstring message;
    };
    // The cases run one after the other in a single wizard, on the selected field Field_1. That is
    // why 'Field_0' is a duplicate: it is the name of the other added field. The length 300 lies
    // above the limit of 255.
    const std::vector<bad_edit> cases = {
        {res::field_parameter_panel::name_edit, L"", L"The field name must be specified!"},
        {res::field_parameter_panel::name_edit, L"Field_0", L"The field with name 'Field_0' already exists!"},
        {res::field_parameter_panel::name_edit, L"SHAPE_Length", L"The name 'SHAPE_Length' is reserved!"},
        {res::field_parameter_panel::length_edit, L"300", L"The field length must be from 0 to 255"},
    };
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), true, false);
    driver.on_next_window([&](ui::window_probe& w) {
        wizard.choose_output(gpkg_path(L"refused"), 2);
        w.press(res::aggregate_dlg::next_button);
        w.press(res::field_parameter_panel::add_button);
        // The second Add makes Field_1 and leaves it selected, while Field_0 stays as the name to
        // collide with.
        w.press(res::field_parameter_panel::add_button);
        ASSERT_EQ(w.state(res::field_parameter_panel::field_list).items.back(), L"Field_1");
        for (const bad_edit& c : cases) {
            w.type(c.control, c.text);
            EXPECT_EQ(driver.last_message(), c.message);
        }
        // None of the refused names may reach the list: the field still has the name it had before
        // the first case.
        EXPECT_EQ(w.state(res::field_parameter_panel::field_list).items.back(), L"Field_1");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_FALSE(wizard.output_dataset);
    EXPECT_FALSE(gpkg_has("refused"));
}

// An output folder that turned into a link to itself after it was chosen
// fails inside the standard library at Finish: the user gets its reason.
TEST_F(RestructureWizard, AnOutputTheSystemRefusesAtFinishIsReportedWithItsReason)
{
    std::filesystem::create_directories(dir_ / "out.gdb");
    // The link target is relative, so it is looked up in out.gdb and leads back to the link
    // itself. Following it can never end, and the system gives up with the error whose text is
    // checked below.
    std::filesystem::create_directory_symlink("loop", dir_ / "out.gdb" / "loop");
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), true, true);
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        // A good output comes first, because the wizard has to get through its pages to the
        // summary before the bad one is put in its place.
        wizard.choose_output(gpkg_path(L"plots"), 2);
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::next_button);
        // Proves that the summary page is reached, so the next press is Finish and not another
        // Next.
        ASSERT_NE(w.state(res::restructure_wizard::summary_text).text.find(L"plots"), std::wstring::npos);
        wizard.choose_output((dir_ / "out.gdb" / "loop" / "plots").wstring(), 2);
        w.press(res::aggregate_dlg::next_button);
        EXPECT_NE(driver.last_message().find(L"Too many levels of symbolic links"), std::wstring::npos)
            << testing::PrintToString(driver.messages());
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // The checks on the message are inside the callback; without this flag the test could not tell
    // that they ran.
    EXPECT_TRUE(opened);
    EXPECT_FALSE(wizard.output_dataset);
    // The output chosen first must not have been made on the way either.
    EXPECT_FALSE(gpkg_has("plots"));
}

// Appending features to a data set that holds none (a table without
// shapes) says so on the page, which stays with nothing to append to.
TEST_F(RestructureWizard, AnAppendTargetWithoutFeaturesIsToldOnThePage)
{
    // A null geometry type makes a plain table, which has no features to append to.
    create_table(IWorkspacePtr(gpkg_).get(), L"plain", esriGeometryNull, {{L"N", esriFieldTypeInteger}});
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), false, false);
    const std::wstring store = (dir_ / "data.gpkg").wstring();
    // Takes the place of the file dialog behind the Select File button and answers with the table.
    // The location is captured by value, so the answer does not depend on the local variable.
    wizard.browse_output = [store](const output_request&) {
        return std::optional<chosen_output>(chosen_output{store, L"plain", 2});
    };
    bool stayed_open = false;
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::restructure_source_pages::layer_combo, L"Wells");
        w.tick(res::restructure_source_pages::append_box);
        w.press(res::restructure_source_pages::select_file_button);
        // Read before Cancel is pressed, since afterwards the window is closed in any case.
        stayed_open = w.is_open();
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed_open);
    EXPECT_NE(driver.last_message().find(L"'plain' in '" + store + L"' is a table, not a feature class."),
              std::wstring::npos)
        << testing::PrintToString(driver.messages());
    EXPECT_FALSE(wizard.output_dataset);
}

// A shapefile cut short (its main file ends inside the header) cannot be
// opened to append to: the page says why in the program's own box and
// keeps the entries.
TEST_F(RestructureWizard, ADamagedAppendTargetIsToldOnThePageInTheProgramsBox)
{
    const std::filesystem::path folder = dir_ / "targets";
    std::filesystem::create_directories(folder);
    {
        // The block closes the data set at its end, which writes the shapefile out to disk. The
        // file has to be complete and closed before it is cut below.
        std::unique_ptr<GDALDataset> shapefile(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")->Create(
            (folder / "wells.shp").string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(shapefile);
        OGRLayer* layer = shapefile->CreateLayer("wells", nullptr, wkbPoint, nullptr);
        ASSERT_TRUE(layer);
        OGRFieldDefn zone("ZONE", OFTString);
        ASSERT_EQ(layer->CreateField(&zone), OGRERR_NONE);
        OGRFeature feature(layer->GetLayerDefn());
        OGRPoint point(1, 2);
        feature.SetGeometry(&point);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    // The header of a .shp file takes 100 bytes and the one point record 28, so the file goes from
    // 128 bytes to 60 and ends within the header. The other files of the shapefile stay whole.
    std::filesystem::resize_file(folder / "wells.shp", 60);
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), false, false);
    const std::wstring location = folder.wstring();
    wizard.browse_output = [location](const output_request&) {
        return std::optional<chosen_output>(chosen_output{location, L"wells.shp", 1});
    };
    bool stayed_open = false;
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::restructure_source_pages::layer_combo, L"Wells");
        w.tick(res::restructure_source_pages::append_box);
        w.press(res::restructure_source_pages::select_file_button);
        stayed_open = w.is_open();
        // The append box must still be ticked after the message: a target that fails to open does
        // not undo the user's choice.
        EXPECT_EQ(w.state(res::restructure_source_pages::append_box).checked, 1);
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayed_open);
    const std::vector<ui::modal_record> shown = driver.shown();
    // Searches from the end for the latest message box, since the list also records other windows
    // such as the wizard itself. The list is held in a local variable so that both iterators
    // belong to the same vector.
    const auto box = std::find_if(shown.rbegin(), shown.rend(),
                                  [](const ui::modal_record& r) { return r.window == "message_box"; });
    // Without a match the iterator is rend, which must not be dereferenced in the lines below.
    ASSERT_NE(box, shown.rend());
    EXPECT_EQ(box->caption, product_name());
    EXPECT_NE(box->text.find(L"The shapefile 'wells' in '" + location + L"' cannot be read"), std::wstring::npos)
        << utils::to_utf8(box->text);
    EXPECT_FALSE(wizard.output_dataset);
}

// Covers the refusals on the source page, then a field deletion that has to survive Back and Next,
// then the copy. Restructure mode has no separate summary page, so Next on the structure page is
// already Finish.
TEST_F(RestructureWizard, RestructureCopiesTheChosenFieldsOfTheWellsAndBackKeepsTheDesign)
{
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), false, false);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Table Restructure");
        w.choose(res::restructure_source_pages::layer_combo, L"Wells");
        // No output has been chosen yet, so the page refuses to go on and the wizard stays where
        // it is; the refusals below depend on that.
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(driver.last_message(), L"File name must be specified!");
        // The output is the source layer itself, which would be read and written at once.
        wizard.choose_output(gpkg_path(L"Wells"), 2);
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        for (const std::wstring& source : other_paths_of_the_wells()) {
            // The expected text is the same in each round, so last_message alone would also match
            // the message of the round before. The count shows that this path brought exactly one
            // new message.
            const std::size_t shown = driver.messages().size();
            wizard.choose_output(source, 2);
            w.press(res::aggregate_dlg::next_button);
            EXPECT_EQ(driver.messages().size(), shown + 1) << utils::to_utf8(source);
            EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        }
        wizard.choose_output(gpkg_path(L"wells_copy"), 2);
        EXPECT_EQ(w.state(res::restructure_source_pages::storage_label).text, L"Personal Geodatabase ");
        w.save_png(screenshot("dialog_11000_restructure_source"));
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(w.state(res::field_parameter_panel::field_list).items,
                  (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"ZONE", L"DEPTH"}));
        // Rows count from 0 (OBJECTID, SHAPE, ZONE, DEPTH), so row 3 is DEPTH.
        w.choose(res::field_parameter_panel::field_list, 3);
        w.press(res::field_parameter_panel::delete_button);
        // Going back and forth without a new choice of layer must keep the design; if the
        // structure page were filled from the source again, DEPTH would return.
        w.press(res::aggregate_dlg::back);
        w.press(res::aggregate_dlg::next_button);
        EXPECT_EQ(w.state(res::field_parameter_panel::field_list).items,
                  (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"ZONE"}));
        w.press(res::aggregate_dlg::next_button);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    // Finish has only made the output with its fields; the rows are copied by this run, outside
    // the dialog.
    HeadlessProgressTracker tracker;
    run_restructure(wizard, tracker, nullptr);
    EXPECT_EQ(names_of(wizard.output_dataset->Fields().get()),
              (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"ZONE"}));
    EXPECT_EQ(column_values(wizard.output_dataset.get(), L"ZONE"),
              (std::vector<VARIANT>{VARIANT(L"A"), VARIANT(L"A"), VARIANT(L"B")}));
}

// Three callbacks are queued: the wizard, the editor closed with OK and the editor closed with
// Cancel. Each press of the edit button opens an editor inside the wizard's callback, which goes
// on only when that editor has closed.
TEST_F(RestructureWizard, AnExpressionWrittenInItsEditorFillsTheNewFieldAndCancelKeepsIt)
{
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), false, false);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::restructure_source_pages::layer_combo, L"Wells");
        wizard.choose_output(gpkg_path(L"wells_twice"), 2);
        w.press(res::aggregate_dlg::next_button);
        w.choose(res::field_parameter_panel::field_list, 3);
        w.press(res::field_parameter_panel::add_button);
        w.type(res::field_parameter_panel::name_edit, L"TWICE");
        w.choose(res::field_parameter_panel::type_combo, L"Double");
        EXPECT_TRUE(w.state(res::field_parameter_panel::edit_expression_button).enabled);
        // The box cannot be ticked as long as the field has no expression.
        EXPECT_FALSE(w.state(res::field_parameter_panel::use_expression_box).enabled);
        w.press(res::field_parameter_panel::edit_expression_button);
        // The wizard shows the expression without the blanks and the line break around it, though
        // the editor was given "  [DEPTH] * 2\n".
        EXPECT_EQ(w.state(res::field_parameter_panel::expression_edit).text, L"[DEPTH] * 2");
        EXPECT_TRUE(w.state(res::field_parameter_panel::use_expression_box).enabled);
        // Writing an expression makes the box available but does not tick it; the user has to turn
        // the expression on.
        EXPECT_EQ(w.state(res::field_parameter_panel::use_expression_box).checked, BST_UNCHECKED);
        // Opens the editor a second time; it types [ZONE] and cancels, so the old expression must
        // stay.
        w.press(res::field_parameter_panel::edit_expression_button);
        EXPECT_EQ(w.state(res::field_parameter_panel::expression_edit).text, L"[DEPTH] * 2");
        w.tick(res::field_parameter_panel::use_expression_box);
        w.save_png(screenshot("dialog_11100_table_structure_expression"));
        w.press(res::aggregate_dlg::next_button);
    });
    driver.on_next_window([](ui::window_probe& editor) {
        EXPECT_EQ(editor.state(15505).text, L"TWICE =");
        // The editor offers the fields of the source layer, so the new field TWICE is not among
        // them.
        EXPECT_EQ(editor.state(15504).items, (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"ZONE", L"DEPTH"}));
        editor.type(res::edit_expression_dlg::expression, L"  [DEPTH] * 2\n");
        editor.press(IDOK);
        EXPECT_FALSE(editor.is_open());
    });
    driver.on_next_window([](ui::window_probe& editor) {
        // The editor gets back the text exactly as typed, with its blanks and line break, and not
        // the trimmed form shown in the wizard.
        EXPECT_EQ(editor.state(res::edit_expression_dlg::expression).text, L"  [DEPTH] * 2\n");
        editor.type(res::edit_expression_dlg::expression, L"[ZONE]");
        editor.press(IDCANCEL);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    HeadlessProgressTracker tracker;
    run_restructure(wizard, tracker, nullptr);
    // The depths of the three wells are 2, 3 and 10, which the expression doubles to 4, 6 and 20.
    EXPECT_EQ(column_values(wizard.output_dataset.get(), L"TWICE"),
              (std::vector<VARIANT>{VARIANT(4.0), VARIANT(6.0), VARIANT(20.0)}));
}

// Adds a field named ZONE by hand and then imports one of the same name, so the list must end with
// a single ZONE and not two.
TEST_F(RestructureWizard, ImportedFieldsJoinTheDesignAndAnExistingNameIsReplaced)
{
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), true, false);
    wizard.output_kind = 2;
    // Answers the question for a source with the wells themselves, in place of a file dialog.
    wizard.browse_import_source = [&] { return std::optional<std::wstring>(gpkg_path(L"wells")); };
    driver.on_next_window([&](ui::window_probe& w) {
        wizard.choose_output(gpkg_path(L"zones_table"), 2);
        w.press(res::aggregate_dlg::next_button);
        w.press(res::field_parameter_panel::add_button);
        w.type(res::field_parameter_panel::name_edit, L"ZONE");
        // The field selection opens inside this press and is handled by the second callback, so
        // the list is read only after its OK.
        w.press(res::field_parameter_panel::import_button);
        EXPECT_EQ(w.state(res::field_parameter_panel::field_list).items,
                  (std::vector<std::wstring>{L"OID", L"ZONE", L"DEPTH"}));
        w.press(IDCANCEL);
    });
    driver.on_next_window([&](ui::window_probe& w) {
        // Object id and shape are not offered for import, and the fields that are offered start
        // out selected, so OK alone takes both.
        EXPECT_EQ(w.state(res::select_fields_dlg::field_list).items,
                  (std::vector<std::wstring>{L"ZONE  [String]", L"DEPTH  [Double]"}));
        EXPECT_EQ(w.state(res::select_fields_dlg::field_list).selected, (std::vector<int>{0, 1}));
        w.save_png(screenshot("dialog_15800_select_fields"));
        w.press(IDOK);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

// Finish already makes the output under a temporary name that starts with the chosen one and
// "_unfinished_", and a cancelled run has to remove it again.
TEST_F(RestructureWizard, CancelDuringTheCopyLeavesNoOutputInTheGeoPackage)
{
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), false, false);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::restructure_source_pages::layer_combo, L"Wells");
        wizard.choose_output(gpkg_path(L"never"), 2);
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::next_button);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK);
    // Shows that there is something to remove; without it the check after the run would pass even
    // if Finish had made nothing.
    ASSERT_TRUE(gpkg_has_starting("never_unfinished_"));
    HeadlessProgressTracker tracker;
    // The cancel is requested before the run begins, so the outcome does not depend on timing.
    tracker.request_cancel();
    EXPECT_THROW(run_restructure(wizard, tracker, nullptr), OperationCancelledException);
    EXPECT_FALSE(gpkg_has_starting("never_unfinished_"));
    EXPECT_FALSE(gpkg_has("never"));
}

}  // namespace
}  // namespace velkor::test
