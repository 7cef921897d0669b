// The Add X,Y,Z Coordinates dialog on a real map: the layer list, the name
// checks with their messages, and the tasks OK leaves for the command.
#include <gtest/gtest.h>

#include "core/layer_utils_filter.h"
#include "dialogs/add_xyz_dlg.h"
#include "core/text_conversions.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/table/table_dialog_fixture.h"

namespace velkor::test {
namespace {

// Asks only whether the layer is a feature layer, not whether it has data. The test with the layer
// "Lost" depends on this, since that layer must be offered in the list.
class FeatureLayers final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override { return IFeatureLayerPtr(layer) != nullptr; }
};

using add_xyz_dialog = velkor::dialog_impl<velkor::dialog<CAddXYZDlg, HtmlHelp_tag, HtmlHelp_tag>, CAddXYZDlg::IDD>;

// The filter is a member because the dialogs receive its address; it outlives each dialog built in
// a test body.
class AddXYZDialog : public TableDialogFixture {
protected:
    void SetUp() override { AddTableMap(); }
    FeatureLayers filter_;
};

TEST_F(AddXYZDialog, OkLeavesOneTaskPerChosenLayerWithTheFieldNames)
{
    ui::dialog_driver driver;
    add_xyz_dialog dialog(nullptr, document_.get(), &filter_);
    driver.on_next_window([&](ui::window_probe& w) {
        // The list follows the order of the map, and later steps that choose by index rely on it:
        // index 0 is Wells.
        EXPECT_EQ(w.state(res::add_xyz_dlg::layer_list).items,
                  (std::vector<std::wstring>{L"Wells", L"Zones", L"Lakes"}));
        EXPECT_EQ(w.state(10118).items, (std::vector<std::wstring>{L"Center point"}));
        EXPECT_EQ(w.state(10113).items, (std::vector<std::wstring>{L"Center point", L"FROM point", L"TO point"}));
        // No output projection yet: "Do not project" is checked and cannot be cleared.
        EXPECT_EQ(w.state(res::add_xyz_dlg::do_not_project).checked, 1);
        EXPECT_FALSE(w.state(res::add_xyz_dlg::do_not_project).enabled);
        w.choose(res::add_xyz_dlg::layer_list, 0);
        // Only the X name is changed. The Y name keeps the dialog's proposal, which the check of
        // the finished task expects to be "Y".
        w.type(res::add_xyz_dlg::x_name, L"EAST");
        // Taken before OK, while the window is still there to be drawn.
        w.save_png(screenshot("dialog_10100.png"));
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(dialog.tasks.size(), 1u);
    const CAddXYZDlg::LayerTask& task = dialog.tasks.front();
    EXPECT_EQ(ILayerPtr(task.layer)->Name(), L"Wells");
    EXPECT_EQ(task.x_field_name, L"EAST");
    EXPECT_EQ(task.y_field_name, L"Y");
    // "Only for 3D shapes" and a class without Z values.
    EXPECT_EQ(task.z_field_name, L"");
    EXPECT_TRUE(dialog.do_not_project());
}

// Each case makes one entry wrong, presses OK and compares the message. The first three choose no
// layer either and still get the message about their names, so the names have to be checked before
// the layer choice.
TEST_F(AddXYZDialog, WrongNamesAndNoLayerGetTheirMessageAndKeepTheDialogOpen)
{
    struct bad_entry {
        const char* name;
        std::function<void(ui::window_probe&)> enter;
        std::wstring message;
    };
    // In "equal names" only Y is typed: the X field already proposes "X", so entering X for Y
    // makes the two collide. "no layer chosen" enters nothing, which shows that the proposed names
    // pass the checks by themselves.
    const std::vector<bad_entry> cases = {
        {"nothing to add",
         [](ui::window_probe& w) {
             w.tick(res::add_xyz_dlg::add_x, false);
             w.tick(res::add_xyz_dlg::add_y, false);
             w.tick(res::add_xyz_dlg::add_z, false);
         },
         L"No parameters to calculate are specified!"},
        {"equal names", [](ui::window_probe& w) { w.type(res::add_xyz_dlg::y_name, L"X"); },
         L"Field Names must be different!"},
        {"an empty name", [](ui::window_probe& w) { w.type(res::add_xyz_dlg::x_name, L""); },
         L"You should correct the following error(s):\n - X field name is not specified\n"},
        {"no layer chosen", [](ui::window_probe&) {}, L"At least one feature layer should be selected!"},
    };
    for (const bad_entry& c : cases) {
        // A new driver and dialog for each case, so neither a message nor an entry carries over to
        // the next.
        ui::dialog_driver driver;
        add_xyz_dialog dialog(nullptr, document_.get(), &filter_);
        driver.on_next_window([&](ui::window_probe& w) {
            c.enter(w);
            w.press(IDOK);
            // Read inside the callback, right after OK, while the dialog is still open.
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
            EXPECT_TRUE(w.is_open()) << c.name;
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
    }
}

// A layer that lost its data fails in OK's checks: the failure is shown with
// its text and the dialog stays open for another choice.
TEST_F(AddXYZDialog, AFailureInOkIsShownAndTheDialogStaysOpen)
{
    // A feature layer built on a null class. It passes the filter, so the dialog offers it, and
    // the failure comes up only in OK.
    ILayerPtr lost(carto::make_feature_layer(nullptr));
    lost->put_Name(L"Lost");
    // Added before the dialog is built, so that the list contains it.
    focus_map()->AddLayer(lost.get());
    ui::dialog_driver driver;
    add_xyz_dialog dialog(nullptr, document_.get(), &filter_);
    driver.on_next_window([&](ui::window_probe& w) {
        // Chosen by its text, so the test does not depend on where the map places the new layer.
        w.choose(res::add_xyz_dlg::layer_list, L"Lost");
        w.type(res::add_xyz_dlg::x_name, L"EAST");
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Only the prefix is fixed; the text after it comes from the platform.
    EXPECT_EQ(driver.last_message().rfind(L"COM Error:", 0), 0u) << utils::to_utf8(driver.last_message());
}

// The callback presses OK, which raises the question; the prepared No answers it. The dialog then
// closes normally, but without a task for Wells.
TEST_F(AddXYZDialog, AnExistingNumberFieldIsQuestionedAndNoSkipsTheLayer)
{
    ui::dialog_driver driver;
    add_xyz_dialog dialog(nullptr, document_.get(), &filter_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::add_xyz_dlg::layer_list, 0);
        // DEPTH is a Double field that Wells already has, so it could take the coordinates and the
        // dialog asks instead of refusing.
        w.type(res::add_xyz_dlg::x_name, L"DEPTH");
        w.press(IDOK);
    });
    // The answer must be in place before DoModal, because the question appears while DoModal is
    // still running.
    driver.answer_next_message_box(IDNO);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(driver.last_message(),
              L"The following fields already exist in the layer Wells:\n - DEPTH [Double]\n\nOverwrite existing data "
              L"(Yes) or skip this layer (No)?");
    // IDOK with an empty list is therefore a valid result, and a caller must be ready to find no
    // task in it.
    EXPECT_TRUE(dialog.tasks.empty());
}

TEST_F(AddXYZDialog, AChosenProjectionIsDescribedAndCanBeUsed)
{
    ui::dialog_driver driver;
    add_xyz_dialog dialog(nullptr, document_.get(), &filter_);
    driver.on_next_window([&](ui::window_probe& w) {
        ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
        // Hands the reference over directly, as if it had been chosen, while the window is open so
        // that the changed controls can be read.
        dialog.apply_chosen_spatial_reference(ISpatialReferencePtr(factory->CreateGeographicCoordinateSystem(4326)));
        // The reverse of the state without a projection: the box is cleared and the user may now
        // tick it again.
        EXPECT_EQ(w.state(res::add_xyz_dlg::do_not_project).checked, 0);
        EXPECT_TRUE(w.state(res::add_xyz_dlg::do_not_project).enabled);
        // The first line has 34 characters; with the line break and the first letter of the next
        // line that makes 36. The rest of the description is left open.
        EXPECT_EQ(w.state(10117).text.substr(0, 36), L"Type: Geographic Coordinate System\nN");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancel does not undo the change: the dialog object still reports that projecting is wanted.
    EXPECT_FALSE(dialog.do_not_project());
}

}  // namespace
}  // namespace velkor::test
