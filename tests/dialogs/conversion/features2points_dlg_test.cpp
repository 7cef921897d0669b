// Convert Features to Points: the point choices, their checks and the point
// output, through the dialog driver.
#include <gtest/gtest.h>

#include <fstream>

#include "core_ui/dialog_framework.h"
#include "core/text_conversions.h"
#include "dialogs/features2points_dlg.h"
#include "platform/com/path_text.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/conversion/conversion_fixture.h"
#include "tests/dialogs/conversion/shape_type_filter.h"
#include "tests/support/unprivileged_rerun.h"

namespace velkor::test {
namespace {

using features2points_dialog =
    velkor::dialog_impl<velkor::dialog<CFeatures2PointsDlg, HtmlHelp_tag, HtmlHelp_tag>, CFeatures2PointsDlg::IDD>;

// Puts the standard layers on the map before each test. The filter is a member because the dialogs
// receive its address and it has to live as long as they do.
class Features2PointsDialog : public ConversionFixture {
protected:
    void SetUp() override { AddConversionLayers(); }

    ShapeTypes lines_and_polygons_{esriGeometryPolyline, esriGeometryPolygon};
};

// Seeds the dialog through its setters, then follows how the choice of layer and category changes
// labels and enabled states. The dialog is cancelled, so no output is made.
TEST_F(Features2PointsDialog, OpensFromItsSeedsAndRelabelsTheEndPointsByShapeType)
{
    ui::dialog_driver driver;
    features2points_dialog dialog(nullptr, document_.get(), &lines_and_polygons_);
    dialog.set_point_number(1);  // out of range: stays 10
    dialog.set_point_category(5);  // out of range: stays "All"
    // The only seed in range. It selects the fixed number, which is why that button is checked and
    // its edit enabled below.
    dialog.set_point_category(3);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::simple_tool_dialog::input).items, (std::vector<std::wstring>{L"Parcels", L"Roads"}));
        EXPECT_EQ(w.state(res::features2points_dlg::fixed_number).checked, BST_CHECKED);
        EXPECT_EQ(w.state(res::features2points_dlg::number).text, L"10");
        EXPECT_EQ(w.state(res::features2points_dlg::interval).text, L"1");
        EXPECT_TRUE(w.state(res::features2points_dlg::number).enabled);
        EXPECT_FALSE(w.state(res::features2points_dlg::interval).enabled);
        EXPECT_FALSE(w.state(res::features2points_dlg::first).enabled);
        // Parcels comes first in the list and is therefore the input at the start, so the labels
        // are those for polygons; choosing Roads changes them to the polyline wording.
        EXPECT_EQ(w.state(res::features2points_dlg::first).text, L"&First");
        EXPECT_EQ(w.state(res::features2points_dlg::last).text, L"&Las&t");
        // No coordinate system: no unit.
        EXPECT_EQ(w.state(res::features2points_dlg::unit).text, L"");
        w.choose(res::simple_tool_dialog::input, L"Roads");
        EXPECT_EQ(w.state(res::features2points_dlg::first).text, L"&From");
        EXPECT_EQ(w.state(res::features2points_dlg::last).text, L"&To");
        // Each category enables only its own controls: ticking the end points wakes the two end
        // boxes and greys out the number.
        w.tick(res::features2points_dlg::end_points);
        EXPECT_TRUE(w.state(res::features2points_dlg::first).enabled);
        EXPECT_FALSE(w.state(res::features2points_dlg::number).enabled);
        w.save_png(screenshot("conversion_dialog_15600"));
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    // The refused seed of 1 left the default of 10 in place, and cancelling did not change it.
    EXPECT_EQ(dialog.point_number, 10u);
}

// The standard layers have no coordinate system and show no unit, so this test adds a layer with a
// projected system measured in metres.
TEST_F(Features2PointsDialog, TheUnitOfAProjectedInputIsShownBesideTheInterval)
{
    ISpatialReferencePtr utm(create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633));
    IFeatureClassPtr projected = gpkg_->CreateFeatureClass(
        L"projected",
        fields_of({field(L"OBJECTID", esriFieldTypeOID),
                   IFieldPtr(gdb::test::shape_field(esriGeometryPolyline, false, utm.get()))}),
        GUID_NULL, GUID_NULL, esriFTSimple, L"SHAPE", L"");
    // Added before the dialog is built, so that the input list offers it next to Parcels and
    // Roads.
    focus_map()->AddLayer(layer(projected.get(), L"Projected"));
    ui::dialog_driver driver;
    features2points_dialog dialog(nullptr, document_.get(), &lines_and_polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"Projected");
        EXPECT_EQ(w.state(res::features2points_dlg::unit).text, L"Meter(s)");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

