// The Erase Features, Update Polygon Layer and Identity dialogs on a real
// map: overlay choices, output checks, the created output and the rules or
// field maps handed to the converters; with Multipart to Singlepart, the
// question before an existing output is replaced.
#include <gtest/gtest.h>

#include <functional>

#include "core_ui/fc_output_dialogs.h"
#include "core/layer_utils_filter.h"
#include "dialogs/identity_dlg.h"
#include "dialogs/overlay_operation_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/itable_layer.h"
#include "core/output_dataset.h"
#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/table/table_dialog_fixture.h"

namespace velkor::test {
namespace {

// The conversion to IFeatureLayerPtr asks the layer for that interface and gives null if it has
// none, as for a layer that holds no features.
class FeatureLayers final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override { return IFeatureLayerPtr(layer) != nullptr; }
};

// The tests pass this filter for the overlay list, and for the input of Update, where both sides
// must be polygons.
class PolygonLayers final : public utils::clonable_filter_pred<ILayerPtr, PolygonLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer{layer};
        // The order matters: a layer of another kind gives a null pointer, and a layer may have no
        // feature class, so both are ruled out before the shape type is read.
        return feature_layer && feature_layer->FeatureClass() &&
            feature_layer->FeatureClass()->ShapeType() == esriGeometryPolygon;
    }
};

// Leaves the overlay combo empty on the same map, so the tests need no second map without
// polygons.
class NoLayers final : public utils::clonable_filter_pred<ILayerPtr, NoLayers> {
public:
    bool operator()(const ILayerPtr&) const override { return false; }
};

using erase_dialog =
    velkor::dialog_impl<velkor::dialog<CEraseFeaturesDlg, HtmlHelp_tag, HtmlHelp_tag>, COverlayOperationDlg::IDD>;
using update_dialog =
    velkor::dialog_impl<velkor::dialog<CUpdatePolygonLayerDlg, HtmlHelp_tag, HtmlHelp_tag>, COverlayOperationDlg::IDD>;
using multipart_dialog =
    velkor::dialog_impl<velkor::dialog<velkor::vk_simple_tool_fc_id_dlg, HtmlHelp_tag, HtmlHelp_tag>,
                        res::multipart_to_singlepart_dlg::IDD>;
using identity_dialog =
    velkor::dialog_impl<velkor::dialog<CIdentityDlg, HtmlHelp_tag, HtmlHelp_tag>, CIdentityDlg::IDD>;

// The result keeps the order of the rules, so position n tells where output field n takes its
// value. A rule without a source field shows up as -1.
std::vector<std::int32_t> sources_of(const std::vector<TableRestructurer::FieldRule>& rules)
{
    std::vector<std::int32_t> sources;
    for (const TableRestructurer::FieldRule& rule : rules)
        sources.push_back(rule.source_index);
    return sources;
}

// The dialogs get the address of the filters, so these are members of the fixture and outlive a
// dialog made in a test body. The map is added in SetUp, before a test can open a dialog on it.
class OverlayDialogs : public TableDialogFixture {
protected:
    void SetUp() override { AddTableMap(); }

    void select_first_zone()
    {
        IEnumLayerPtr layers = focus_map()->Layers(nullptr, true);
        // Next gives null after the last layer, which ends the loop. The walk does not stop at a
        // match, so another layer called Zones would be selected in as well.
        while (ILayerPtr item = layers->Next()) {
            if (item->Name() == L"Zones")
                ITableSelectionPtr(item)->SelectionSet()->Add(1);
        }
    }

    FeatureLayers features_;
    PolygonLayers polygons_;
};

