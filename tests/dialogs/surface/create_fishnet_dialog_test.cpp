// Create Fishnet, driven as a user would over a projected map.
#include <gtest/gtest.h>

#include <ogr_core.h>

#include <cmath>

#include <QLineEdit>

#include "dialogs/create_fishnet_dlg.h"
#include "dialogs/format_number.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "res/dialog_ids.h"
#include "tests/core_ui/dialogs/replace_question.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

using fishnet_dialog =
    velkor::dialog_impl<velkor::dialog<CCreateFishnetDlg, HtmlHelp_tag, HtmlHelp_tag>, CCreateFishnetDlg::IDD>;

// Drives the Create Fishnet dialog over a map with a known view and checks the extent, the cell
// counts and sizes, the index fields and the output. The fixture sets the map up before each
// dialog is built; a test may preset values on the dialog, then registers a handler and calls
// DoModal, during which the handler works the controls. Outputs are set on the dialog object from
// inside the handler, just before OK. Extent, counts and feature class are read back from the same
// object after DoModal returns. The last test needs no window and checks the number text that the
// edits rely on.
class FishnetDialog : public SurfaceDialogFixture {
protected:
    // A map in UTM zone 33N showing 1000 x 600 m.
    void SetUp() override
    {
        focus_map()->putref_SpatialReference(projected(32633).get());
        IEnvelopePtr view(create_geometry(esriGeometryEnvelope));
        // Left, bottom, right, top: 501000 - 500000 = 1000 m wide and 6000600 - 6000000 = 600 m
        // high. The limits tested below, such as a cell height of 601, follow from these numbers.
        view->PutCoords(500000, 6000000, 501000, 6000600);
        IActiveViewPtr(focus_map())->put_Extent(view.get());
    }

    // Switches to the custom source before typing, so that the four bounds come from the edits.
    // They are passed as text in the order left, bottom, right, top, which lets a test type
    // something that is no number.
    void type_extent(ui::window_probe& w, const std::wstring& left, const std::wstring& bottom,
                     const std::wstring& right, const std::wstring& top)
    {
        w.choose(res::create_fishnet_dlg::source_list, L"<Custom>");
        w.type(res::create_fishnet_dlg::left_edit, left);
        w.type(res::create_fishnet_dlg::bottom_edit, bottom);
        w.type(res::create_fishnet_dlg::right_edit, right);
        w.type(res::create_fishnet_dlg::top_edit, top);
    }
};

