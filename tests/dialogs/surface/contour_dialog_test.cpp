// Create Contours, driven as a user would on a small GeoTIFF.
#include <gtest/gtest.h>

#include <algorithm>

#include <ogr_core.h>

#include <Qt>

#include "core/layer_utils_filter.h"
#include "dialogs/contour_dlg.h"
#include "platform/carto/iraster_layer.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

// Drives the contour dialog over small generated rasters and checks the defaults it derives from
// the band's range, the input that OK refuses and the feature class it creates. A test adds its
// layer first, gives the dialog the fixture's layer filter, queues a script and then calls
// DoModal, which plays it. What the user chose is read from the dialog object afterwards.
class RasterLayers final : public utils::clonable_filter_pred<ILayerPtr, RasterLayers> {
public:
    // The conversion asks the layer for the raster interface and gives null if it has none, so
    // feature layers are left out of the dialog's list.
    bool operator()(const ILayerPtr& layer) const override { return IRasterLayerPtr(layer) != nullptr; }
};

using contour_dialog = velkor::dialog_impl<velkor::dialog<CContourDlg, HtmlHelp_tag, HtmlHelp_tag>, CContourDlg::IDD>;

class ContourDialog : public SurfaceDialogFixture {
protected:
    // A ramp from 0 to 255 over 16 x 16 cells of 10 m.
    void add_ramp()
    {
        // The first cell is 0 and the last is 15 * 16 + 15 = 255, which gives the tests a known
        // Zmin and Zmax.
        add_raster_layer(write_raster("ramp.tif", 16, 16, 10.0, 500000, 6000000,
                                      [](int column, int row) { return row * 16 + column; }),
                         L"Ramp");
    }

    // "Select File" answers with the test folder and that name.
    void answer_select_file(CContourDlg& dialog, const std::wstring& name)
    {
        // The name is passed on as given, so a test can hand over one with or without .shp.
        dialog.browse_output = [this, name](const velkor::output_request&) {
            return std::optional<velkor::chosen_output>(velkor::chosen_output{dir_.path().wstring(), name, 1});
        };
    }

    // The dialog gets its address, so it is a fixture member and outlives the dialogs made in the
    // test bodies.
    RasterLayers raster_layers_;
};

TEST_F(ContourDialog, OpensOnTheBandsRangeAndCreatesTheOutputOnOk)
{
    add_ramp();
    ui::dialog_driver driver;
    contour_dialog dialog(nullptr, document_.get(), &raster_layers_);
    answer_select_file(dialog, L"contours.shp");
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Create Contours");
        EXPECT_EQ(w.state(11603).items, std::vector<std::wstring>{L"Ramp"});
        EXPECT_EQ(w.state(11604).items, std::vector<std::wstring>{L"Band_1"});
        EXPECT_EQ(w.state(11610).text, L"Zmin: 0");
        EXPECT_EQ(w.state(11611).text, L"Zmax: 255");
        // 255 / 9 = 28.33 rounds down to a whole interval.
        EXPECT_EQ(w.state(res::contour_dlg::interval_edit).text, L"28");
        EXPECT_EQ(w.state(res::contour_dlg::base_edit).text, L"0");
        EXPECT_EQ(w.state(res::contour_dlg::z_factor_edit).text, L"1");
        EXPECT_EQ(w.state(11619).text, L"0");
        // The highest contour within the range: 9 * 28 = 252, while the next, 280, would lie above
        // 255. With the one at 0 that makes 10.
        EXPECT_EQ(w.state(11621).text, L"252");
        EXPECT_EQ(w.state(res::contour_dlg::count_label).text, L"10");
        EXPECT_EQ(w.state(res::contour_dlg::z_field_edit).text, L"Contour");
        w.press(res::contour_dlg::select_file_button);
        // The picker answered "contours.shp"; the box shows the path without the extension.
        EXPECT_EQ(w.state(res::contour_dlg::output_edit).text, path_of("contours"));
        // From base 20 in steps of 50 the contours are 20, 70, 120, 170 and 220; 270 is out of
        // range. Hence the count of 5 and the top value of 220.
        w.type(res::contour_dlg::interval_edit, L"50");
        w.type(res::contour_dlg::base_edit, L"20");
        // Typed with blanks around it; the field created on OK must have the trimmed name.
        w.type(res::contour_dlg::z_field_edit, L" HEIGHT ");
        EXPECT_EQ(w.state(res::contour_dlg::count_label).text, L"5");
        EXPECT_EQ(w.state(11621).text, L"220");
        w.save_png(screenshot("dialog_11600"));
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.output_feature_class);
    // Under its own name only once a run keeps it.
    EXPECT_TRUE(std::any_of(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator(),
                            [](const auto& entry) {
                                // Only the start and the end of the name are compared, as the part
                                // between them is not fixed.
                                const std::string name = entry.path().filename().string();
                                return name.starts_with("contours_unfinished_") && name.ends_with(".shp");
                            }));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "contours.shp"));
    IFieldsPtr fields = ITablePtr(dialog.output_feature_class)->Fields();
    ASSERT_EQ(fields->FieldCount(), 3);
    // The contour value is the last of the three fields, so its index is 2.
    EXPECT_EQ(fields->Field(2)->Name(), L"HEIGHT");
    EXPECT_EQ(fields->Field(2)->Type(), esriFieldTypeDouble);
    EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPolyline);
    EXPECT_EQ(dialog.contour_count, 5u);
    EXPECT_EQ(dialog.base_contour, 20.0);
    EXPECT_EQ(dialog.contour_interval, 50.0);
    ASSERT_TRUE(dialog.selected_band());
}

