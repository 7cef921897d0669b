// A platform failure inside OK of the contour, grid, hull and fishnet
// dialogs: each shows it in one box and stays open with its entries, and
// nothing is made.
#include <gtest/gtest.h>
#include <ogr_core.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "core/layer_utils_filter.h"
#include "core/text_conversions.h"
#include "dialogs/contour_dlg.h"
#include "dialogs/contour_to_grid_dlg.h"
#include "dialogs/convex_hull_dlg.h"
#include "dialogs/create_fishnet_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

// Lets through each layer that is not null, whatever its kind, so the contour test's raster layer
// passes.
class AnyLayer final : public utils::clonable_filter_pred<ILayerPtr, AnyLayer> {
public:
    bool operator()(const ILayerPtr& layer) const override { return layer != nullptr; }
};

// Stricter than AnyLayer: the layer must convert to a feature layer and have a feature class
// behind it. A feature layer without data is refused.
class FeatureLayers final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        // The conversion gives null for a layer of another kind, and the && below then keeps
        // FeatureClass() from being called through null.
        IFeatureLayerPtr features{layer};
        return features && features->FeatureClass();
    }
};

// Gives the dialog class its window implementation under its own IDD, so a test can build it as a
// local object and call DoModal on it.
template <class Dialog>
using modal = velkor::dialog_impl<velkor::dialog<Dialog, HtmlHelp_tag, HtmlHelp_tag>, Dialog::IDD>;

// The test framework builds a new fixture object for each test, so driver_ starts without messages
// from an earlier one.
class OkFailure : public SurfaceDialogFixture {
protected:
    // Runs the dialog: `enter` fills it in, then OK is pressed once. Returns
    // whether the dialog stayed open after OK.
    template <class Dialog>
    bool press_ok(Dialog& dialog, const std::function<void(ui::window_probe&)>& enter)
    {
        // Stays false if the window never opens, so a callback that did not run also fails the
        // caller's EXPECT_TRUE.
        bool stayed_open = false;
        // Registered before DoModal, because DoModal blocks until the dialog closes and the
        // callback has to act in the meantime. The references it captures stay valid, as DoModal
        // runs inside this function.
        driver_.on_next_window([&](ui::window_probe& w) {
            enter(w);
            w.press(IDOK);
            stayed_open = w.is_open();
            // Cancel ends the modal loop of a dialog that survived OK. One that closed on OK gets
            // no second press.
            if (stayed_open)
                w.press(IDCANCEL);
        });
        // IDCANCEL shows that the Cancel above ended the dialog and OK did not.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        return stayed_open;
    }

    // A GeoPackage, whose names beginning "gpkg" are its own: the store
    // refuses to make a table of such a name.
    std::wstring geopackage()
    {
        // The class this returns is dropped at once; the call is made for the file store.gpkg,
        // which holds one layer "store" with a single point.
        write_features("store", wkbPoint, {{"N", OFTInteger}}, {{"POINT (500000 6000000)", {"1"}}});
        return path_of("store.gpkg");
    }

    // The message as UTF-8, since the test output stream takes narrow text.
    std::string shown() const { return utils::to_utf8(driver_.last_message()); }

    ui::dialog_driver driver_;
};

TEST_F(OkFailure, ContoursIntoANameTheStoreRefuses)
{
    // The values rise by 1 along a row and by 16 from row to row, so they run from 0 to 255
    // without repeats: column 2 of row 1 holds 18.
    add_raster_layer(write_raster("ramp.tif", 16, 16, 10.0, 500000, 6000000, [](int c, int r) { return r * 16 + c; }),
                     L"Ramp");
    const std::wstring store = geopackage();
    AnyLayer filter;
    modal<CContourDlg> dialog(nullptr, document_.get(), &filter);
    // Stands in for the file chooser and answers at once with the refused name. The store path is
    // captured by value, so the function does not depend on the local variable.
    dialog.browse_output = [store](const velkor::output_request&) {
        return std::optional<velkor::chosen_output>(velkor::chosen_output{store, L"gpkg_contours", 2});
    };
    // The button press makes the dialog ask browse_output, so the refused name is entered before
    // press_ok presses OK.
    EXPECT_TRUE(press_ok(dialog, [](ui::window_probe& w) { w.press(res::contour_dlg::select_file_button); }));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the platform's own text after it open.
    EXPECT_EQ(driver_.last_message().rfind(L"COM Error:\n", 0), 0u) << shown();
    EXPECT_FALSE(dialog.output_feature_class);
}

