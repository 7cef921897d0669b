// The Sort Features/Records and Find Duplicates dialogs on a real map: the
// field lists, the checks of OK and the output they create.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QtCore/qnamespace.h>

#include "core/layer_utils_filter.h"
#include "core/output_dataset.h"
#include "core/text_conversions.h"
#include "dialogs/find_duplicates_dlg.h"
#include "dialogs/sort_features_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/workspace_factory.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/table/table_dialog_fixture.h"

namespace velkor::test {
namespace {

// The unnamed namespace keeps this class apart from the one of the same name in
// overlay_dialogs_test.cpp.
class FeatureLayers final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override { return IFeatureLayerPtr(layer) != nullptr; }
};

using sort_dialog =
    velkor::dialog_impl<velkor::dialog<CSortFeaturesDlg, HtmlHelp_tag, HtmlHelp_tag>, CSortFeaturesDlg::IDD>;
using duplicates_dialog =
    velkor::dialog_impl<velkor::dialog<CFindDuplicatesDlg, HtmlHelp_tag, HtmlHelp_tag>, CFindDuplicatesDlg::IDD>;

// The names come in the order of the table's fields, so a comparison also checks their positions.
std::vector<std::wstring> field_names(ITable* table)
{
    return names_of(table->Fields().get());
}

// The dialogs keep to the address of the filter, which is why it is a member here and not a
// temporary in a test.
class SortAndDuplicatesDialogs : public TableDialogFixture {
protected:
    void SetUp() override { AddTableMap(); }
    FeatureLayers filter_;
};

TEST_F(SortAndDuplicatesDialogs, SortListsTheFieldsAndCreatesTheOutputWithTheChosenOrder)
{
    ui::dialog_driver driver;
    sort_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) {
        // The list is sorted by name and leaves out the shape, which cannot be sorted by. The
        // output further down has the fields in table order instead.
        EXPECT_EQ(w.state(571).items, (std::vector<std::wstring>{L"DEPTH", L"NAME", L"OBJECTID"}));
        // NAME is moved before DEPTH, against the order of the list, so that the test can tell the
        // order of the moves from the alphabet.
        w.choose(571, L"NAME");
        w.press(550);
        w.choose(571, L"DEPTH");
        w.press(550);
        // Each move puts the fields after the chosen ones, in the order they were added.
        EXPECT_EQ(w.state(570).items, (std::vector<std::wstring>{L"NAME", L"DEPTH"}));
        EXPECT_EQ(w.state(571).items, (std::vector<std::wstring>{L"OBJECTID"}));
        // The direction menu works on the item chosen in this list, so NAME has to be current
        // before it opens.
        w.choose(570, 0);
        dialog.show_direction_menu();
        // Image 1 marks a descending field and 0 an ascending one. NAME alone was changed; DEPTH
        // keeps the ascending order that fields start with.
        EXPECT_EQ(w.state(570).images, (std::vector<int>{1, 0}));
        dialog.child.set_output(gpkg_path(L"wells_sorted"), 2);
        w.save_png(screenshot("dialog_340.png"));
        w.press(IDOK);
    });
    // The popup menu takes its answer from the same queue as the message boxes. The answer is
    // queued before DoModal, because the menu opens during it.
    driver.answer_next_message_box(2);  // "Sort Descending"
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const int depth = ITablePtr(wells_)->FindField(L"DEPTH");
    const int name = ITablePtr(wells_)->FindField(L"NAME");
    ASSERT_EQ(dialog.sort_fields.size(), 2u);
    // The order of the keys is the order of the chosen list, so NAME comes first although DEPTH
    // stands before it in the table.
    EXPECT_EQ(dialog.sort_fields[0].field_index, name);
    EXPECT_FALSE(dialog.sort_fields[0].ascending);
    EXPECT_EQ(dialog.sort_fields[1].field_index, depth);
    EXPECT_TRUE(dialog.sort_fields[1].ascending);
    ASSERT_TRUE(dialog.output_feature_class);
    EXPECT_TRUE(dialog.output_is_feature_class());
    // The output has the fields of Wells and one more at the end, ID, for the ID of the source
    // row.
    EXPECT_EQ(field_names(dialog.output_feature_class.get()),
              (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"DEPTH", L"NAME", L"ID"}));
    // One entry for each output field, with the index of the source field to copy. OBJECTID, the
    // shape and the added ID have -1, as this map does not fill them.
    EXPECT_EQ(dialog.field_map, (std::vector<int>{-1, -1, depth, name, -1}));
}

