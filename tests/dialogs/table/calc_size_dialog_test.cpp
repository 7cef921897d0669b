// The Calculate Tool dialog on a real map: the parameters and units it
// offers for the layer, its name checks, and what OK hands the command.
#include <gtest/gtest.h>

#include <QComboBox>

#include "core/layer_utils_filter.h"
#include "dialogs/calc_size_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/table/table_dialog_fixture.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace velkor::test {
namespace {

// Accepts polygon and polyline layers. Each step guards the next: a layer of another kind or one
// without a class ends as null and is refused before its shape type is read.
class MeasurableLayers final : public utils::clonable_filter_pred<ILayerPtr, MeasurableLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer{layer};
        IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
        return feature_class &&
            (feature_class->ShapeType() == esriGeometryPolygon || feature_class->ShapeType() == esriGeometryPolyline);
    }
};

using calc_size_dialog =
    velkor::dialog_impl<velkor::dialog<CCalcSizeDlg, HtmlHelp_tag, HtmlHelp_tag>, CCalcSizeDlg::IDD>;

// Adds a line layer to the common map, so that the dialog meets both kinds of shape that the
// filter accepts.
class CalcSizeDialog : public TableDialogFixture {
protected:
    void SetUp() override
    {
        AddTableMap();
        // Roads is added last but comes first in the dialog's list, as the first test shows. The
        // tests therefore choose their layers by name.
        focus_map()->AddLayer(layer(roads_.get(), L"Roads"));
    }
    MeasurableLayers filter_;
};

// Goes through the units step by step with the window open, since each choice changes which
// controls are enabled, and after OK reads the results from the dialog object.
TEST_F(CalcSizeDialog, APolygonLayerOffersTheAreaParametersInTheChosenUnits)
{
    ui::dialog_driver driver;
    calc_size_dialog dialog(nullptr, document_.get(), &filter_);
    // Switched off before the window opens, so the dialog has to start with this parameter
    // unticked.
    dialog.set_parameter_enabled(CCalcSizeDlg::Perimeter, false);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::calc_size_dlg::layer_combo).items,
                  (std::vector<std::wstring>{L"Roads", L"Zones", L"Lakes"}));
        w.choose(res::calc_size_dlg::layer_combo, L"Zones");
        // No coordinate system: the data's unit is asked; in degrees only
        // degrees come out, and acres and hectares make no sense.
        EXPECT_TRUE(w.state(res::calc_size_dlg::source_units).enabled);
        EXPECT_EQ(w.state(res::calc_size_dlg::source_units).items.size(), 12u);
        // Length belongs to lines, so it cannot be ticked for a polygon layer.
        EXPECT_FALSE(w.state(res::calc_size_dlg::length_check).enabled);
        w.choose(res::calc_size_dlg::source_units, L"Degree");
        EXPECT_FALSE(w.state(res::calc_size_dlg::output_units).enabled);
        EXPECT_FALSE(w.state(10022).enabled);
        // Going back from degrees to metres must enable the output units again, and the area
        // parameter must still be ticked after the detour.
        w.choose(res::calc_size_dlg::source_units, L"Meter");
        EXPECT_TRUE(w.state(res::calc_size_dlg::output_units).enabled);
        EXPECT_EQ(w.state(res::calc_size_dlg::area_check).checked, 1);
        w.choose(res::calc_size_dlg::output_units, L"Kilometer");
        w.save_png(screenshot("dialog_10000.png"));
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ILayerPtr(dialog.input_layer())->Name(), L"Zones");
    // An empty name means that the parameter is not calculated. Here there are two reasons for it:
    // Length does not apply to polygons, and Perimeter was switched off above.
    EXPECT_EQ(dialog.parameter_field_name(CCalcSizeDlg::Length), L"");
    EXPECT_EQ(dialog.parameter_field_name(CCalcSizeDlg::Perimeter), L"");
    // Nothing was typed, so these are the names the dialog proposes itself.
    EXPECT_EQ(dialog.parameter_field_name(CCalcSizeDlg::Area), L"Area");
    EXPECT_EQ(dialog.parameter_field_name(CCalcSizeDlg::Hectares), L"Hectares");
    // The units come back as objects and are compared by name. Input and output differ, so a
    // mix-up of the two would show.
    EXPECT_EQ(dialog.input_units()->Name(), L"Meter");
    EXPECT_EQ(dialog.output_units()->Name(), L"Kilometer");
    // No output projection was chosen, so the reference stays empty.
    EXPECT_FALSE(dialog.output_spatial_reference());
}