TEST_F(OverlayDialogs, EraseShowsTheOverlaySelectionAndCreatesTheOutputWithCopyRules)
{
    // The selection must be there before the dialog opens, because the count and the ticked box
    // are checked first, with no layer chosen by the script.
    select_first_zone();
    ui::dialog_driver driver;
    erase_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Erase Features");
        // Wells is missing here though it is offered as input below: the overlay list takes
        // polygon layers alone.
        EXPECT_EQ(w.state(res::overlay_operation_dlg::overlay_combo).items,
                  (std::vector<std::wstring>{L"Zones", L"Lakes"}));
        EXPECT_EQ(w.state(res::overlay_operation_dlg::overlay_count).text, L"(1 feature is selected)");
        EXPECT_EQ(w.state(res::overlay_operation_dlg::use_selected_overlay).checked, 1);
        // Lakes has no selected features, so the change of layer must bring a new count and
        // disable the box that was ticked for Zones.
        w.choose(res::overlay_operation_dlg::overlay_combo, L"Lakes");
        EXPECT_EQ(w.state(res::overlay_operation_dlg::overlay_count).text, L"(0 features are selected)");
        EXPECT_FALSE(w.state(res::overlay_operation_dlg::use_selected_overlay).enabled);
        w.choose(res::simple_tool_dialog::input, L"Wells");
        // The path is given straight to the child, without the chooser. The 2 goes with a path
        // inside the GeoPackage.
        dialog.child.set_output(gpkg_path(L"wells_erased"), 2);
        w.save_png(screenshot("dialog_14700.png"));
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.output_feature_class);
    EXPECT_EQ(ILayerPtr(dialog.overlay_layer())->Name(), L"Lakes");
    // The box was ticked while Zones was the overlay; this must not carry over to Lakes.
    EXPECT_FALSE(dialog.use_selected_overlay);
    // The output has the fields of Wells and none from Lakes, since erasing only takes shapes
    // away.
    EXPECT_EQ(names_of(ITablePtr(dialog.output_feature_class)->Fields().get()),
              (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"DEPTH", L"NAME"}));
    // OBJECTID has no source, as the output numbers its own rows. The shape, DEPTH and NAME come
    // from the fields at the same positions, 1 to 3.
    EXPECT_EQ(sources_of(dialog.field_rules), (std::vector<std::int32_t>{-1, 1, 2, 3}));
}

TEST_F(OverlayDialogs, BadOutputsAreRefusedBeforeAnythingIsCreated)
{
    struct bad_output {
        const char* name;
        std::wstring path;
        std::wstring message;
    };
    // WELLS and zones differ from the layer names in letter case and are still recognised. The
    // overlay case chooses no overlay, because Zones is the first item and already current.
    const std::vector<bad_output> cases = {
        {"none", L"", L"Please specify output storage!"},
        {"the input", gpkg_path(L"WELLS"), L"Source and output storages must be different."},
        {"the overlay", gpkg_path(L"zones"), L"Overlay and output storages must be different."},
    };
    for (const bad_output& c : cases) {
        ui::dialog_driver driver;
        erase_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(res::simple_tool_dialog::input, L"Wells");
            // An empty path stands for an output that was never set, so the setter is not called
            // at all.
            if (!c.path.empty())
                dialog.child.set_output(c.path, 2);
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
            EXPECT_TRUE(w.is_open()) << c.name;
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        EXPECT_FALSE(dialog.output_feature_class) << c.name;
    }
    // Zones was named as an output, so its fields are counted to show that the refused OK did not
    // replace it.
    EXPECT_EQ(names_of(ITablePtr(zones_)->Fields().get()).size(), 6u);
}