TEST_F(SortAndDuplicatesDialogs, ATableInputGivesATableOutput)
{
    ui::dialog_driver driver;
    sort_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) {
        // People is a plain table, and it is offered although the filter takes feature layers
        // alone.
        w.choose(res::simple_tool_dialog::input, L"People");
        EXPECT_EQ(w.state(571).items, (std::vector<std::wstring>{L"CITY", L"OBJECTID", L"OWNER"}));
        // Item 2 of the sorted list is OWNER. A double click moves it to the chosen fields without
        // the button.
        w.double_click(571, 2);
        // Without this tick the output gets no field for the source ID. That is why the list below
        // ends with CITY and the name of that field is empty.
        w.tick(15602, false);
        dialog.child.set_output(gpkg_path(L"people_sorted"), 2);
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.output_feature_class);
    // The member holds a table in spite of its name. The conversion gives null because the table
    // has no feature class interface.
    EXPECT_FALSE(IFeatureClassPtr(dialog.output_feature_class));
    EXPECT_EQ(field_names(dialog.output_feature_class.get()),
              (std::vector<std::wstring>{L"OBJECTID", L"OWNER", L"CITY"}));
    EXPECT_EQ(dialog.field_map, (std::vector<int>{-1, 1, 2}));
    EXPECT_EQ(dialog.source_id_field_name(), L"");
}

TEST_F(SortAndDuplicatesDialogs, BadEntriesGetTheirMessageAndCreateNothing)
{
    struct bad_entry {
        const char* name;
        bool duplicates;  // else sort
        // Makes the entries of one case. It takes the base class of both dialogs, so that one list
        // can hold cases for either of them.
        std::function<void(ui::window_probe&, table_tool_dlg_base&)> enter;
        std::wstring message;
    };
    // The inner function keeps its own copy of the list's number, because it runs long after this
    // call has returned.
    auto choose_key = [](int list) {
        return [list](ui::window_probe& w, table_tool_dlg_base&) { w.double_click(list, 0); };
    };
    // Some cases break more than one rule, and so they fix the order of the checks. A blank ID or
    // index name is reported although no field and no output was chosen, so the name is checked
    // first. "no compare field" has no output either, so the fields are checked before the output
    // there.
    const std::vector<bad_entry> cases = {
        {"no sort field", false,
         [](ui::window_probe&, table_tool_dlg_base& d) { d.child.set_output(L"/tmp/x.shp", 1); },
         L"Please select some fields to sort by."},
        {"blank ID name", false,
         [](ui::window_probe& w, table_tool_dlg_base&) { w.type(res::sort_features_dlg::name, L"  "); },
         L"ID field name is not specified!"},
        {"no output", false, choose_key(571), L"Please specify output storage!"},
        {"no compare field", true, [](ui::window_probe&, table_tool_dlg_base&) {},
         L"Please select some fields to compare by."},
        {"blank index name", true, [](ui::window_probe& w, table_tool_dlg_base&) { w.type(563, L" "); },
         L"Index field name is not specified!"},
    };
    for (const bad_entry& c : cases) {
        ui::dialog_driver driver;
        // The type of the dialog is known only at run time, so the object is held by its base
        // class.
        std::unique_ptr<table_tool_dlg_base> dialog;
        if (c.duplicates)
            dialog = std::make_unique<duplicates_dialog>(nullptr, document_.get(), &filter_, nullptr);
        else
            dialog = std::make_unique<sort_dialog>(nullptr, document_.get(), &filter_, nullptr);
        driver.on_next_window([&](ui::window_probe& w) {
            c.enter(w, *dialog);
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
            EXPECT_TRUE(w.is_open()) << c.name;
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL) << c.name;
        EXPECT_FALSE(dialog->output_feature_class) << c.name;
        // An empty map shows that the refused OK stopped before it began to prepare the output.
        EXPECT_TRUE(dialog->field_map.empty()) << c.name;
    }
}

TEST_F(SortAndDuplicatesDialogs, TheInputItselfIsRefusedAsOutputInAnyLetterCase)
{
    ui::dialog_driver driver;
    duplicates_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"People");
        // A field to compare by must be chosen first; without it OK would stop at that check and
        // never reach the output.
        w.double_click(559, 0);
        // Table names in a GeoPackage do not depend on letter case, so PEOPLE is the input table
        // itself.
        dialog.child.set_output(gpkg_path(L"PEOPLE"), 2);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The three rows are still there: the input was not replaced by an empty output.
    EXPECT_EQ(people_->RowCount(nullptr), 3);
}