TEST_F(CalcSizeDialog, WrongNamesGetTheirMessageAndKeepTheDialogOpen)
{
    struct bad_entry {
        const char* name;
        std::wstring area;
        std::wstring acres;
        std::wstring message;
    };
    // Two spaces count as no name at all. The shared name is listed with both parameters that use
    // it. ZONE exists as a text field in Zones, so it cannot store a number and is refused, not
    // offered for overwriting.
    const std::vector<bad_entry> cases = {
        {"blank area name", L"  ", L"Acres",
         L"You should correct the following error(s):\n - Area field name is not specified\n"},
        {"shared name", L"A", L"A",
         L"There are duplicated field names:\n * Field name A is used for parameters:\n    - Area\n    - Acres\n"},
        {"a text field", L"ZONE", L"Acres",
         L"The following fields already exist in the attribute table,\nbut have incompatible types to store calculated "
         L"parameters:\n - ZONE [String]\n"},
    };
    for (const bad_entry& c : cases) {
        // Built anew for each case, so the message read below belongs to this case.
        ui::dialog_driver driver;
        calc_size_dialog dialog(nullptr, document_.get(), &filter_);
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(res::calc_size_dlg::layer_combo, L"Zones");
            // Metres keep the acres parameter available; with degrees it would not be offered, and
            // the shared name could not arise.
            w.choose(res::calc_size_dlg::source_units, L"Meter");
            w.type(res::calc_size_dlg::area_name, c.area);
            w.type(res::calc_size_dlg::acres_name, c.acres);
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
            EXPECT_TRUE(w.is_open()) << c.name;
            // The refused OK left the dialog open, so Cancel has to end DoModal.
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
    }
}

// The output unit proposed first: the default of the settings when they name
// one, else the unit of the layer's own projection.
TEST_F(CalcSizeDialog, TheProposedOutputUnitIsTheSettingsDefaultElseTheLayersOwn)
{
    ISpatialReferencePtr utm(create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633));
    // The class carries the projected system itself, so its unit is known and the dialog can
    // propose it, unlike Zones, which has no coordinate system.
    IFeatureClassPtr fields =
        gdb::test::create_feature_class(gpkg_.get(), L"fields_utm", esriGeometryPolygon, false, utm.get());
    focus_map()->AddLayer(layer(fields.get(), L"Fields"));
    struct unit_case {
        int setting;  // esriUnits; 0 "Unknown units", the settings' default
        std::wstring proposed;
    };
    // Settings 0 and 11 fall back to the layer's own metre, marked by the suffix in brackets.
    // Settings 10 and 3 name a length unit and win over the layer's own, so they appear without
    // the suffix.
    const std::vector<unit_case> cases = {
        {0, L"Meter[projection defined]"},
        {11, L"Meter[projection defined]"},  // degrees: no unit for a projected layer
        {10, L"Kilometer"},
        {3, L"Foot"},
    };
    for (const unit_case& c : cases) {
        ui::dialog_driver driver;
        calc_size_dialog dialog(nullptr, document_.get(), &filter_);
        // Must be set before DoModal, because the proposal is read as soon as the layer is chosen.
        dialog.output_units_setting = c.setting;
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(res::calc_size_dlg::layer_combo, L"Fields");
            EXPECT_EQ(w.state(res::calc_size_dlg::output_units).text, c.proposed) << c.setting;
            // The whole text shows in the closed box, beside its picture and arrow.
            auto* box = qobject_cast<QComboBox*>(w.control(res::calc_size_dlg::output_units));
            // Stops the callback before a null box is used. ASSERT is allowed here because the
            // lambda returns nothing.
            ASSERT_TRUE(box);
            // The 24 pixels are the allowance beyond text and picture. A text of 100 pixels with a
            // picture of 16 needs a box at least 140 wide.
            EXPECT_GE(box->width(),
                      box->fontMetrics().horizontalAdvance(box->currentText()) + box->iconSize().width() + 24)
                << c.setting;
            // One picture is enough, so only the case with the default setting saves it.
            if (c.setting == 0)
                w.save_png(screenshot("dialog_10000_layer_unit.png"));
            w.press(IDOK);
        });
        // OK closes the dialog without any name being typed, so the proposed names and units pass
        // its checks.
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.setting;
    }
}

}  // namespace
}  // namespace velkor::test