// OK on a dialog whose overlay list is empty; the dialog's result.
template <class Dialog>
int ok_without_overlay(Dialog& dialog, ui::dialog_driver& driver, const std::wstring& input, const std::wstring& output)
{
    // Input and output are both filled in properly, which leaves the missing overlay as the one
    // reason for a refusal. The function is a template because the two dialogs are different types
    // that share the members used here.
    driver.on_next_window([&](ui::window_probe& w) {
        // The checks in this function are EXPECT because the function returns a value, and the
        // ASSERT macros of gtest can be used only where nothing is returned.
        EXPECT_TRUE(w.state(res::overlay_operation_dlg::overlay_combo).items.empty());
        w.choose(res::simple_tool_dialog::input, input);
        dialog.child.set_output(output, 2);
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    // The result is IDCANCEL when the script ran to its end: OK was refused and Cancel closed the
    // window.
    const int result = dialog.DoModal();
    EXPECT_FALSE(dialog.output_feature_class);
    return result;
}

// A map without a layer the overlay list takes: OK refuses, nothing is made.
TEST_F(OverlayDialogs, OkWithoutAnOverlayLayerIsRefused)
{
    // Declared before the cases, which capture it by reference and hand its address to their
    // dialogs.
    NoLayers none;
    const struct {
        const char* name;
        // Hides the type of the dialog, so erase and update can go through the same loop.
        std::function<int(ui::dialog_driver&)> run;
    } cases[] = {
        {"erase",
         [&](ui::dialog_driver& driver) {
             erase_dialog dialog(nullptr, document_.get(), &features_, &none);
             return ok_without_overlay(dialog, driver, L"Wells", gpkg_path(L"wells_erased"));
         }},
        {"update",
         [&](ui::dialog_driver& driver) {
             update_dialog dialog(nullptr, document_.get(), &polygons_, &none);
             return ok_without_overlay(dialog, driver, L"Zones", gpkg_path(L"zones_updated"));
         }},
    };
    for (const auto& c : cases) {
        ui::dialog_driver driver;
        EXPECT_EQ(c.run(driver), IDCANCEL) << c.name;
        // The whole list is compared, not just the last message, so a second message after the
        // refusal would fail.
        EXPECT_EQ(driver.messages(), std::vector<std::wstring>{L"Please select an overlay layer."}) << c.name;
        // A script still waiting means that no window came up, and then none of the checks inside
        // it were made.
        EXPECT_EQ(driver.pending(), 0u) << c.name << ": the dialog did not open";
    }
    for (const wchar_t* output : {L"wells_erased", L"zones_updated"}) {
        bool made = false;
        try {
            // Opening a table that does not exist may end in a null pointer or in a _com_error.
            // Both leave made false; only a table that opens sets it.
            made = utils::open_table(gpkg_path(output)) != nullptr;
        } catch (const _com_error&) {
        }
        EXPECT_FALSE(made) << utils::to_utf8(output);
    }
}

TEST_F(OverlayDialogs, UpdateCopiesTheUpdateLayerIntoTheFieldsOfTheSameName)
{
    ui::dialog_driver driver;
    // The same filter serves both lists, so the script chooses two different layers by name.
    update_dialog dialog(nullptr, document_.get(), &polygons_, &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Update Polygon Layer");
        w.choose(res::simple_tool_dialog::input, L"Zones");
        w.choose(res::overlay_operation_dlg::overlay_combo, L"Lakes");
        dialog.child.set_output(gpkg_path(L"zones_updated"), 2);
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Without an output there would be no rules worth comparing. In the list below position 1 is
    // the shape, taken from field 1 of Lakes; the -1 entries get nothing from the update layer.
    ASSERT_TRUE(dialog.output_feature_class);
    // Only the shape has a field of its name in the lakes.
    EXPECT_EQ(sources_of(dialog.overlay_field_rules), (std::vector<std::int32_t>{-1, 1, -1, -1}));
}

TEST_F(OverlayDialogs, IdentityBuildsTheOutputFieldsAndBothMaps)
{
    ui::dialog_driver driver;
    identity_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::identity_dlg::source_combo, L"Wells");
        w.choose(res::identity_dlg::overlay_combo, L"Zones");
        // The lists offer just the attribute fields. OBJECTID and the shape are left out, as the
        // output gets its own.
        EXPECT_EQ(w.state(15207).items, (std::vector<std::wstring>{L"DEPTH", L"NAME"}));
        EXPECT_EQ(w.state(15208).items, (std::vector<std::wstring>{L"ZONE", L"CODE"}));
        // Item 1 is NAME and item 0 below is ZONE. DEPTH and CODE stay unchosen and must be
        // missing from the output.
        w.choose(15207, 1);
        w.choose(15208, 0);
        dialog.set_output(gpkg_path(L"wells_identity"), 2);
        // A geodatabase output always gets its index: the box shows it.
        EXPECT_FALSE(w.state(15213).enabled);
        EXPECT_EQ(w.state(15213).checked, 1);
        w.save_png(screenshot("dialog_15200.png"));
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.output);
    // The order is the output's own two fields, then the chosen Wells field with the source ID,
    // then the chosen Zones field with the overlay ID.
    EXPECT_EQ(names_of(ITablePtr(dialog.output)->Fields().get()),
              (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"NAME", L"ID_S", L"ZONE", L"ID_O"}));
    // Both maps have one entry for each of the six output fields, and -1 where that layer gives
    // nothing. NAME at 2 reads Wells field 3, and ID_S at 3 reads its OBJECTID, field 0. From
    // Zones, ZONE at 4 reads field 2 and ID_O at 5 reads field 0.
    EXPECT_EQ(dialog.source_field_map, (std::vector<std::int32_t>{-1, -1, 3, 0, -1, -1}));
    EXPECT_EQ(dialog.overlay_field_map, (std::vector<std::int32_t>{-1, -1, -1, -1, 2, 0}));
    // These are positions in the output, not in the layers: ID_S is field 3 and ID_O field 5 of
    // the list above.
    EXPECT_EQ(dialog.source_id_index, 3);
    EXPECT_EQ(dialog.overlay_id_index, 5);
}