// The first pass takes the view as it is, the second types the four displayed bounds back in. Both
// must end in the same grid, so what the edits show has to be precise enough to rebuild the
// extent.
TEST_F(FishnetDialog, TheCurrentViewAndTheSameTypedExtentGiveTheSameGrid)
{
    struct grid {
        double xmin, ymin, xmax, ymax, width, height;
        unsigned long rows, columns;
    };
    std::vector<grid> grids;
    // The view pass runs first, and its grid at index 0 is the reference for the typed one.
    for (const bool typed : {false, true}) {
        ui::dialog_driver driver;
        fishnet_dialog dialog(nullptr, document_.get());
        dialog.set_rows_count(4);
        dialog.set_columns_count(5);
        dialog.rows_by_count = true;
        // Declared outside the handler because they are compared with the final extent after the
        // dialog has closed.
        std::wstring left, bottom, right, top;
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_EQ(w.caption(), L"Create Fishnet");
            EXPECT_EQ(w.state(res::create_fishnet_dlg::source_list).items,
                      (std::vector<std::wstring>{L"Current extent", L"<Custom>"}));
            // Read before anything is typed, so in both passes these are the bounds of the current
            // view.
            left = w.state(res::create_fishnet_dlg::left_edit).text;
            bottom = w.state(res::create_fishnet_dlg::bottom_edit).text;
            right = w.state(res::create_fishnet_dlg::right_edit).text;
            top = w.state(res::create_fishnet_dlg::top_edit).text;
            // Position 0 means that the description starts with this text; the domain numbers
            // after it are left open.
            EXPECT_EQ(w.state(res::create_fishnet_dlg::description_edit)
                          .text.find(L"Type: Projected Coordinate System\nName: WGS 84 / UTM zone 33N\nCoordinate "
                                     L"Unit: Meter\nX Domain: "),
                      0u);
            if (typed) {
                type_extent(w, left, bottom, right, top);
                EXPECT_TRUE(w.state(res::create_fishnet_dlg::change_button).enabled);
            } else {
                // The spatial reference can be changed for a typed extent, not for the one taken
                // from the view.
                EXPECT_FALSE(w.state(res::create_fishnet_dlg::change_button).enabled);
                EXPECT_TRUE(ui::shows_only(w.state(res::create_fishnet_dlg::path_edit)));
                w.save_png(screenshot("dialog_15400"));
            }
            // Each pass writes under its own name, or the second would meet the output of the
            // first and be asked whether to replace it.
            dialog.set_output(path_of(typed ? "typed" : "view"), 1);
            w.press(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        ASSERT_TRUE(dialog.get_output());
        IEnvelopePtr extent = dialog.get_extent();
        grids.push_back({extent->XMin(), extent->YMin(), extent->XMax(), extent->YMax(), dialog.cell_width,
                         dialog.cell_height, dialog.rows_count, dialog.columns_count});
        // The text was read at the start, so this ties the first display to the extent the dialog
        // ends with, at six decimals.
        EXPECT_EQ(left, utils::format_number(extent->XMin(), 6));
        EXPECT_EQ(top, utils::format_number(extent->YMax(), 6));
    }
    // Guards the indexing below.
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids[0].rows, 4u);
    EXPECT_EQ(grids[0].columns, 5u);
    EXPECT_EQ(grids[1].rows, grids[0].rows);
    EXPECT_EQ(grids[1].columns, grids[0].columns);
    // Six decimals round a bound by at most 0.0000005, so 1e-6 leaves room for the typed pass.
    EXPECT_NEAR(grids[1].xmin, grids[0].xmin, 1e-6);
    EXPECT_NEAR(grids[1].ymin, grids[0].ymin, 1e-6);
    EXPECT_NEAR(grids[1].xmax, grids[0].xmax, 1e-6);
    EXPECT_NEAR(grids[1].ymax, grids[0].ymax, 1e-6);
    EXPECT_NEAR(grids[1].width, grids[0].width, 1e-6);
    EXPECT_NEAR(grids[1].height, grids[0].height, 1e-6);
}

// The four bounds of a world map in metres show whole, minus sign and all.
TEST_F(FishnetDialog, TheBoundsOfAWorldExtentShowWhole)
{
    ui::dialog_driver driver;
    fishnet_dialog dialog(nullptr, document_.get());
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        // All four edits get a long negative number, 16 characters for left and right, since the
        // width of the text is what matters. Right equals left and top equals bottom, so this is
        // no usable extent; the test cancels and never presses OK.
        type_extent(w, L"-18040095.696147", L"-9020047.848074", L"-18040095.696147", L"-9020047.848074");
        for (const int id : {res::create_fishnet_dlg::left_edit, res::create_fishnet_dlg::bottom_edit,
                             res::create_fishnet_dlg::right_edit, res::create_fishnet_dlg::top_edit}) {
            // The real Qt edit is needed here, for its font metrics and its width in pixels.
            auto* edit = qobject_cast<QLineEdit*>(w.control(id));
            ASSERT_TRUE(edit);
            // The frame and the text margins take a few pixels of each side.
            EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width() - 8) << id;
        }
        w.save_png(screenshot("dialog_15400_world_extent"));
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(opened) << "the dialog never opened";
}

