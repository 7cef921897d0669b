// Build Thiessen Polygons and Convert Shapes to Centroids: their outputs in
// folders, geodatabases and feature datasets, through the dialog driver.
#include <gtest/gtest.h>

#include "core_ui/dialog_framework.h"
#include "core/text_conversions.h"
#include "dialogs/build_thiessen_polygons_dlg.h"
#include "dialogs/shapes2centroids_dlg.h"
#include "operations/expression/tr_expression.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/conversion/conversion_fixture.h"
#include "tests/dialogs/conversion/shape_type_filter.h"

namespace velkor::test {
namespace {

using thiessen_dialog = velkor::dialog_impl<velkor::dialog<CBuildThiessenPolygonsDlg, HtmlHelp_tag, HtmlHelp_tag>,
                                            CBuildThiessenPolygonsDlg::IDD>;
using centroids_dialog =
    velkor::dialog_impl<velkor::dialog<CShapes2CentroidsDlg, HtmlHelp_tag, HtmlHelp_tag>, CShapes2CentroidsDlg::IDD>;

// Both dialogs work on the same shared layers but with different filters: the Thiessen polygons
// take points only, while the centroids take the types that are not single points.
class ThiessenAndCentroids : public ConversionFixture {
protected:
    void SetUp() override { AddConversionLayers(); }

    ShapeTypes points_{esriGeometryPoint};
    // With the shared layers this lets through Parcels, Roads and Groves and keeps out Wells,
    // which is a point layer.
    ShapeTypes centroid_inputs_{esriGeometryMultipoint, esriGeometryPolyline, esriGeometryPolygon};
};

TEST_F(ThiessenAndCentroids, ThiessenCreatesAPolygonOutputWherePointsAreTheInput)
{
    // The path and the kind go to set_output together and have to agree: here 1 goes with a
    // shapefile, 2 with a class in the gpkg and 3 with one in the geodatabase, be it at the top
    // level or inside a feature dataset.
    struct place {
        std::wstring path;
        int kind;
    };
    const std::vector<place> places = {
        {path_in(L"cells.shp"), 1},
        {gpkg_path(L"cells"), 2},
        {path_in(L"city.gdb/cells"), 3},
        {path_in(L"city.gdb/network/net_cells"), 3},
    };
    for (const place& p : places) {
        ui::dialog_driver driver;
        thiessen_dialog dialog(nullptr, document_.get(), &points_);
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_EQ(w.state(res::simple_tool_dialog::input).items, std::vector<std::wstring>{L"Wells"});
            // One picture is enough, so it is taken only for the shapefile case.
            if (p.kind == 1)
                w.save_png(screenshot("conversion_dialog_16002"));
            dialog.child.set_output(p.path, p.kind);
            w.press(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << utils::to_utf8(p.path) << utils::to_utf8(driver.last_message());
        ASSERT_TRUE(dialog.output_feature_class);
        EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPolygon);
        ITablePtr output(dialog.output_feature_class);
        EXPECT_GE(output->FindField(L"NAME"), 0);
        EXPECT_GE(output->FindField(L"ID"), 0);
        // The map needs one entry for each output field, also for those that take nothing from the
        // source.
        EXPECT_EQ(dialog.field_map.size(), static_cast<std::size_t>(output->Fields()->FieldCount()));
        EXPECT_EQ(dialog.source_id_field_name(), L"ID");
        // Makes the staged output final. Without it net_cells could not be expected under its own
        // name when it is opened after the loop.
        dialog.staged_output.keep();
    }
    // The feature dataset holds its class, under its own name once kept.
    IFeatureClassPtr in_dataset = gdb_->OpenFeatureClass(L"net_cells");
    ASSERT_TRUE(in_dataset);
    // A class at the top level of the geodatabase would give null here.
    EXPECT_TRUE(in_dataset->FeatureDataset());
}

TEST_F(ThiessenAndCentroids, ThiessenWithoutTheIdFieldHandsAnEmptyName)
{
    ui::dialog_driver driver;
    thiessen_dialog dialog(nullptr, document_.get(), &points_);
    // Turns the ID field off before the window opens, so its name box must come up disabled.
    dialog.add_id_field = false;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_FALSE(w.state(res::build_thiessen_polygons_dlg::name).enabled);
        dialog.child.set_output(gpkg_path(L"cells"), 2);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The empty name tells the command that there is no ID field to fill, and the negative index
    // below confirms that the output has none.
    EXPECT_EQ(dialog.source_id_field_name(), L"");
    EXPECT_LT(ITablePtr(dialog.output_feature_class)->FindField(L"ID"), 0);
}

TEST_F(ThiessenAndCentroids, CentroidChoicesFollowTheInputsShapeTypeAndAreKeptPerType)
{
    ui::dialog_driver driver;
    centroids_dialog dialog(nullptr, document_.get(), &centroid_inputs_);
    // Locations are stored per shape type, so this seed must not show while the polygon layer
    // Parcels is the input, only once Roads is chosen.
    dialog.set_location(esriGeometryPolyline, location_to_point);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::simple_tool_dialog::input).items,
                  (std::vector<std::wstring>{L"Parcels", L"Roads", L"Groves"}));
        EXPECT_EQ(w.state(res::shapes2centroids_dlg::location).items,
                  (std::vector<std::wstring>{L"Center point", L"Label point"}));
        // Stored for polygons and looked for again at the end of the callback, after two other
        // inputs have refilled the list.
        w.choose(res::shapes2centroids_dlg::location, L"Label point");
        w.choose(res::simple_tool_dialog::input, L"Roads");
        EXPECT_EQ(w.state(res::shapes2centroids_dlg::location).items,
                  (std::vector<std::wstring>{L"Center point", L"FROM point", L"TO point"}));
        // The seeded TO point is the third entry for polylines, after Center point and FROM point.
        EXPECT_EQ(w.state(res::shapes2centroids_dlg::location).current, 2);
        w.save_png(screenshot("conversion_dialog_14300"));
        w.choose(res::simple_tool_dialog::input, L"Groves");
        EXPECT_EQ(w.state(res::shapes2centroids_dlg::location).items, std::vector<std::wstring>{L"Center point"});
        w.choose(res::simple_tool_dialog::input, L"Parcels");
        // Label point is back at position 1, although the list for Groves in between had no such
        // entry.
        EXPECT_EQ(w.state(res::shapes2centroids_dlg::location).current, 1);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    // The choices are kept per type even though the dialog was cancelled. Multipoints have only
    // the center point to choose.
    EXPECT_EQ(dialog.location(esriGeometryPolygon), location_label_point);
    EXPECT_EQ(dialog.location(esriGeometryPolyline), location_to_point);
    EXPECT_EQ(dialog.location(esriGeometryMultipoint), location_center_point);
}