TEST_F(OkFailure, FishnetIntoANameTheStoreRefuses)
{
    // This map has no layer to take a coordinate system or an extent from, so both are set on the
    // map itself: a view 1000 units wide and 600 high.
    focus_map()->putref_SpatialReference(projected(32633).get());
    IEnvelopePtr view(create_geometry(esriGeometryEnvelope));
    view->PutCoords(500000, 6000000, 501000, 6000600);
    IActiveViewPtr(focus_map())->put_Extent(view.get());
    const std::wstring store = geopackage();
    modal<CCreateFishnetDlg> dialog(nullptr, document_.get());
    dialog.set_rows_count(2);
    dialog.set_columns_count(2);
    dialog.rows_by_count = true;
    // The output is set on the dialog object while its window is open, without using the probe.
    // The refused table name follows the store's path after a slash.
    EXPECT_TRUE(press_ok(dialog, [&](ui::window_probe&) { dialog.set_output(store + L"/gpkg_cells", 2); }));
    EXPECT_EQ(driver_.last_message().rfind(L"COM Error:\n", 0), 0u) << shown();
}

TEST_F(OkFailure, HullIntoAFolderThatIsAFile)
{
    // A closed square of 50 by 50 units. The temporary class pointer lives until the end of the
    // statement, so the raw pointer is valid throughout the call.
    add_feature_layer(write_features("parcels", wkbPolygon, {{"ZONE", OFTString}},
                                     {{"POLYGON ((500000 6000000, 500000 6000050, 500050 6000050, 500050 6000000, "
                                       "500000 6000000))",
                                       {"A"}}})
                          .get(),
                      L"Parcels");
    { std::ofstream(dir_ / "afile") << "not a folder"; }
    FeatureLayers filter;
    modal<CConvexHull> dialog(nullptr, document_.get(), &filter);
    // "afile" is an ordinary file, already written and closed above, so no shapefile can be
    // created beneath it.
    dialog.output_path = path_of("afile") + L"/hulls.shp";
    EXPECT_TRUE(press_ok(dialog, [](ui::window_probe&) {}));
    EXPECT_EQ(driver_.last_message().rfind(L"COM Error:\n", 0), 0u) << shown();
    EXPECT_FALSE(dialog.output_feature_class);
}

TEST_F(OkFailure, GridIntoAFolderThatIsAFile)
{
    add_feature_layer(write_features("contours", wkbLineString, {{"HEIGHT", OFTReal}},
                                     {{"LINESTRING (500000 6000000, 501000 6000000)", {"10"}},
                                      {"LINESTRING (500000 6000500, 501000 6000500)", {"20"}}})
                          .get(),
                      L"Contours");
    { std::ofstream(dir_ / "afile") << "not a folder"; }
    FeatureLayers filter;
    modal<CContourToGridDlg> dialog(nullptr, document_.get(), &filter);
    const std::wstring folder = path_of("afile");
    // Hands the dialog the plain file as the folder, with the raster's name and extension given
    // separately.
    dialog.browse_raster = [folder](const surface_dialogs::raster_request&) {
        return std::optional<surface_dialogs::chosen_raster>(surface_dialogs::chosen_raster{folder, L"dem", L".tif"});
    };
    EXPECT_TRUE(press_ok(dialog, [](ui::window_probe& w) { w.press(res::contour_to_grid_dlg::select_file_button); }));
    // The whole text is compared here, and it has no "COM Error:" prefix, unlike the messages in
    // the other three tests.
    EXPECT_EQ(driver_.last_message(), L"Cannot create raster") << shown();
    EXPECT_FALSE(dialog.output_raster_dataset);
}

}  // namespace
}  // namespace velkor::test