// Each case spoils one thing in a dialog that is otherwise ready for OK, and expects the matching
// message, a window that stays open and no output.
TEST_F(FishnetDialog, CountsAndSizesOutsideTheLimitsTurnRedAndOkRefusesThem)
{
    struct wrong_grid {
        const char* name;
        // Makes the wrong entry through the controls. It is a function because some cases have to
        // tick a radio or a box before they type.
        std::function<void(ui::window_probe&)> enter;
        std::wstring message;
    };
    // The numbers sit just past the limits: 10001 is one more than the 10000 allowed, and 601 is
    // one metre more than the view's height. A height of 0.05 is below the extent height yet
    // refused as well, since 600 / 0.05 = 12000 rows; the thinnest row that keeps to 10000 is 600
    // / 10000 = 0.06.
    const std::vector<wrong_grid> cases = {
        {"no columns", [](ui::window_probe& w) { w.type(res::create_fishnet_dlg::columns_count_edit, L"0"); },
         L"Invalid columns count!\nIt must be > 0 and <=10000"},
        {"too many columns", [](ui::window_probe& w) { w.type(res::create_fishnet_dlg::columns_count_edit, L"10001"); },
         L"Invalid columns count!\nIt must be > 0 and <=10000"},
        {"no columns typed", [](ui::window_probe& w) { w.type(res::create_fishnet_dlg::columns_count_edit, L""); },
         L"Invalid columns count!\nIt must be > 0 and <=10000"},
        {"rows taller than the extent",
         [](ui::window_probe& w) { w.type(res::create_fishnet_dlg::cell_height_edit, L"601"); },
         L"Invalid cell height!\nIt must be > 0.0 and <= extent height"},
        {"rows thinner than a ten-thousandth",
         [](ui::window_probe& w) { w.type(res::create_fishnet_dlg::cell_height_edit, L"0.05"); },
         L"Invalid cell height!\nIt must be > 0.0 and <= extent height"},
        {"too many rows",
         [](ui::window_probe& w) {
             // The row count is typed in count mode; the two height cases above type their value
             // without ticking a radio.
             w.tick(res::create_fishnet_dlg::rows_count_radio);
             w.type(res::create_fishnet_dlg::rows_count_edit, L"10001");
         },
         L"Invalid rows count!\nIt must be > 0 and <=10000"},
        {"a zero width",
         [](ui::window_probe& w) {
             // The width likewise belongs to size mode, so that radio comes first.
             w.tick(res::create_fishnet_dlg::columns_size_radio);
             w.type(res::create_fishnet_dlg::cell_width_edit, L"0");
         },
         L"Invalid cell width!\nIt must be > 0.0 and <= extent width"},
        {"left beyond right",
         [this](ui::window_probe& w) { type_extent(w, L"501000", L"6000000", L"500000", L"6000600"); },
         L"Invalid fishnet extent is specified:\nRight must be greater than left\nTop must be greater than "
         L"bottom\nFishnet extent "
         L"boundaries should be bounded by spatial reference domain"},
        {"a bound that is no number",
         [this](ui::window_probe& w) { type_extent(w, L"500000", L"6000000", L"far", L"6000600"); },
         L"Invalid fishnet extent is specified:\nRight must be greater than left\nTop must be greater than "
         L"bottom\nFishnet extent "
         L"boundaries should be bounded by spatial reference domain"},
        {"the same index names",
         [](ui::window_probe& w) {
             // Y_INDEX is the name the rows index field has when nobody types one, so giving it to
             // the columns makes the two collide.
             w.tick(res::create_fishnet_dlg::columns_index_box);
             w.type(res::create_fishnet_dlg::columns_field_edit, L"Y_INDEX");
         },
         L"Rows and columns index field names must be different"},
        {"a blank index name",
         [](ui::window_probe& w) {
             w.tick(res::create_fishnet_dlg::rows_index_box);
             // Two spaces, not an empty text: a name of blanks counts as not specified.
             w.type(res::create_fishnet_dlg::rows_field_edit, L"  ");
         },
         L"Rows index field name is not specified"},
    };
    for (const wrong_grid& c : cases) {
        ui::dialog_driver driver;
        fishnet_dialog dialog(nullptr, document_.get());
        driver.on_next_window([&](ui::window_probe& w) {
            c.enter(w);
            // The output is set in every case, so a missing path cannot be the reason for the
            // refusal.
            dialog.set_output(path_of("net"), 1);
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
            EXPECT_TRUE(w.is_open()) << c.name;
            // Needed to end DoModal, as the refused OK leaves the window open.
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        EXPECT_FALSE(dialog.get_output()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "net.shp")) << c.name;
    }
}

// An output that exists already is replaced only after one question, and
// No keeps it as it was.
TEST_F(FishnetDialog, AnExistingOutputIsReplacedOnlyAfterOneQuestion)
{
    // A single triangle with a field named OLD, which a new fishnet would not have.
    write_features("older_net", wkbPolygon, {{"OLD", OFTInteger}},
                   {{"POLYGON ((500000 6000000,500000 6000010,500010 6000010,500000 6000000))", {"1"}}});
    expect_one_replace_question(path_of("older_net.gpkg") + L"/older_net", L"older_net",
                                [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
                                    // Each call of the callback gets its own dialog with a small
                                    // grid of two by two, so the answer to the question is what
                                    // differs between runs.
                                    fishnet_dialog dialog(nullptr, document_.get());
                                    dialog.set_rows_count(2);
                                    dialog.set_columns_count(2);
                                    dialog.rows_by_count = true;
                                    return run_to_ok(dialog, driver, answer,
                                                     [&](ui::window_probe&) { dialog.set_output(path, 2); });
                                });
}

// The extent is 10 m high with three rows, so the cell height is 10 / 3. Count mode shows it with
// six decimals, while size mode shows it in full, because the count is then derived from the
// height. A shortened height could lose a row: six rows of 1.666667 m do not quite fit into 10 m,
// as 10 / 1.666667 is just under 6.
TEST_F(FishnetDialog, SizeModeDerivesTheCountFromTheFullCellSize)
{
    ui::dialog_driver driver;
    fishnet_dialog dialog(nullptr, document_.get());
    dialog.set_rows_count(3);
    dialog.rows_by_count = true;
    driver.on_next_window([&](ui::window_probe& w) {
        type_extent(w, L"500000", L"6000000", L"500010", L"6000010");
        EXPECT_EQ(w.state(res::create_fishnet_dlg::cell_height_edit).text, L"3.333333");
        w.tick(res::create_fishnet_dlg::rows_size_radio);
        EXPECT_EQ(w.state(res::create_fishnet_dlg::cell_height_edit).text, L"3.333333333333333");
        EXPECT_EQ(w.state(res::create_fishnet_dlg::rows_count_edit).text, L"3");
        // 10 / 4 = 2.5, and the half row is dropped, not rounded up.
        w.type(res::create_fishnet_dlg::cell_height_edit, L"4");
        EXPECT_EQ(w.state(res::create_fishnet_dlg::rows_count_edit).text, L"2");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    // The counts follow the typing at once, so they hold the new value although the dialog was
    // cancelled.
    EXPECT_EQ(dialog.rows_count, 2u);
    EXPECT_TRUE(dialog.rows_count_ok);
}

// Rows get letters and columns keep the default style, so one run covers both field types: a
// string of length 32 and an integer.
TEST_F(FishnetDialog, IndexFieldsFollowTheirStylesAndPositions)
{
    ui::dialog_driver driver;
    fishnet_dialog dialog(nullptr, document_.get());
    driver.on_next_window([&](ui::window_probe& w) {
        w.tick(res::create_fishnet_dlg::rows_index_box);
        w.choose(res::create_fishnet_dlg::rows_style_list, L"Letters");
        w.tick(res::create_fishnet_dlg::columns_index_box);
        w.choose(res::create_fishnet_dlg::geometry_list, L"Polygon");
        dialog.set_output(path_of("indexed"), 1);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    IFieldsPtr fields = ITablePtr(dialog.get_output())->Fields();
    // ASSERT, because the lines below ask for the fields at 2 and 3.
    ASSERT_EQ(fields->FieldCount(), 4);
    EXPECT_EQ(fields->Field(2)->Name(), L"Y_INDEX");
    EXPECT_EQ(fields->Field(2)->Type(), esriFieldTypeString);
    EXPECT_EQ(fields->Field(2)->Length(), 32);
    EXPECT_EQ(fields->Field(3)->Name(), L"X_INDEX");
    EXPECT_EQ(fields->Field(3)->Type(), esriFieldTypeInteger);
    // The positions kept on the dialog must match where the fields really are in the output, rows
    // before columns.
    EXPECT_EQ(dialog.rows_index_position, 2);
    EXPECT_EQ(dialog.columns_index_position, 3);
    EXPECT_EQ(dialog.rows_index_style, FishnetBuilder::Letters);
    EXPECT_EQ(dialog.get_output()->ShapeType(), esriGeometryPolygon);
}

// Uses one polygon layer both as the source of the extent and as the overlay for clipping. It then
// tries to write the output over that same layer, and at last switches to a geometry that cannot
// be clipped.
TEST_F(FishnetDialog, ALayersExtentAndItsOverlayClipOnlyPolygons)
{
    IFeatureClassPtr fields = write_features(
        "fields", wkbPolygon, {},
        {{"POLYGON ((500100 6000100, 500100 6000300, 500400 6000300, 500400 6000100, 500100 6000100))", {}}});
    add_feature_layer(fields.get(), L"Fields");
    ui::dialog_driver driver;
    fishnet_dialog dialog(nullptr, document_.get());
    // Starts with a geometry type for which the clip box is enabled; choosing Polyline further
    // down turns it off.
    dialog.set_geometry_type(4);
    driver.on_next_window([&](ui::window_probe& w) {
        // "Layer extent" is offered because the map now has a layer. "Selected features" is
        // missing, as nothing is selected.
        EXPECT_EQ(w.state(res::create_fishnet_dlg::source_list).items,
                  (std::vector<std::wstring>{L"Current extent", L"Layer extent", L"<Custom>"}));
        w.choose(res::create_fishnet_dlg::source_list, L"Layer extent");
        EXPECT_TRUE(w.state(res::create_fishnet_dlg::extent_layer_combo).visible);
        EXPECT_EQ(w.state(res::create_fishnet_dlg::left_edit).text, L"500100.000000");
        EXPECT_EQ(w.state(res::create_fishnet_dlg::top_edit).text, L"6000300.000000");
        EXPECT_TRUE(w.state(res::create_fishnet_dlg::clip_box).enabled);
        // The box is ticked before the overlay list is checked, and it stays ticked for the
        // refused OK and the switch to Polyline.
        w.tick(res::create_fishnet_dlg::clip_box);
        EXPECT_TRUE(w.state(res::create_fishnet_dlg::overlay_combo).enabled);
        // Points at the table the overlay is read from, so accepting it would destroy the input.
        dialog.set_output(path_of("fields.gpkg") + L"/fields", 2);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"Overlay and output storages must be different.");
        w.choose(res::create_fishnet_dlg::geometry_list, L"Polyline");
        EXPECT_FALSE(w.state(res::create_fishnet_dlg::clip_box).enabled);
        // Switching to lines clears the tick as well as disabling the box, so no clipping is left
        // set behind a disabled control.
        EXPECT_EQ(w.state(res::create_fishnet_dlg::clip_box).checked, BST_UNCHECKED);
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The overlay still has its one polygon after the refusal.
    EXPECT_EQ(ITablePtr(fields)->RowCount(nullptr), 1);
}

TEST_F(FishnetDialog, ChangeGivesTheTypedExtentAnotherSpatialReference)
{
    ui::dialog_driver driver;
    fishnet_dialog dialog(nullptr, document_.get());
    ISpatialReferencePtr offered;
    // Takes the place of the chooser: it notes which reference the dialog passes in and answers
    // with WGS 84 in degrees, so no further window opens.
    dialog.choose_spatial_reference = [&](ISpatialReference* current) {
        offered = current;
        return ISpatialReferencePtr(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326));
    };
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::create_fishnet_dlg::source_list, L"<Custom>");
        // Pressed after the custom source is chosen, since the button is disabled for the current
        // view.
        w.press(res::create_fishnet_dlg::change_button);
        EXPECT_EQ(w.state(res::create_fishnet_dlg::description_edit)
                      .text.find(L"Type: Geographic Coordinate System\nName: WGS 84"),
                  0u);
        // The UTM extent near 15 degrees east, 54 degrees north, in degrees.
        EXPECT_NEAR(std::stod(w.state(res::create_fishnet_dlg::left_edit).text), 15.0, 0.01);
        // The bounds are transformed to the new reference, not just relabelled: a northing of
        // 6000000 m becomes about 54.14 degrees.
        EXPECT_NEAR(std::stod(w.state(res::create_fishnet_dlg::bottom_edit).text), 54.14, 0.01);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    // Stays null if the button never called the chooser.
    ASSERT_TRUE(offered);
    // The chooser was given the projected reference in use before the change.
    EXPECT_TRUE(IProjectedCoordinateSystemPtr(offered));
}

// The two polygons do not overlap, so the bounds tell the selection from the whole layer: left is
// 500500 for the selected "oat" polygon, but would be 500100 with the "rye" one included.
TEST_F(FishnetDialog, SelectedFeaturesGiveTheExtentOfTheSelectionOnly)
{
    IFeatureClassPtr fields = write_features(
        "fields", wkbPolygon, {{"CROP", OFTString}},
        {{"POLYGON ((500100 6000100, 500100 6000300, 500400 6000300, 500400 6000100, 500100 6000100))", {"rye"}},
         {"POLYGON ((500500 6000400, 500500 6000500, 500900 6000500, 500900 6000400, 500500 6000400))", {"oat"}}});
    ILayerPtr layer = add_feature_layer(fields.get(), L"Fields");
    IQueryFilterPtr filter = gdb::new_query_filter();
    filter->put_WhereClause(L"CROP = 'oat'");
    // Selected before the dialog is built, so that "Selected features" is among its sources and
    // can be preset as the current one.
    IFeatureSelectionPtr(layer)->SelectFeatures(filter.get(), esriSelectionResultNew, false);
    ui::dialog_driver driver;
    fishnet_dialog dialog(nullptr, document_.get());
    dialog.set_extent_source(CCreateFishnetDlg::SelectedFeatures);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::create_fishnet_dlg::source_list).items,
                  (std::vector<std::wstring>{L"Current extent", L"Layer extent", L"Selected features", L"<Custom>"}));
        EXPECT_EQ(w.state(res::create_fishnet_dlg::source_list).text, L"Selected features");
        EXPECT_EQ(w.state(15416).text, L"(1/2 features selected)");
        EXPECT_EQ(w.state(res::create_fishnet_dlg::left_edit).text, L"500500.000000");
        EXPECT_EQ(w.state(res::create_fishnet_dlg::right_edit).text, L"500900.000000");
        EXPECT_EQ(w.state(res::create_fishnet_dlg::bottom_edit).text, L"6000400.000000");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

TEST(FishnetNumberText, ShowsTinyValuesInGeneralNotationAndTheRestWithFixedDecimals)
{
    struct number_case {
        double value;
        int precision;
        std::wstring text;
    };
    // A precision of 16 still gives 15 decimals for 2.5, the same number that size mode shows for
    // 3.333333333333333.
    const std::vector<number_case> cases = {
        {0.0, 6, L"0"},       {0.0005, 6, L"0.0005"}, {1234.5, 6, L"1234.500000"}, {2.5, 16, L"2.500000000000000"},
        {-7.25, 2, L"-7.25"},
    };
    for (const number_case& c : cases)
        EXPECT_EQ(utils::format_number(c.value, c.precision), c.text) << c.value;
    // Far beyond any coordinate domain: the whole fixed text, safely.
    EXPECT_EQ(utils::format_number(1e300, 6).size(), 301u + 7u);
}

}  // namespace
}  // namespace velkor::test