// Each case makes one bad choice and presses OK with no output set. The message must be about the
// points, which shows that they are checked before the missing output is.
TEST_F(Features2PointsDialog, BadPointChoicesAreRefusedBeforeAnythingElse)
{
    struct bad_case {
        int category;
        std::wstring text;  // into the edit of the category
        std::wstring message;
    };
    const std::wstring bad_number =
        L"Bad equidistant points number is specified!\nThe number must be between 2 and 10000.";
    const std::wstring bad_interval =
        L"Bad distance between equidistant points is specified!\nThe distance must be greater than 0.";
    // 1 and 10001 lie just outside the accepted range of 2 to 10000, and 0 is the largest refused
    // interval. Text that is empty or not a number gets the same message as a value out of range.
    const std::vector<bad_case> cases = {
        {res::features2points_dlg::end_points, L"", L"At least one end point must be selected!"},
        {res::features2points_dlg::fixed_number, L"1", bad_number},
        {res::features2points_dlg::fixed_number, L"10001", bad_number},
        {res::features2points_dlg::fixed_number, L"", bad_number},
        {res::features2points_dlg::fixed_interval, L"0", bad_interval},
        {res::features2points_dlg::fixed_interval, L"-5", bad_interval},
        {res::features2points_dlg::fixed_interval, L"abc", bad_interval},
    };
    for (const bad_case& c : cases) {
        // Created anew for each case, so last_message cannot return the text of an earlier one.
        ui::dialog_driver driver;
        features2points_dialog dialog(nullptr, document_.get(), &lines_and_polygons_);
        driver.on_next_window([&](ui::window_probe& w) {
            // No output chosen: the point checks come first.
            w.tick(c.category);
            // This category has no edit to type into; its bad state is having neither end point
            // ticked, so the text of the case is not used.
            if (c.category == res::features2points_dlg::end_points) {
                w.tick(res::features2points_dlg::first, false);
                w.tick(res::features2points_dlg::last, false);
            } else {
                w.type(c.category == res::features2points_dlg::fixed_number ? res::features2points_dlg::number
                                                                            : res::features2points_dlg::interval,
                       c.text);
            }
            w.press(IDOK);
            // A refusal leaves the dialog running, so it has to be cancelled before DoModal can
            // return.
            EXPECT_TRUE(w.is_open());
            w.press(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(driver.last_message(), c.message) << utils::to_utf8(c.text);
    }
}

// Runs the dialog to a successful OK for each category and checks what the command can then read
// from it: the code, the number, the interval, the new feature class and the field map.
TEST_F(Features2PointsDialog, OkHandsTheCodeNumberAndIntervalToTheCommand)
{
    struct ok_case {
        int category;
        bool first_point;
        bool last_point;
        std::wstring number_text;
        std::wstring interval_text;
        int code;
        unsigned expected_number;
        double expected_interval;
    };
    // The code is 0 for all points, 4 for a fixed number and 5 for a fixed interval. For end
    // points it adds 1 for the first and 2 for the last, so both give 3. A value that its category
    // does not use keeps its default, 10 or 1.0.
    const std::vector<ok_case> cases = {
        {res::features2points_dlg::all, true, true, L"1", L"x", 0, 10, 1.0},  // edits of other categories are not read
        {res::features2points_dlg::end_points, true, false, L"", L"", 1, 10, 1.0},
        {res::features2points_dlg::end_points, false, true, L"", L"", 2, 10, 1.0},
        {res::features2points_dlg::end_points, true, true, L"", L"", 3, 10, 1.0},
        {res::features2points_dlg::fixed_number, true, true, L"10000", L"", 4, 10000, 1.0},
        {res::features2points_dlg::fixed_number, true, true, L"2", L"", 4, 2, 1.0},
        {res::features2points_dlg::fixed_interval, true, true, L"", L"0.001", 5, 10, 0.001},
    };
    // Gives each case its own file, points0.shp to points6.shp, so that no OK runs into the output
    // of the case before it.
    int n = 0;
    for (const ok_case& c : cases) {
        ui::dialog_driver driver;
        features2points_dialog dialog(nullptr, document_.get(), &lines_and_polygons_);
        const std::wstring path = path_in(L"points" + std::to_wstring(n++) + L".shp");
        driver.on_next_window([&](ui::window_probe& w) {
            dialog.child.set_output(path, 1);
            // An edit is enabled only while its category is ticked, so the category goes first and
            // the text second.
            if (!c.number_text.empty()) {
                w.tick(res::features2points_dlg::fixed_number);
                w.type(res::features2points_dlg::number, c.number_text);
            }
            if (!c.interval_text.empty()) {
                w.tick(res::features2points_dlg::fixed_interval);
                w.type(res::features2points_dlg::interval, c.interval_text);
            }
            // Ticked last so that the category of the case wins. In the first case the edits
            // already hold "1" and "x", both of which would be refused if they were read.
            w.tick(c.category);
            if (c.category == res::features2points_dlg::end_points) {
                w.tick(res::features2points_dlg::first, c.first_point);
                w.tick(res::features2points_dlg::last, c.last_point);
            }
            w.press(IDOK);
        });
        // The checks below use the created feature class, so a dialog that did not end with OK
        // stops the test here.
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.code;
        EXPECT_EQ(dialog.point_category_code, c.code);
        EXPECT_EQ(dialog.point_number, c.expected_number);
        EXPECT_DOUBLE_EQ(dialog.point_interval, c.expected_interval);
        ASSERT_TRUE(dialog.output_feature_class);
        EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPoint);
        // The geodatabase's own measures travel as plain values into a shapefile.
        EXPECT_EQ(field_names(ITablePtr(dialog.output_feature_class).get()),
                  (std::vector<std::wstring>{L"FID", L"Shape", L"NAME", L"Shape_Leng", L"Shape_Area", L"ID"}));
        // One entry per output field: the index of the source field it is filled from, or -1 for
        // none. NAME comes from field 2 and the two measures from 3 and 4, while FID, Shape and ID
        // are not copied. Shape_Leng is Shape_Length cut to the ten characters a shapefile allows.
        EXPECT_EQ(dialog.field_map, (std::vector<int>{-1, -1, 2, 3, 4, -1}));
    }
}

// An output folder whose permissions were taken away after it was chosen:
// OK says which folder cannot be written, in plain words, and the dialog
// stays open with the user's entries. Root passes over modes, so as root
// the test runs again as an unprivileged user.
TEST_F(Features2PointsDialog, AnOutputFolderThatCannotBeWrittenIsNamedAndTheDialogStaysOpen)
{
    namespace fs = std::filesystem;
    const fs::path picture = screenshot("conversion_dialog_15600_read_only_folder");
    fs::create_directories(picture.parent_path());
    // Append mode creates the picture file when it is missing and leaves an existing one as it is,
    // so the path handed to the rerun exists.
    std::ofstream{picture, std::ios::app};
    // True means that the test has already run in the other process, so nothing is left to do
    // here.
    if (rerun_unprivileged_when_root({picture}))
        return;
    const fs::path folder = dir_ / "locked";
    fs::create_directories(folder);
    const std::wstring path = com::path_text(folder / "points.shp");
    ui::dialog_driver driver;
    features2points_dialog dialog(nullptr, document_.get(), &lines_and_polygons_);
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        w.choose(res::simple_tool_dialog::input, L"Roads");
        w.tick(res::features2points_dlg::fixed_number);
        w.type(res::features2points_dlg::number, L"25");
        // The output is set while the folder is still writable; only pressing OK meets the changed
        // permissions.
        dialog.child.set_output(path, 1);
        // Read and execute still let the folder be listed and entered, but no file can be created
        // in it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        // Queued from inside the first callback, because the next window is the message box that
        // pressing OK brings up over the dialog.
        driver.on_next_window([&](ui::window_probe& box) { w.save_png_with(box, picture); });
        w.press(IDOK);
        // Write permission returns as soon as OK has been handled, before the checks, so even a
        // failed expectation leaves an ordinary folder behind.
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(driver.last_message(), L"The folder '" + com::path_text(folder) + L"' cannot be written.");
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(w.state(res::simple_tool_dialog::input).text, L"Roads");
        EXPECT_EQ(w.state(res::features2points_dlg::number).text, L"25");
        EXPECT_EQ(w.state(res::simple_tool_dialog::output).text, path);
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The expectations above run only if the callback does; without this flag, a dialog that never
    // opened would pass them unnoticed.
    EXPECT_TRUE(opened);
    EXPECT_FALSE(dialog.output_feature_class);
    // The refused attempt must not leave partial shapefile parts behind either.
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace velkor::test
