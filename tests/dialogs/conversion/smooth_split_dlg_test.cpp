// Smooth Polylines and Split Polylines: their own choices and checks, and
// the polyline output they create, through the dialog driver.
#include <gtest/gtest.h>

#include "core_ui/dialog_framework.h"
#include "core/text_conversions.h"
#include "dialogs/smooth_polylines_dlg.h"
#include "dialogs/split_polylines_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/selection_set.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/conversion/conversion_fixture.h"
#include "tests/dialogs/conversion/shape_type_filter.h"

namespace velkor::test {
namespace {

using smooth_dialog =
    velkor::dialog_impl<velkor::dialog<CSmoothPolylinesDlg, HtmlHelp_tag, HtmlHelp_tag>, CSmoothPolylinesDlg::IDD>;
using split_dialog =
    velkor::dialog_impl<velkor::dialog<CSplitPolylinesDlg, HtmlHelp_tag, HtmlHelp_tag>, CSplitPolylinesDlg::IDD>;

// Adds a second polyline layer to the shared ones, so that one can be the input of Split Polylines
// while the other is offered as its splitter. Streams goes in at the top of the map, which makes
// it the first input and moves Parcels to index 1 and Roads to index 2; the tests below address
// layers by these positions.
class PolylineDialogs : public ConversionFixture {
protected:
    void SetUp() override
    {
        AddConversionLayers();
        IFeatureClassPtr more =
            make_class(gpkg_.get(), L"streams", esriGeometryPolyline, {{"LINESTRING (5 -1,5 11)", L"s"}});
        focus_map()->AddLayer(layer(more.get(), L"Streams"));
    }