TEST_F(ContourDialog, WrongInputGetsItsMessageOrDisablesOkAndCreatesNothing)
{
    struct wrong_input {
        const char* name;
        // Enters the one wrong value; the other boxes keep the defaults the dialog opened with.
        std::function<void(ui::window_probe&)> enter;
        std::wstring message;  // "" when OK is disabled instead
    };
    // The values sit close to the limits where that matters: a base of 255.5 is just above the top
    // of 255. An interval of 0.001 over that range gives about 255000 values, far more than 10000.
    const std::vector<wrong_input> cases = {
        {"zero interval", [](ui::window_probe& w) { w.type(res::contour_dlg::interval_edit, L"0"); }, L""},
        {"negative interval", [](ui::window_probe& w) { w.type(res::contour_dlg::interval_edit, L"-5"); }, L""},
        {"interval with letters after it",
         [](ui::window_probe& w) { w.type(res::contour_dlg::interval_edit, L"10 m"); }, L""},
        {"base contour above the range", [](ui::window_probe& w) { w.type(res::contour_dlg::base_edit, L"255.5"); },
         L""},
        {"zero Z factor", [](ui::window_probe& w) { w.type(res::contour_dlg::z_factor_edit, L"0"); }, L""},
        {"more contour values than allowed",
         [](ui::window_probe& w) { w.type(res::contour_dlg::interval_edit, L"0.001"); },
         L"Too many contour values!\nThere must be no more than 10000."},
        {"no output chosen", [](ui::window_probe& w) { w.type(res::contour_dlg::interval_edit, L"10"); },
         L"File name is not specified!"},
        {"a blank field name",
         [](ui::window_probe& w) {
             // The output is chosen first, so that the blank field name is the only thing left for
             // OK to report.
             w.press(res::contour_dlg::select_file_button);
             w.type(res::contour_dlg::z_field_edit, L" \t ");
         },
         L"Contour Field Name is not specified!"},
    };
    add_ramp();
    for (const wrong_input& c : cases) {
        // A new driver and dialog for each case, so that a message or value from the case before
        // cannot carry over.
        ui::dialog_driver driver;
        contour_dialog dialog(nullptr, document_.get(), &raster_layers_);
        answer_select_file(dialog, L"out");
        driver.on_next_window([&](ui::window_probe& w) {
            c.enter(w);
            if (c.message.empty()) {
                EXPECT_FALSE(w.state(IDOK).enabled) << c.name;
                EXPECT_EQ(w.state(res::contour_dlg::count_label).text, L"ERROR") << c.name;
                // The Return key must not get past a disabled OK: no message may appear and the
                // window stays open.
                w.key(Qt::Key_Return);
                EXPECT_TRUE(driver.last_message().empty()) << c.name;
            } else {
                w.press(IDOK);
                EXPECT_EQ(driver.last_message(), c.message) << c.name;
            }
            EXPECT_TRUE(w.is_open()) << c.name;
            // A refused OK leaves the window open, so the script has to cancel or DoModal would
            // not return.
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        EXPECT_FALSE(dialog.output_feature_class) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.shp")) << c.name;
    }
}

TEST_F(ContourDialog, AMapWithoutARasterLayerSaysTheGridIsMissing)
{
    // A line layer, so the map is not empty but holds nothing that the raster filter accepts.
    add_feature_layer(write_features("roads", wkbLineString, {}, {{"LINESTRING (0 0, 10 10)", {}}}).get(), L"Roads");
    ui::dialog_driver driver;
    contour_dialog dialog(nullptr, document_.get(), &raster_layers_);
    answer_select_file(dialog, L"out");
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_TRUE(w.state(11603).items.empty());
        // With the output already chosen, the missing grid is what OK has to name.
        w.press(res::contour_dlg::select_file_button);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"Input grid is not specified!");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.shp"));
}

TEST_F(ContourDialog, ANarrowRangeKeepsAFractionalIntervalAndOneTotalGivesTheWholeRange)
{
    // Four columns of 0, 1/6, 2/6 and 3/6 make a range from 0 to 0.5, too narrow for a whole
    // interval.
    add_raster_layer(write_raster("flat.tif", 4, 4, 1.0, 0, 0, [](int column, int) { return column / 6.0; }), L"Flat");
    // For a total of 10 the interval is 0.5 / 9, shown as 0.0555556. Nine such steps make
    // 0.5000004, just past 0.5, so 9 contours fit and not 10. For a total of 1 the interval is the
    // whole range, which puts contours at 0 and at 0.5.
    struct total_case {
        std::int32_t total;
        std::wstring interval;
        std::wstring count;
    };
    // The interval is read back from its six-digit text, which falls just
    // short of a ninth of the range.
    for (const total_case& c : {total_case{10, L"0.0555556", L"9"}, total_case{1, L"0.5", L"2"}}) {
        ui::dialog_driver driver;
        contour_dialog dialog(nullptr, document_.get(), &raster_layers_);
        // Set before DoModal, as the interval is worked out from it when the window opens.
        dialog.total_contours = c.total;
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_EQ(w.state(11611).text, L"Zmax: 0.5");
            EXPECT_EQ(w.state(res::contour_dlg::interval_edit).text, c.interval);
            EXPECT_EQ(w.state(res::contour_dlg::count_label).text, c.count);
            w.press(IDCANCEL);
        });
        dialog.DoModal();
    }
}

}  // namespace
}  // namespace velkor::test
