// Create Grid, driven as a user would on a small contour layer.
#include <gtest/gtest.h>

#include <gdal_priv.h>

#include <Qt>
#include <fstream>

#include "core/layer_utils_filter.h"
#include "dialogs/contour_to_grid_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

using surface_dialogs::chosen_raster;

// Drives the grid dialog over a layer of two contour lines and checks the size it proposes, the
// input it refuses and the raster it creates on OK. The filter here decides which layers the
// dialog offers, and a callback stands in for the file picker. A script queued before DoModal
// plays the user. After OK the tests release the dialog's dataset and only then open the file
// through GDAL, because the raster is written out on release.
class PolylineLayers final : public utils::clonable_filter_pred<ILayerPtr, PolylineLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        // Null if the layer is no feature layer. The checks run from left to right, so neither a
        // null layer nor a missing feature class is asked for its shape type.
        IFeatureLayerPtr feature_layer{layer};
        return feature_layer && feature_layer->FeatureClass() &&
            feature_layer->FeatureClass()->ShapeType() == esriGeometryPolyline;
    }
};

using grid_dialog =
    velkor::dialog_impl<velkor::dialog<CContourToGridDlg, HtmlHelp_tag, HtmlHelp_tag>, CContourToGridDlg::IDD>;

class GridDialog : public SurfaceDialogFixture {
protected:
    // Two contour lines spanning 1000 x 500 m.
    void SetUp() override
    {
        // The lines lie at y = 6000000 and y = 6000500, both from x = 500000 to 501000. NAME is a
        // text field, there to show that the height list leaves it out.
        add_feature_layer(write_features("contours", wkbLineString, {{"NAME", OFTString}, {"HEIGHT", OFTReal}},
                                         {{"LINESTRING (500000 6000000, 501000 6000000)", {"low", "10"}},
                                          {"LINESTRING (500000 6000500, 501000 6000500)", {"high", "20"}}})
                              .get(),
                          L"Contours");
    }

    void answer_select_file(CContourToGridDlg& dialog, const std::wstring& name, const std::wstring& extension)
    {
        // Name and extension are answered separately, as a picker with a file type filter does, so
        // that a test can make them disagree.
        dialog.browse_raster = [this, name, extension](const surface_dialogs::raster_request&) {
            return std::optional<chosen_raster>(chosen_raster{dir_.path().wstring(), name, extension});
        };
    }

    // Passed to the dialogs by address, so it has to live longer than they do.
    PolylineLayers polyline_layers_;
};

TEST_F(GridDialog, SizesTheGridFromTheExtentAndCreatesACentredFloatRaster)
{
    ui::dialog_driver driver;
    grid_dialog dialog(nullptr, document_.get(), &polyline_layers_);
    answer_select_file(dialog, L"dem.img", L".tif");
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Create Grid");
        EXPECT_EQ(w.state(11718).text, L"1000");
        EXPECT_EQ(w.state(11720).text, L"500");
        // The shorter side in 255 steps: 500 / 255.
        EXPECT_EQ(w.state(res::contour_to_grid_dlg::cell_size_edit).text, L"1.96078");
        // One more than the number of steps across the extent: 1000 / 1.96078 gives 510 steps and
        // so 511 columns, 500 / 1.96078 gives 255 steps and so 256 rows.
        EXPECT_EQ(w.state(res::contour_to_grid_dlg::columns_label).text, L"511");
        EXPECT_EQ(w.state(res::contour_to_grid_dlg::rows_label).text, L"256");
        EXPECT_EQ(w.state(res::contour_to_grid_dlg::height_list).items,
                  (std::vector<std::wstring>{L"fid [OID]", L"HEIGHT [Double]"}));
        w.choose(res::contour_to_grid_dlg::height_list, L"HEIGHT [Double]");
        w.type(res::contour_to_grid_dlg::cell_size_edit, L"10");
        // 1000 / 10 + 1 = 101 columns, and likewise 500 / 10 + 1 = 51 rows.
        EXPECT_EQ(w.state(res::contour_to_grid_dlg::columns_label).text, L"101");
        EXPECT_EQ(w.state(res::contour_to_grid_dlg::rows_label).text, L"51");
        w.press(res::contour_to_grid_dlg::select_file_button);
        // The picker answered "dem.img" with ".tif": the extension of the filter replaces the
        // typed one.
        EXPECT_EQ(w.state(res::contour_to_grid_dlg::output_edit).text, path_of("dem.tif"));
        w.save_png(screenshot("dialog_11700"));
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.output_raster_dataset);
    EXPECT_EQ(dialog.raster_format, L"TIFF");
    // Compared with the index in the feature class, because the list leaves fields out and its
    // positions differ.
    EXPECT_EQ(dialog.height_field_index, ITablePtr(dialog.contour_feature_class)->FindField(L"HEIGHT"));
    // Written out once released.
    dialog.output_raster_dataset = nullptr;

    std::unique_ptr<GDALDataset> raster(GDALDataset::Open((dir_ / "dem.tif").c_str(), GDAL_OF_RASTER));
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->GetRasterXSize(), 101);
    EXPECT_EQ(raster->GetRasterYSize(), 51);
    EXPECT_EQ(raster->GetRasterBand(1)->GetRasterDataType(), GDT_Float32);
    double transform[6] = {};
    raster->GetGeoTransform(transform);
    // 1010 x 510 m of cells centred on the 1000 x 500 m extent.
    EXPECT_DOUBLE_EQ(transform[0], 499995.0);
    // The top edge lies half a cell above the upper line, 6000500 + 5, just as the left edge lies
    // 5 before 500000. The centres of the outer cells therefore fall on the extent's edges.
    EXPECT_DOUBLE_EQ(transform[3], 6000505.0);
    EXPECT_DOUBLE_EQ(transform[1], 10.0);
}