// Counts of a few thousand features are shown whole beside both choices.
TEST_F(OverlayDialogs, IdentityShowsTheSelectionCountsWhole)
{
    std::vector<RowSpec> more;
    // The loop adds 3228 points, for i from 3 to 3230. With the 3 wells of the map this makes the
    // 3231 in the text below.
    for (int i = 3; i < 3231; ++i)
        more.push_back({"POINT (" + std::to_string(i) + " 1)", {VARIANT(1.0), VARIANT(L"c")}});
    add_rows(ITablePtr(wells_).get(), more);
    ui::dialog_driver driver;
    identity_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
    // The result of DoModal is not checked here, so this flag is what proves that the window
    // opened and the script ran.
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        w.choose(res::identity_dlg::source_combo, L"Wells");
        w.choose(res::identity_dlg::overlay_combo, L"Zones");
        EXPECT_EQ(w.state(res::identity_dlg::source_count).text, L"(0/3231 features selected)");
        // The text can be right and still not fit its control, so the clipping is checked apart
        // from the wording.
        EXPECT_FALSE(w.state(res::identity_dlg::source_count).cut);
        EXPECT_FALSE(w.state(res::identity_dlg::overlay_count).cut);
        w.save_png(screenshot("dialog_15200_counts.png"));
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(opened);
}

TEST_F(OverlayDialogs, IdentityAsksAboutRenamedFieldsAndNoKeepsTheDialogOpen)
{
    ui::dialog_driver driver;
    identity_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::identity_dlg::source_combo, L"Wells");
        w.choose(res::identity_dlg::overlay_combo, L"Zones");
        // A single space counts as no name, so OK must stop with a message before it looks at the
        // fields.
        w.type(15210, L" ");
        dialog.set_output(gpkg_path(L"wells_identity"), 2);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"Source ID field name is not specified");
        // The source ID takes the name of a chosen overlay field.
        w.type(15210, L"ZONE");
        // Item 0 is ZONE. With the source ID called ZONE as well, the output would have two fields
        // of that name, which is what the question is about.
        w.choose(15208, 0);
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        w.press(IDCANCEL);
    });
    // Set before DoModal, because the question comes up while that call is still running.
    driver.answer_next_message_box(IDNO);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The 34 characters are the heading of 31, two line breaks and the first letter of the list.
    // The rest of the text is left unchecked.
    EXPECT_EQ(driver.last_message().substr(0, 34), L"The following Errors are found:\n\nB");
    EXPECT_FALSE(dialog.output);
    // Opening the feature class must fail, which shows that No came before anything was written to
    // the workspace.
    EXPECT_THROW(utils::open_feature_class(gpkg_path(L"wells_identity")), _com_error);
}