    ShapeTypes polylines_{esriGeometryPolyline};
};

TEST_F(PolylineDialogs, SmoothOpensFromItsSeedsAndReadsTheLevelOnlyForBSplines)
{
    ui::dialog_driver driver;
    smooth_dialog dialog(nullptr, document_.get(), &polylines_);
    // The value is the position in the algorithm list: 0 is Bezier Splines and 1 is B-Splines. The
    // level box is usable only with 1.
    dialog.smoothing_algorithm = 1;
    dialog.level_of_detail = 300;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Smooth Polylines");
        EXPECT_EQ(w.state(res::simple_tool_dialog::input).items, (std::vector<std::wstring>{L"Streams", L"Roads"}));
        EXPECT_EQ(w.state(res::smooth_polylines_dlg::algorithm).items,
                  (std::vector<std::wstring>{L"Bezier Splines", L"B-Splines"}));
        EXPECT_EQ(w.state(res::smooth_polylines_dlg::algorithm).current, 1);
        EXPECT_TRUE(w.state(res::smooth_polylines_dlg::level).enabled);
        EXPECT_EQ(w.state(res::smooth_polylines_dlg::level).text, L"300");
        w.save_png(screenshot("conversion_dialog_16003"));
        // The level has no meaning for Bezier splines, so both the box and its label must be
        // disabled as soon as the choice changes.
        w.choose(res::smooth_polylines_dlg::algorithm, L"Bezier Splines");
        EXPECT_FALSE(w.state(res::smooth_polylines_dlg::level).enabled);
        EXPECT_FALSE(w.state(res::smooth_polylines_dlg::level_label).enabled);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    // The changed choice is kept although the dialog was cancelled.
    EXPECT_EQ(dialog.smoothing_algorithm, 0);
}

TEST_F(PolylineDialogs, SmoothChecksTheLevelOfDetail)
{
    // The value in level is what level_of_detail must hold after the dialog closes, whether OK was
    // accepted or not.
    struct level_case {
        int algorithm;
        std::wstring text;
        bool accepted;
        int level;
    };
    // The limits 50 and 500 are themselves valid, 49 and 501 are not, and a percent sign after the
    // number is allowed. A refused text leaves the level at its initial 100. The last row types
    // 9999 but uses Bezier splines, so the text is neither checked nor read and the level stays at
    // 100 as well.
    const std::vector<level_case> cases = {
        {1, L"49", false, 100}, {1, L"501", false, 100}, {1, L"", false, 100},    {1, L"50", true, 50},
        {1, L"500", true, 500}, {1, L"120%", true, 120}, {0, L"9999", true, 100},
    };
    int n = 0;
    for (const level_case& c : cases) {
        ui::dialog_driver driver;
        smooth_dialog dialog(nullptr, document_.get(), &polylines_);
        // Starts with B-Splines so that the level box is enabled for typing. The Bezier row
        // switches only after the text is in, which leaves an out-of-range value in a disabled box
        // when OK is pressed.
        dialog.smoothing_algorithm = 1;
        const std::wstring path = gpkg_path(L"smooth" + std::to_wstring(n++));
        driver.on_next_window([&](ui::window_probe& w) {
            dialog.child.set_output(path, 2);
            w.type(res::smooth_polylines_dlg::level, c.text);
            if (c.algorithm == 0)
                w.choose(res::smooth_polylines_dlg::algorithm, 0);
            w.press(IDOK);
            // An accepted OK has already closed the window; a refused one leaves it open, and
            // Cancel is needed for DoModal to return.
            if (w.is_open())
                w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL) << utils::to_utf8(c.text);
        EXPECT_EQ(dialog.level_of_detail, c.level) << utils::to_utf8(c.text);
        if (!c.accepted)
            EXPECT_EQ(driver.last_message(), L"Valid values for level of detail are 50% - 500%");
        else
            EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPolyline);
    }
}

TEST_F(PolylineDialogs, SplitOffersOtherLineAndPolygonLayersAsSplitters)
{
    ui::dialog_driver driver;
    split_dialog dialog(nullptr, document_.get(), &polylines_);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Split Polylines");
        // Splitting at all vertices is the initial method and takes no parameter. The length and
        // count boxes therefore already hold 1 and 2, but length is disabled until its method is
        // chosen.
        EXPECT_EQ(w.state(res::split_polylines_dlg::split_polyines_at_all_vertices).checked, BST_CHECKED);
        EXPECT_FALSE(w.state(res::split_polylines_dlg::splitter).enabled);
        EXPECT_FALSE(w.state(res::split_polylines_dlg::length).enabled);
        EXPECT_EQ(w.state(res::split_polylines_dlg::length).text, L"1");
        EXPECT_EQ(w.state(res::split_polylines_dlg::count).text, L"2");
        // The input (Streams) is no splitter; points are none.
        EXPECT_EQ(w.state(res::split_polylines_dlg::splitter).items, (std::vector<std::wstring>{L"Parcels", L"Roads"}));
        // Changing the input must rebuild the splitter list: Roads drops out of it and Streams, no
        // longer the input, comes in. The order follows the map.
        w.choose(res::simple_tool_dialog::input, L"Roads");
        EXPECT_EQ(w.state(res::split_polylines_dlg::splitter).items,
                  (std::vector<std::wstring>{L"Streams", L"Parcels"}));
        w.tick(res::split_polylines_dlg::split_polylines_by_another_layer);
        EXPECT_TRUE(w.state(res::split_polylines_dlg::splitter).enabled);
        w.save_png(screenshot("conversion_dialog_16001"));
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(PolylineDialogs, SplitChecksTheParameterOfItsMethod)
{
    // Pairs a method with the edit box that belongs to it, since OK is expected to check the
    // parameter of the chosen method.
    struct method_case {
        int radio;
        int edit;
        std::wstring text;
        std::wstring message;  // "" = accepted
    };
    const std::wstring bad_length = L"Interval length must be above zero.";
    const std::wstring bad_count = L"Wrong segments count. Must be at least 2 segments.";
    // Text that is no number, or none at all, gets the same message as a length of 0 or -1. Blanks
    // around 2.5 are accepted. A count must be a whole number, so 2.5 is refused although it is
    // above the minimum, and 2 is the smallest count that passes.
    const std::vector<method_case> cases = {
        {res::split_polylines_dlg::split_polylines_into_specified_segments, res::split_polylines_dlg::length, L"0",
         bad_length},
        {res::split_polylines_dlg::split_polylines_into_specified_segments, res::split_polylines_dlg::length, L"-1",
         bad_length},
        {res::split_polylines_dlg::split_polylines_into_specified_segments, res::split_polylines_dlg::length, L"abc",
         bad_length},
        {res::split_polylines_dlg::split_polylines_into_specified_segments, res::split_polylines_dlg::length, L"",
         bad_length},
        {res::split_polylines_dlg::split_polylines_into_specified_segments, res::split_polylines_dlg::length, L" 2.5 ",
         L""},
        {res::split_polylines_dlg::split_polylines_into_equal_segments, res::split_polylines_dlg::count, L"1",
         bad_count},
        {res::split_polylines_dlg::split_polylines_into_equal_segments, res::split_polylines_dlg::count, L"2.5",
         bad_count},
        {res::split_polylines_dlg::split_polylines_into_equal_segments, res::split_polylines_dlg::count, L"2", L""},
    };
    int n = 0;
    for (const method_case& c : cases) {
        ui::dialog_driver driver;
        split_dialog dialog(nullptr, document_.get(), &polylines_);
        const std::wstring path = gpkg_path(L"pieces" + std::to_wstring(n++));
        driver.on_next_window([&](ui::window_probe& w) {
            dialog.child.set_output(path, 2);
            // The method is ticked before the text is typed, because the length box is disabled
            // under the initial method.
            w.tick(c.radio);
            w.type(c.edit, c.text);
            w.press(IDOK);
            if (w.is_open())
                w.press(IDCANCEL);
        });
        const int result = dialog.DoModal();
        // An accepted row is judged by the result alone; for a refused one the message must match
        // too, so that it cannot pass on a refusal for some other reason.
        if (c.message.empty()) {
            EXPECT_EQ(result, IDOK) << utils::to_utf8(c.text);
        } else {
            EXPECT_EQ(result, IDCANCEL) << utils::to_utf8(c.text);
            EXPECT_EQ(driver.last_message(), c.message) << utils::to_utf8(c.text);
        }
    }
}

TEST_F(PolylineDialogs, SplitByAnotherLayerHandsTheSplitterToTheCommand)
{
    // Every parcel selected.
    IFeatureSelectionPtr(focus_map()->Layer(1))->SelectFeatures(nullptr, esriSelectionResultNew, false);
    ui::dialog_driver driver;
    split_dialog dialog(nullptr, document_.get(), &polylines_);
    // Opens the dialog with the method of splitting by another layer already ticked, as the first
    // check in the callback shows, so the splitter list is enabled without a click.
    dialog.split_method = 5;
    dialog.use_selected_splitter = true;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::split_polylines_dlg::split_polylines_by_another_layer).checked, BST_CHECKED);
        EXPECT_TRUE(w.state(res::split_polylines_dlg::splitter).enabled);
        // Position 0 is Parcels, because the input Streams is left out of the list.
        EXPECT_EQ(w.state(res::split_polylines_dlg::splitter).current, 0);
        // Parcels has every feature selected.
        EXPECT_EQ(w.state(res::split_polylines_dlg::use_selected).checked, BST_CHECKED);
        EXPECT_EQ(w.state(res::split_polylines_dlg::records).text, L"(2/2 features selected)");
        // Roads has no selected features, so the box has nothing to offer and must be both
        // disabled and cleared. Going back to Parcels must bring the tick back, which is why
        // use_selected_splitter is expected to be true after OK.
        w.choose(res::split_polylines_dlg::splitter, L"Roads");
        EXPECT_FALSE(w.state(res::split_polylines_dlg::use_selected).enabled);
        EXPECT_EQ(w.state(res::split_polylines_dlg::use_selected).checked, BST_UNCHECKED);
        w.choose(res::split_polylines_dlg::splitter, L"Parcels");
        dialog.child.set_output(path_in(L"pieces.shp"), 1);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The command needs the splitter as layer, feature class and table, so OK has to fill all
    // three from the one entry in the list.
    ASSERT_TRUE(dialog.splitter_layer);
    EXPECT_EQ(dialog.splitter_layer->Name(), L"Parcels");
    EXPECT_EQ(dialog.splitter_feature_class, parcels_);
    EXPECT_TRUE(dialog.splitter_table);
    EXPECT_TRUE(dialog.use_selected_splitter);
    EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPolyline);
}

TEST_F(PolylineDialogs, SplitByAnotherLayerWithoutOneIsRefused)
{
    // Index 1 is deleted twice because Roads moves up into the place of Parcels. Streams is then
    // the only line layer left, and as the input it cannot split itself.
    focus_map()->DeleteLayer(focus_map()->Layer(1));  // Parcels
    focus_map()->DeleteLayer(focus_map()->Layer(1));  // Roads
    ui::dialog_driver driver;
    split_dialog dialog(nullptr, document_.get(), &polylines_);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_TRUE(w.state(res::split_polylines_dlg::splitter).items.empty());
        w.tick(res::split_polylines_dlg::split_polylines_by_another_layer);
        // A valid output leaves the missing splitter as the only reason to refuse OK.
        dialog.child.set_output(gpkg_path(L"pieces"), 2);
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(driver.last_message(), L"No splitting layer specified.");
    EXPECT_THROW(gpkg_->OpenFeatureClass(L"pieces"), _com_error);
}

}  // namespace
}  // namespace velkor::test