TEST_F(ThiessenAndCentroids, CentroidOkPreparesCopyRulesAndTheShapesExpression)
{
    ui::dialog_driver driver;
    centroids_dialog dialog(nullptr, document_.get(), &centroid_inputs_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"Roads");
        w.choose(res::shapes2centroids_dlg::location, L"FROM point");
        dialog.child.set_output(path_in(L"centres.shp"), 1);
        w.press(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.output_feature_class);
    EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPoint);
    ITablePtr output(dialog.output_feature_class);
    // This dialog describes the copying by one rule per output field and not by field_map, which
    // is why the map is expected to be empty below.
    ASSERT_EQ(dialog.field_rules.size(), static_cast<std::size_t>(output->Fields()->FieldCount()));
    EXPECT_EQ(dialog.field_rules[0].source_index, -1);
    EXPECT_EQ(dialog.field_rules[1].source_index, -1);
    // The shape, field 1, is no copy of a source field: its source index is -1 and its value comes
    // from an expression that yields the chosen point. Field 2 is the opposite case, a plain copy
    // of source field 2 without an expression.
    ASSERT_TRUE(dialog.field_rules[1].value_source);
    EXPECT_EQ(dialog.field_rules[2].source_index, 2);
    EXPECT_FALSE(dialog.field_rules[2].value_source);
    // Nothing of the ID field in this dialog.
    EXPECT_LT(output->FindField(L"ID"), 0);
    EXPECT_TRUE(dialog.field_map.empty());
}

TEST_F(ThiessenAndCentroids, CentroidMessagesAreItsOwn)
{
    ui::dialog_driver driver;
    centroids_dialog dialog(nullptr, document_.get(), &centroid_inputs_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.press(IDOK);
        // Checked inside the callback, because the next OK brings up another message and
        // last_message gives only the latest.
        EXPECT_EQ(driver.last_message(), L"Please specify output storage!");
        // Parcels is the first entry in the input list and so the chosen input, which makes this
        // path the source itself.
        dialog.child.set_output(gpkg_path(L"parcels"), 2);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"Source and output storages must be different.");
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    // Two refused attempts must leave neither rules nor an output in the dialog.
    EXPECT_TRUE(dialog.field_rules.empty());
    EXPECT_FALSE(dialog.output_feature_class);
}

}  // namespace
}  // namespace velkor::test