TEST_F(GridDialog, ACellSizeThatIsNoPositiveNumberOrGivesTooManyCellsDisablesOk)
{
    // The first four are zero, negative, followed by letters, and empty. The last is a proper
    // number, but it would give 10001 x 5001 cells, about 50 million.
    for (const wchar_t* text : {L"0", L"-2", L"5 m", L"", L"0.1"}) {
        ui::dialog_driver driver;
        grid_dialog dialog(nullptr, document_.get(), &polyline_layers_);
        answer_select_file(dialog, L"dem", L".tif");
        driver.on_next_window([&](ui::window_probe& w) {
            // With an output chosen, the cell size is the only reason left for OK to be disabled.
            w.press(res::contour_to_grid_dlg::select_file_button);
            w.type(res::contour_to_grid_dlg::cell_size_edit, text);
            EXPECT_FALSE(w.state(IDOK).enabled) << text;
            // Return must not accept the dialog while OK is disabled.
            w.key(Qt::Key_Return);
            EXPECT_TRUE(w.is_open()) << text;
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(dialog.cell_size_valid) << text;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "dem.tif")) << text;
    }
}

TEST_F(GridDialog, TheSavedFilterGivesThePathsExtensionAndTheFormat)
{
    // What the picker answers, and the file and format that must come of it.
    struct naming {
        std::wstring typed;
        std::wstring extension;
        std::string file;
        std::wstring format;
    };
    const std::vector<naming> cases = {
        {L"dem.img", L".tif", "dem.tif", L"TIFF"},
        // A GRID is written as a GeoTIFF under the name without an extension.
        {L"dem.tif", L"", "dem", L"GRID"},
        {L"dem", L".img", "dem.img", L"IMAGINE Image"},
    };
    for (const naming& c : cases) {
        ui::dialog_driver driver;
        grid_dialog dialog(nullptr, document_.get(), &polyline_layers_);
        answer_select_file(dialog, c.typed, c.extension);
        driver.on_next_window([&](ui::window_probe& w) {
            // 1000 / 50 + 1 = 21 columns, the width checked in the file below.
            w.type(res::contour_to_grid_dlg::cell_size_edit, L"50");
            w.press(res::contour_to_grid_dlg::select_file_button);
            w.press(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.file;
        EXPECT_EQ(dialog.raster_format, c.format);
        EXPECT_EQ(dialog.output_path(), path_of(c.file));
        // Releases the raster so that it is written out before GDAL opens it.
        dialog.output_raster_dataset = nullptr;
        // Opening works for "dem" too, since GDAL knows a GeoTIFF by its content and needs no
        // extension.
        std::unique_ptr<GDALDataset> raster(GDALDataset::Open((dir_ / c.file).c_str(), GDAL_OF_RASTER));
        ASSERT_TRUE(raster) << c.file;
        EXPECT_EQ(raster->GetRasterXSize(), 21);
    }
}

TEST_F(GridDialog, NoOutputOrAFileThatIsNoRasterGetsItsMessageAndChangesNothing)
{
    {
        // The inner scope closes the stream, so the text is on disk before the dialog tries to use
        // that name.
        std::ofstream notes(dir_ / "notes.tif");
        notes << "field notes";
    }
    struct wrong_output {
        std::wstring name;  // "" = none chosen
        std::wstring message;
    };
    // The first case never presses the button that selects a file. The second leads to notes.tif,
    // which exists but holds plain text.
    for (const wrong_output& c :
         {wrong_output{L"", L"File name is not specified!"}, wrong_output{L"notes", L"Cannot create raster"}}) {
        ui::dialog_driver driver;
        grid_dialog dialog(nullptr, document_.get(), &polyline_layers_);
        answer_select_file(dialog, c.name, L".tif");
        driver.on_next_window([&](ui::window_probe& w) {
            if (!c.name.empty())
                w.press(res::contour_to_grid_dlg::select_file_button);
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message);
            // The window has to survive the failed creation, so that the user can choose another
            // file.
            EXPECT_TRUE(w.is_open());
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_FALSE(dialog.output_raster_dataset);
    }
    // Reads the text file back: the refused run must not have truncated or overwritten it.
    std::ifstream notes(dir_ / "notes.tif");
    std::string text;
    std::getline(notes, text);
    EXPECT_EQ(text, "field notes");
}

TEST_F(GridDialog, AnExistingRasterIsReplaced)
{
    // An old raster of 3 x 3 cells, a size the new one cannot have, so a file left as it was would
    // show in the checks.
    write_raster("dem.tif", 3, 3, 1.0, 0, 0, [](int, int) { return 1.0; });
    ui::dialog_driver driver;
    grid_dialog dialog(nullptr, document_.get(), &polyline_layers_);
    answer_select_file(dialog, L"dem", L".tif");
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(res::contour_to_grid_dlg::cell_size_edit, L"100");
        w.press(res::contour_to_grid_dlg::select_file_button);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    dialog.output_raster_dataset = nullptr;
    std::unique_ptr<GDALDataset> raster(GDALDataset::Open((dir_ / "dem.tif").c_str(), GDAL_OF_RASTER));
    ASSERT_TRUE(raster);
    // 1000 / 100 + 1 = 11 columns and 500 / 100 + 1 = 6 rows: the size comes from the contours and
    // the cell size, not from the old file.
    EXPECT_EQ(raster->GetRasterXSize(), 11);
    EXPECT_EQ(raster->GetRasterYSize(), 6);
}

}  // namespace
}  // namespace velkor::test