// An output that exists already is replaced only after one question, also
// when its path did not come through the chooser; No keeps the dialog open
// and the old data.
TEST_F(OverlayDialogs, AnExistingOutputIsReplacedOnlyAfterOneQuestion)
{
    // Each entry pairs the name of an output with a function that fills in one dialog and presses
    // OK. A dialog is built anew inside the function, so no run sees the entries of an earlier
    // one.
    const std::vector<std::pair<std::wstring, dialog_run>> dialogs = {
        {L"older_identity",
         [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
             identity_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
             return run_to_ok(dialog, driver, answer, [&](ui::window_probe& w) {
                 w.choose(res::identity_dlg::source_combo, L"Wells");
                 w.choose(res::identity_dlg::overlay_combo, L"Zones");
                 dialog.set_output(path, 2);
             });
         }},
        {L"older_erased",
         [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
             erase_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
             return run_to_ok(dialog, driver, answer, [&](ui::window_probe& w) {
                 w.choose(res::simple_tool_dialog::input, L"Wells");
                 w.choose(res::overlay_operation_dlg::overlay_combo, L"Lakes");
                 dialog.child.set_output(path, 2);
             });
         }},
        {L"older_single",
         [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
             multipart_dialog dialog(nullptr, document_.get(), &features_);
             // This dialog gets its title from setup, which has to be called before the window
             // opens. It has no overlay, so an input and an output are enough for OK.
             dialog.setup(0, L"Convert Multipart Shapes to Single Part", true);
             return run_to_ok(dialog, driver, answer, [&](ui::window_probe& w) {
                 w.choose(res::simple_tool_dialog::input, L"Zones");
                 dialog.child.set_output(path, 2);
             });
         }},
    };
    for (const auto& [name, run] : dialogs)
        expect_one_replace_question(name, run);
}

// Each combo takes the first layer chosen in the table of contents that it
// offers; a chosen layer it does not offer leaves its first item.
TEST_F(OverlayDialogs, IdentityCombosPreselectTheChosenLayersTheyOffer)
{
    struct preselect_case {
        std::vector<std::wstring> chosen;
        std::wstring source;
        std::wstring overlay;
    };
    // In the second case both chosen layers suit the source list and Zones wins because it was
    // chosen first, though Wells is the first item. In the third, Wells is no polygon layer, so
    // the overlay stays on its first item, Zones. With nothing chosen both combos show their first
    // item.
    const std::vector<preselect_case> cases = {
        {{L"Wells", L"Lakes"}, L"Wells", L"Lakes"},
        {{L"Zones", L"Wells"}, L"Zones", L"Zones"},
        {{L"Wells"}, L"Wells", L"Zones"},
        {{}, L"Wells", L"Zones"},
    };
    for (const preselect_case& c : cases) {
        // The choice must be made before the dialog is opened, as the combos are checked without
        // any further action.
        choose_in_contents(c.chosen);
        ui::dialog_driver driver;
        identity_dialog dialog(nullptr, document_.get(), &features_, &polygons_);
        driver.on_next_window([&](ui::window_probe& w) {
            const ui::control_state source = w.state(res::identity_dlg::source_combo);
            const ui::control_state overlay = w.state(res::identity_dlg::overlay_combo);
            // A combo without a current item would give a negative index here, and the cast below
            // would turn it into a huge one.
            ASSERT_GE(source.current, 0);
            ASSERT_GE(overlay.current, 0);
            EXPECT_EQ(source.items[static_cast<std::size_t>(source.current)], c.source) << c.chosen.size();
            EXPECT_EQ(overlay.items[static_cast<std::size_t>(overlay.current)], c.overlay) << c.chosen.size();
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

}  // namespace
}  // namespace velkor::test