TEST_F(SortAndDuplicatesDialogs, FindDuplicatesKeysComeInTheOrderOfTheMovesAndTheIndexFieldIsAdded)
{
    ui::dialog_driver driver;
    duplicates_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) {
        // Unlike the sort dialog, this list offers the shape too, as shapes can be compared for
        // equality though not put in order.
        EXPECT_EQ(w.state(559).items, (std::vector<std::wstring>{L"DEPTH", L"NAME", L"OBJECTID", L"SHAPE"}));
        EXPECT_EQ(w.state(563).text, L"Index");
        w.double_click(559, 1);  // NAME
        w.double_click(559, 0);  // DEPTH
        // DEPTH was moved second and still stands first. The keys further down follow this list
        // and not the order of the double clicks.
        EXPECT_EQ(w.state(560).items, (std::vector<std::wstring>{L"DEPTH", L"NAME"}));
        // The index field gets the name of a field that Wells already has, which brings up the
        // question answered below.
        w.type(563, L"NAME");
        dialog.child.set_output(gpkg_path(L"wells_twins"), 2);
        w.save_png(screenshot("dialog_16004.png"));
        w.press(IDOK);
    });
    // The index name is an input field's: replace it.
    driver.answer_next_message_box(IDYES);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(
        driver.messages().front(),
        L"One of source table fields has the same name as index field.\nOverwrite this field with index field?\n");
    const int depth = ITablePtr(wells_)->FindField(L"DEPTH");
    const int name = ITablePtr(wells_)->FindField(L"NAME");
    // The keys are indexes into the fields of the input, in the order of the chosen list.
    EXPECT_EQ(dialog.key_fields, (std::vector<std::int32_t>{depth, name}));
    ASSERT_TRUE(dialog.output_feature_class);
    IFieldsPtr fields = dialog.output_feature_class->Fields();
    EXPECT_EQ(names_of(fields.get()), (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"DEPTH", L"NAME", L"ID"}));
    // Field 3 keeps the name NAME but is now an integer: it holds the index and no longer the text
    // of the wells.
    EXPECT_EQ(fields->Field(3)->Type(), esriFieldTypeInteger);
    // The entry of NAME is -1 although the input has such a field. If it were mapped, the old text
    // would be copied into the index field.
    EXPECT_EQ(dialog.field_map, (std::vector<int>{-1, -1, depth, -1, -1}));
}

// An output that exists already is replaced only after one question,
// asked by the dialog; No keeps the dialog open and the old data.
TEST_F(SortAndDuplicatesDialogs, AnExistingOutputIsReplacedOnlyAfterOneQuestion)
{
    const std::vector<std::pair<std::wstring, dialog_run>> dialogs = {
        {L"older_twins",
         [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
             duplicates_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
             return run_to_ok(dialog, driver, answer, [&](ui::window_probe& w) {
                 // Any one field will do as a key; it is needed so that OK gets as far as the
                 // output.
                 w.double_click(559, 0);
                 dialog.child.set_output(path, 2);
             });
         }},
        {L"older_sorted",
         [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
             sort_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
             return run_to_ok(dialog, driver, answer, [&](ui::window_probe& w) {
                 // As above, one sort field is enough to get past the check that comes before the
                 // question.
                 w.double_click(571, 0);
                 dialog.child.set_output(path, 2);
             });
         }},
    };
    for (const auto& [name, run] : dialogs)
        expect_one_replace_question(name, run);
}

