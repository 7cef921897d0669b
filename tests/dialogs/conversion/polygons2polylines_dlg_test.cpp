// Convert Polygons to Polylines and the OK sequence it shares with the other
// simple tool dialogs, on real layers through the dialog driver.
#include <gtest/gtest.h>

#include "core_ui/dialog_framework.h"
#include "core/text_conversions.h"
#include "dialogs/polygons2polylines_dlg.h"
#include "platform/geodatabase/workspace.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/conversion/conversion_fixture.h"
#include "tests/dialogs/conversion/shape_type_filter.h"

namespace velkor::test {
namespace {

using polygons2polylines_dialog =
    velkor::dialog_impl<velkor::dialog<CPolygons2PolylinesDlg, HtmlHelp_tag, HtmlHelp_tag>,
                        CPolygons2PolylinesDlg::IDD>;

// Every test gets a fresh instance from gtest, so the layers that SetUp adds and the outputs a
// test creates do not carry over. The tests follow one pattern: build a driver and a dialog,
// register a callback for the window, queue answers for message boxes, then call DoModal and check
// what the dialog holds afterwards.
class Polygons2PolylinesDialog : public ConversionFixture {
protected:
    void SetUp() override { AddConversionLayers(); }

    // Handed to the dialogs by address, so it lives in the fixture and outlasts every dialog a
    // test builds.
    ShapeTypes polygons_{esriGeometryPolygon};
};

TEST_F(Polygons2PolylinesDialog, OpensWithOnePolylineChosenAndOnlyPolygonLayersListed)
{
    ui::dialog_driver driver;
    polygons2polylines_dialog dialog(nullptr, document_.get(), &polygons_);
    // Seeded before DoModal, because the window takes its first state from the dialog's fields.
    // With true the split box opens ticked and the two radio buttons are usable.
    dialog.split_adjacent = true;
    // DoModal blocks until the window closes, so the callback has to be registered first and runs
    // while DoModal is waiting. It must end by closing the window, or the test would hang there.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Convert Polygons to Polylines");
        EXPECT_EQ(w.state(res::simple_tool_dialog::input).items, std::vector<std::wstring>{L"Parcels"});
        EXPECT_EQ(w.state(res::polygons2polylines_dlg::split).checked, BST_CHECKED);
        EXPECT_EQ(w.state(res::polygons2polylines_dlg::one_polyline).checked, BST_CHECKED);
        EXPECT_EQ(w.state(res::polygons2polylines_dlg::two_polylines).checked, BST_UNCHECKED);
        EXPECT_TRUE(w.state(res::polygons2polylines_dlg::one_polyline).enabled);
        EXPECT_EQ(w.state(res::polygons2polylines_dlg::name).text, L"ID");
        w.save_png(screenshot("conversion_dialog_14000"));
        // The two radio buttons only refine the split, so clearing the box has to disable both of
        // them.
        w.tick(res::polygons2polylines_dlg::split, false);
        EXPECT_FALSE(w.state(res::polygons2polylines_dlg::one_polyline).enabled);
        EXPECT_FALSE(w.state(res::polygons2polylines_dlg::two_polylines).enabled);
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancel must leave no output behind, not even an empty one.
    EXPECT_FALSE(dialog.output_feature_class);
}

TEST_F(Polygons2PolylinesDialog, EachModeBuildsItsOutputFields)
{
    // One way of filling in the dialog and what OK must make of it. The value in mode is the
    // expected adjacent_mode: 0 without the split, 1 for the split with one polyline, 2 for the
    // split with two. Entry i of field_map belongs to output field i and holds a source field
    // index, or -1 where nothing is copied from the source.
    struct mode_case {
        bool split;
        int radio;
        int mode;
        std::vector<std::wstring> fields;
        std::vector<int> field_map;
    };
    // In modes 0 and 2 only NAME, output field 2, is copied, from source field 2, while ID is new
    // and maps to -1. Mode 1 has LEFT_FID and RIGHT_FID in place of NAME and ID, so its map is -1
    // throughout.
    const std::vector<mode_case> cases = {
        {false,
         res::polygons2polylines_dlg::one_polyline,
         0,
         {L"OBJECTID", L"SHAPE", L"NAME", L"ID", L"Shape_Length"},
         {-1, -1, 2, -1, -1}},
        {true,
         res::polygons2polylines_dlg::one_polyline,
         1,
         {L"FID", L"SHAPE", L"LEFT_FID", L"RIGHT_FID", L"Shape_Length"},
         {-1, -1, -1, -1, -1}},
        {true,
         res::polygons2polylines_dlg::two_polylines,
         2,
         {L"OBJECTID", L"SHAPE", L"NAME", L"ID", L"Shape_Length"},
         {-1, -1, 2, -1, -1}},
    };
    int n = 0;
    for (const mode_case& c : cases) {
        ui::dialog_driver driver;
        polygons2polylines_dialog dialog(nullptr, document_.get(), &polygons_);
        // The counter gives lines0, lines1 and lines2, so no case runs into the output of an
        // earlier one and its question about replacing.
        const std::wstring path = gpkg_path(L"lines" + std::to_wstring(n++));
        driver.on_next_window([&](ui::window_probe& w) {
            dialog.child.set_output(path, 2);
            w.tick(res::polygons2polylines_dlg::split, c.split);
            // Without the split both radio buttons are disabled, so the choice is made only when
            // the box is ticked.
            if (c.split)
                w.tick(c.radio);
            w.press(IDOK);
        });
        // A failure here ends the test, since the checks below need the output. The text of the
        // last message box goes into the failure report, because a refused OK shows its reason
        // only there.
        ASSERT_EQ(dialog.DoModal(), IDOK)
            << c.mode << " " << (driver.messages().empty() ? std::string() : utils::to_utf8(driver.last_message()));
        EXPECT_EQ(dialog.adjacent_mode, c.mode);
        ASSERT_TRUE(dialog.output_feature_class);
        ITablePtr output(dialog.output_feature_class);
        EXPECT_EQ(field_names(output.get()), c.fields) << c.mode;
        EXPECT_EQ(dialog.field_map, c.field_map) << c.mode;
        EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPolyline);
        // OK creates the output with its fields but writes no rows; filling it is left to the run
        // that follows the dialog.
        EXPECT_EQ(row_count(output.get()), 0);
    }
}

// Wrong input gets its message, the dialog stays open with the entries and
// nothing is created.
TEST_F(Polygons2PolylinesDialog, WrongInputIsRefusedAndCreatesNothing)
{
    // The two hooks default to doing nothing, so rows that leave them out can still be called
    // without a check. They wrap a single case, for a state that has to be set up before the
    // dialog and undone after it.
    struct wrong_case {
        const char* name;
        std::wstring output;  // "" = none chosen
        std::wstring id_text;
        std::vector<int> answers;  // to the questions, in order
        std::wstring message;  // "" = no message at all
        std::function<void()> before = [] {};
        std::function<void()> after = [] {};
    };
    // Another interface of the same geodatabase object. The lambdas in the table capture this
    // pointer by reference, so it is declared before the table and outlives it.
    IWorkspaceEditPtr edited(gdb_);
    // PARCELS in capitals must still be recognised as the input, so the comparison may not depend
    // on case. The ID name of blanks and a tab counts as no name. The last two rows expect no
    // refusal text, only a question that is answered No, after which the dialog stays open.
    const std::vector<wrong_case> cases = {
        {"no output chosen", L"", L"ID", {}, L"Please specify output storage!"},
        {"ID name of blanks", gpkg_path(L"lines"), L" \t ", {}, L"ID field name is not specified!"},
        {"the input itself", gpkg_path(L"PARCELS"), L"ID", {}, L"Source and output storages must be different."},
        {"a folder that does not exist",
         path_in(L"missing/lines.shp"),
         L"ID",
         {},
         L"Cannot create output dataset here."},
        {"a workspace being edited",
         path_in(L"city.gdb/lines"),
         L"ID",
         {},
         L"Cannot create output storage in workspace that is being edited.",
         [&] { edited->StartEditing(false); },
         [&] { edited->StopEditing(false); }},
        {"ID name of a source field, answered No", gpkg_path(L"lines"), L"NAME", {IDNO}, L""},
        {"an existing output, answered No", gpkg_path(L"roads"), L"ID", {IDNO}, L""},
    };
    // Taken before the cases run, to show at the end that the refused replacement of roads did not
    // touch its rows.
    const long road_rows = row_count(ITablePtr(roads_).get());
    for (const wrong_case& c : cases) {
        // For the edited workspace this opens the edit session before the dialog exists. The
        // checks in the loop are EXPECT and not ASSERT, so a failed one still reaches the matching
        // after() and the session does not leak into the next case.
        c.before();
        ui::dialog_driver driver;
        polygons2polylines_dialog dialog(nullptr, document_.get(), &polygons_);
        driver.on_next_window([&](ui::window_probe& w) {
            // An empty path stands for no choice, so set_output is not called at all and the
            // dialog keeps its initial state.
            if (!c.output.empty())
                dialog.child.set_output(c.output, 2);
            w.type(res::polygons2polylines_dlg::name, c.id_text);
            w.press(IDOK);
            // A refused OK keeps the window and the typed text, so the user can correct the entry.
            // The Cancel below is what ends DoModal, hence the IDCANCEL result for each case.
            EXPECT_TRUE(w.is_open()) << c.name;
            EXPECT_EQ(w.state(res::polygons2polylines_dlg::name).text, c.id_text) << c.name;
            w.press(IDCANCEL);
        });
        // The answers have to be queued before DoModal, since the boxes come up while it runs.
        for (int answer : c.answers)
            driver.answer_next_message_box(answer);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        // Where no text is expected, the number of boxes must equal the number of answers. Each
        // row answered No therefore allows exactly one question and no further message after it.
        if (c.message.empty())
            EXPECT_EQ(driver.messages().size(), c.answers.size()) << c.name;
        else
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
        EXPECT_FALSE(dialog.output_feature_class) << c.name;
        // The field map has to stay empty too, so that a refused OK leaves no half-prepared state
        // in the dialog.
        EXPECT_TRUE(dialog.field_map.empty()) << c.name;
        c.after();
    }
    // Checking the output path must not create the folder as a side effect. The two workspaces are
    // then asked for lines, and opening a class that does not exist throws.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing"));
    EXPECT_THROW(gpkg_->OpenFeatureClass(L"lines"), _com_error);
    EXPECT_THROW(gdb_->OpenFeatureClass(L"lines"), _com_error);
    // The existing output kept its features and its layer.
    EXPECT_EQ(row_count(ITablePtr(roads_).get()), road_rows);
    EXPECT_EQ(contents(focus_map().get()),
              (std::vector<std::wstring>{L"Parcels", L"Roads", L"Wells", L"Groves", L"|", L"Owners"}));
}

TEST_F(Polygons2PolylinesDialog, AnIdNameOfASourceFieldAnsweredYesTakesThatFieldsPlace)
{
    ui::dialog_driver driver;
    polygons2polylines_dialog dialog(nullptr, document_.get(), &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        dialog.child.set_output(gpkg_path(L"lines"), 2);
        w.type(res::polygons2polylines_dlg::name, L"NAME");
        w.press(IDOK);
    });
    // Confirms the overwrite; the No answer to the same question is a row of the refusal test
    // above.
    driver.answer_next_message_box(IDYES);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(driver.messages().front(),
              L"One of source table fields has the same name as ID field.\nOverwrite this field with ID field?\n");
    // The ID field lands in position 2, where NAME was, so there are four fields and not five. Its
    // type is integer and its map entry is -1, because the source text is no longer copied into
    // it.
    IFieldsPtr fields = ITablePtr(dialog.output_feature_class)->Fields();
    EXPECT_EQ(names_of(fields.get()), (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"NAME", L"Shape_Length"}));
    EXPECT_EQ(fields->Field(2)->Type(), esriFieldTypeInteger);
    EXPECT_EQ(dialog.field_map, (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(dialog.source_id_field_name(), L"NAME");
}

TEST_F(Polygons2PolylinesDialog, AnIdNameTheShapefileRefusesIsCorrectedWithAWarning)
{
    ui::dialog_driver driver;
    polygons2polylines_dialog dialog(nullptr, document_.get(), &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        dialog.child.set_output(path_in(L"lines.shp"), 1);
        // Seventeen characters, while a shapefile's attribute table holds at most ten per field
        // name, so the name must be shortened.
        w.type(res::polygons2polylines_dlg::name, L"SOURCE_FEATURE_ID");
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_FALSE(driver.messages().empty());
    // Calling rfind with position 0 and comparing with 0 tests for a prefix. The changed names
    // that follow the heading are not compared.
    EXPECT_EQ(driver.messages().front().rfind(L"The following source field names are changed:\n\n", 0), 0u);
    // The converter gets the name the output really has.
    EXPECT_EQ(dialog.id_field_name.size(), 10u);
    // The shortened name has to be read back into id_field_name; with the typed one the lookup
    // would give a negative index.
    EXPECT_GE(ITablePtr(dialog.output_feature_class)->FindField(dialog.id_field_name), 0);
}

TEST_F(Polygons2PolylinesDialog, AnExistingOutputAnsweredYesIsReplacedAndLeavesTheMap)
{
    // A polyline output shown in the map, replaced by the new one.
    IFeatureClassPtr old =
        make_class(gpkg_.get(), L"old_lines", esriGeometryPolyline, {{"LINESTRING (0 0,1 1)", L"x"}});
    focus_map()->AddLayer(layer(old.get(), L"Old lines"));
    // Drops the test's own reference to the class before the dialog sets out to replace it.
    old = nullptr;
    ui::dialog_driver driver;
    polygons2polylines_dialog dialog(nullptr, document_.get(), &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        dialog.child.set_output(gpkg_path(L"old_lines"), 2);
        w.press(IDOK);
    });
    driver.answer_next_message_box(IDYES);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(driver.messages().front(), L"The output " + gpkg_path(L"old_lines") + L" already exists.\nReplace it?");
    // The old output stays whole under its name until the run keeps the new one.
    EXPECT_EQ(row_count(ITablePtr(gpkg_->OpenFeatureClass(L"old_lines")).get()), 1);
    // The old class has one row and the new one none, so the row count tells which of them holds
    // the name: 1 before keep() and 0 after it. The layer Old lines must be gone from the map by
    // then as well.
    dialog.staged_output.keep();
    EXPECT_EQ(row_count(ITablePtr(gpkg_->OpenFeatureClass(L"old_lines")).get()), 0);
    EXPECT_EQ(contents(focus_map().get()),
              (std::vector<std::wstring>{L"Parcels", L"Roads", L"Wells", L"Groves", L"|", L"Owners"}));
}

TEST_F(Polygons2PolylinesDialog, AMapWithoutPolygonLayersOffersNoInputAndSaysSo)
{
    // Parcels is the first layer and the only polygon layer, so deleting index 0 leaves the filter
    // nothing to pass.
    focus_map()->DeleteLayer(focus_map()->Layer(0));
    ui::dialog_driver driver;
    polygons2polylines_dialog dialog(nullptr, document_.get(), &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_TRUE(w.state(res::simple_tool_dialog::input).items.empty());
        // An output is chosen so that the missing input is the only thing left to refuse.
        dialog.child.set_output(gpkg_path(L"lines"), 2);
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(driver.last_message(), L"No input layer is chosen.");
    EXPECT_THROW(gpkg_->OpenFeatureClass(L"lines"), _com_error);
}

}  // namespace
}  // namespace velkor::test