// The default index name "Index" is a name every workspace takes: no
// corrected names, and the output's index field is called so.
TEST_F(SortAndDuplicatesDialogs, TheDefaultIndexNameIsValidInEveryWorkspaceKind)
{
    // The third output lies inside this geodatabase, so it has to exist before the loop starts.
    gdb::new_file_gdb_workspace_factory()->Create(dir_.path().wstring(), L"out.gdb");
    struct output_case {
        std::wstring path;
        int kind;
    };
    // The number tells the dialog what kind of storage the path means: 1 goes with the shapefile,
    // 2 with the GeoPackage and 3 with the file geodatabase.
    const std::vector<output_case> outputs = {
        {output(L"twins.shp"), 1},
        {gpkg_path(L"twins"), 2},
        {output(L"out.gdb/twins"), 3},
    };
    for (const output_case& c : outputs) {
        ui::dialog_driver driver;
        duplicates_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_EQ(w.state(563).text, L"Index");
            w.double_click(559, 1);
            dialog.child.set_output(c.path, c.kind);
            w.press(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << utils::to_utf8(c.path);
        // An empty list rules out a message about corrected names as well as a question about
        // replacing, as none of the outputs exists yet.
        EXPECT_EQ(driver.messages(), std::vector<std::wstring>{}) << utils::to_utf8(c.path);
        EXPECT_EQ(dialog.index_field_name, L"Index");
        ASSERT_TRUE(dialog.output_feature_class);
        // FindField gives -1 for a name it does not find. The name is looked up in the created
        // table, because a workspace could have changed it on the way.
        EXPECT_GE(dialog.output_feature_class->FindField(L"Index"), 0) << utils::to_utf8(c.path);
    }
}

// The arrows move the chosen sort fields the way they point, and the
// direction menu opens from the chosen fields by a right click and from the
// keyboard.
TEST_F(SortAndDuplicatesDialogs, SortArrowsMoveTheWayTheyPointAndTheDirectionMenuOpens)
{
    ui::dialog_driver driver;
    sort_dialog dialog(nullptr, document_.get(), &filter_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) {
        // The three fields are selected together and moved by one press, and they keep the order
        // of the list.
        w.select(571, {0, 1, 2});
        w.press(550);
        ASSERT_EQ(w.state(570).items, (std::vector<std::wstring>{L"DEPTH", L"NAME", L"OBJECTID"}));
        // Item 2 is OBJECTID. It stays the chosen item while it moves, so the next key press moves
        // it again: from 2 to 1, to 0, and back to 1.
        w.choose(570, 2);
        // The keys go to the control that has the focus, here the pair of arrows.
        w.focus(561);
        w.key(Qt::Key_Up);
        EXPECT_EQ(w.state(570).items, (std::vector<std::wstring>{L"DEPTH", L"OBJECTID", L"NAME"}));
        w.key(Qt::Key_Up);
        EXPECT_EQ(w.state(570).items, (std::vector<std::wstring>{L"OBJECTID", L"DEPTH", L"NAME"}));
        w.key(Qt::Key_Down);
        EXPECT_EQ(w.state(570).items, (std::vector<std::wstring>{L"DEPTH", L"OBJECTID", L"NAME"}));

        // The click itself picks the item: DEPTH at 0 turns descending while OBJECTID, moved last,
        // is left as it was.
        w.right_click(570, 0);
        EXPECT_EQ(w.state(570).images, (std::vector<int>{1, 0, 0}));
        w.choose(570, 2);
        // The focus is still on the arrows and must go to the list, or the menu key would not
        // reach it.
        w.focus(570);
        w.key(Qt::Key_Menu);
        // NAME at 2 is now descending too, and the mark that DEPTH got by the mouse is kept.
        EXPECT_EQ(w.state(570).images, (std::vector<int>{1, 0, 1}));
        w.save_png(screenshot("dialog_340_directions.png"));
        w.press(IDCANCEL);
    });
    // The first menu takes this queued answer. The second is handled as a window of its own by the
    // script below, which can also save a picture of it.
    driver.answer_next_message_box(2);  // "Sort Descending", by the mouse
    driver.on_next_window([&](ui::window_probe& menu) {  // and by the keyboard
        menu.save_png(screenshot("dialog_340_direction_menu.png"));
        menu.choose_menu_item(2);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const auto shown = driver.shown();
    // The images alone would not show how the directions were changed. The count proves that a
    // menu really opened twice, once for the mouse and once for the keyboard.
    EXPECT_EQ(
        std::count_if(shown.begin(), shown.end(), [](const ui::modal_record& r) { return r.window == "popup_menu"; }),
        2);
}

}  // namespace
}  // namespace velkor::test
