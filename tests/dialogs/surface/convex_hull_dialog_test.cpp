// Convex Hull, driven as a user would on a small polygon layer.
#include <gtest/gtest.h>

#include <ogr_core.h>

#include <algorithm>

#include "core/layer_utils_filter.h"
#include "dialogs/convex_hull_dlg.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/query_filter.h"
#include "res/dialog_ids.h"
#include "tests/core_ui/dialogs/replace_question.h"
#include "tests/dialogs/surface/surface_dialog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

// Opens the Convex Hull dialog on a small parcel layer and checks what it shows, what it refuses
// and what it creates. A test first prepares the map, the selection and the answer of the file
// chooser, then registers a handler with the driver, and then calls DoModal. The handler works the
// controls while the window is open and has to end it with OK or Cancel, because DoModal returns
// after that. Results are then read from the dialog object itself. The predicate below decides
// which layers the dialog is offered: feature layers that have a feature class.
class FeatureLayers final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        // The conversion gives null for a layer of another kind, so FeatureClass() is called on
        // real feature layers alone.
        IFeatureLayerPtr feature_layer{layer};
        return feature_layer && feature_layer->FeatureClass();
    }
};

using hull_dialog = velkor::dialog_impl<velkor::dialog<CConvexHull, HtmlHelp_tag, HtmlHelp_tag>, CConvexHull::IDD>;

// Owns what the dialogs borrow: the filter is passed by address, so as a fixture member it
// outlives each dialog built in a test body.
class HullDialog : public SurfaceDialogFixture {
protected:
    // Five parcels in two zones; the attribute "Shape" clashes with a
    // shapefile's geometry field name.
    void add_parcels()
    {
        std::vector<feature_row> rows;
        // A 50 m square starts every 100 m: i = 0 spans x 500000 to 500050, i = 4 spans 500400 to
        // 500450. The first three are zone A and the last two zone B, which gives the 3/5 and 0/2
        // counts expected further down.
        for (int i = 0; i < 5; ++i) {
            const std::string x = std::to_string(500000 + 100 * i);
            const std::string x2 = std::to_string(500050 + 100 * i);
            // The ring repeats its first corner at the end, since a WKT polygon ring has to be
            // closed.
            rows.push_back({"POLYGON ((" + x + " 6000000, " + x + " 6000050, " + x2 + " 6000050, " + x2 + " 6000000, " +
                                x + " 6000000))",
                            {i < 3 ? "A" : "B", "square"}});
        }
        parcels_ = add_feature_layer(
            write_features("parcels", wkbPolygon, {{"ZONE", OFTString}, {"Shape", OFTString}}, rows).get(), L"Parcels");
    }

    // Selects three of the five parcels and drops any earlier selection. Needs add_parcels to have
    // run, as parcels_ is null before that.
    void select_zone_a()
    {
        IQueryFilterPtr filter = gdb::new_query_filter();
        filter->put_WhereClause(L"ZONE = 'A'");
        IFeatureSelectionPtr(parcels_)->SelectFeatures(filter.get(), esriSelectionResultNew, false);
    }

    // Stands in for the file chooser, so pressing the select button opens no second window. The
    // strings are captured by copy because the callback runs later, from inside DoModal, when the
    // caller's temporaries are gone.
    void answer_select_file(CConvexHull& dialog, const std::wstring& location, const std::wstring& name)
    {
        dialog.save_dialog = [location, name](const velkor::output_request& request) {
            EXPECT_EQ(request.title, L"Name New FeatureClass");
            return std::optional<velkor::chosen_output>(velkor::chosen_output{location, name, 1});
        };
    }

    FeatureLayers feature_layers_;
    // Null until add_parcels fills it; the empty map test leaves it so.
    ILayerPtr parcels_;
};

TEST_F(HullDialog, ShowsTheLayersSystemAndSelectionAndCreatesTheGroupedOutput)
{
    add_parcels();
    select_zone_a();
    ui::dialog_driver driver;
    hull_dialog dialog(nullptr, document_.get(), &feature_layers_);
    answer_select_file(dialog, dir_.path().wstring(), L"hulls.shp");
    // Registered before DoModal, which does not return while the window is open. Capturing by
    // reference is fine here, as the handler runs within this test body.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Convex Hull");
        EXPECT_EQ(w.state(res::convex_hull_dlg::layer_combo).items, std::vector<std::wstring>{L"Parcels"});
        EXPECT_EQ(w.state(res::convex_hull_dlg::description_edit).text,
                  L"Type: Projected Coordinate System\nName: WGS 84 / UTM zone 33N");
        EXPECT_EQ(w.state(res::convex_hull_dlg::buffer_label).text, L"Buffer &Size [Meter]:");
        // Zone A holds three of the five parcels; the selection also makes the box below start
        // enabled and ticked.
        EXPECT_EQ(w.state(res::convex_hull_dlg::records_label).text, L"(3/5 features selected)");
        EXPECT_EQ(w.state(res::convex_hull_dlg::use_selected_box).checked, BST_CHECKED);
        EXPECT_TRUE(w.state(res::convex_hull_dlg::use_selected_box).enabled);
        EXPECT_EQ(w.state(res::convex_hull_dlg::group_by_list).items,
                  (std::vector<std::wstring>{L"- None -", L"ZONE [String]", L"Shape [String]"}));
        EXPECT_EQ(w.state(res::convex_hull_dlg::group_by_list).current, 0);
        // List entries carry the field type, so the full text "ZONE [String]" has to be given, not
        // the bare field name.
        w.choose(res::convex_hull_dlg::group_by_list, L"ZONE [String]");
        w.type(res::convex_hull_dlg::buffer_edit, L"5");
        w.tick(res::convex_hull_dlg::detailed_radio);
        w.press(res::convex_hull_dlg::select_file_button);
        EXPECT_EQ(w.state(res::convex_hull_dlg::output_edit).text, path_of("hulls"));
        EXPECT_TRUE(ui::shows_only(w.state(res::convex_hull_dlg::output_edit)));
        w.save_png(screenshot("dialog_12400"));
        w.press(IDOK);
    });
    // Stops the test if OK did not close the dialog, because the lines below use the created
    // feature class.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(dialog.output_feature_class);
    EXPECT_EQ(dialog.output_feature_class->ShapeType(), esriGeometryPolygon);
    IFieldsPtr fields = ITablePtr(dialog.output_feature_class)->Fields();
    ASSERT_EQ(fields->FieldCount(), 3);
    EXPECT_EQ(fields->Field(2)->Name(), L"ZONE");
    // The dialog keeps the position of ZONE in the input table, which need not be its position 2
    // in the output.
    EXPECT_EQ(dialog.group_by_fields,
              std::vector<std::int32_t>{static_cast<std::int32_t>(
                  ITablePtr(IFeatureLayerPtr(parcels_)->FeatureClass())->FindField(L"ZONE"))});
    EXPECT_TRUE(dialog.use_selected);
    // Ticking the detailed radio is what turns this flag off.
    EXPECT_FALSE(dialog.convex_hull);
    EXPECT_EQ(dialog.buffer_size, 5.0);
}

// Each case spoils one input, expects its message with the window still open, and then cancels.
// The last case aims the output at the parcels themselves, so the row count at the end shows that
// the source was left alone.
TEST_F(HullDialog, WrongInputGetsItsMessageAndCreatesNothing)
{
    add_parcels();
    struct wrong_input {
        const char* name;
        std::wstring location;  // "" = no output chosen
        std::wstring output;
        // Empty leaves the buffer edit untouched.
        std::wstring buffer;
        std::wstring message;
    };
    const std::vector<wrong_input> cases = {
        {"no output chosen", L"", L"", L"", L"File name must be specified!"},
        {"a buffer that is no number", dir_.path().wstring(), L"out", L"5 m", L"Incorrect Buffer Size"},
        {"the input itself", path_of("parcels.gpkg"), L"parcels", L"",
         L"Source and output storages must be different."},
    };
    for (const wrong_input& c : cases) {
        ui::dialog_driver driver;
        // A new dialog for each case keeps the input of one case from reaching the next.
        hull_dialog dialog(nullptr, document_.get(), &feature_layers_);
        answer_select_file(dialog, c.location, c.output);
        driver.on_next_window([&](ui::window_probe& w) {
            // Without a location the select button is not pressed, so the dialog really has no
            // output instead of an empty answer from the chooser.
            if (!c.location.empty())
                w.press(res::convex_hull_dlg::select_file_button);
            if (!c.buffer.empty())
                w.type(res::convex_hull_dlg::buffer_edit, c.buffer);
            // The refusal leaves the window open, so the message can be read here and Cancel has
            // to end DoModal.
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
            EXPECT_TRUE(w.is_open()) << c.name;
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        EXPECT_FALSE(dialog.output_feature_class) << c.name;
    }
    // The name the second case would have produced.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.shp"));
    EXPECT_EQ(ITablePtr(IFeatureLayerPtr(parcels_)->FeatureClass())->RowCount(nullptr), 5);
}

// An output that exists already is replaced only after one question, also
// when its path did not come through the chooser.
TEST_F(HullDialog, AnExistingOutputIsReplacedOnlyAfterOneQuestion)
{
    add_parcels();
    // A point layer with a field of its own, so it differs plainly from a polygon hull output.
    write_features("older_hulls", wkbPoint, {{"OLD", OFTInteger}}, {{"POINT (500000 6000000)", {"1"}}});
    expect_one_replace_question(path_of("older_hulls.gpkg") + L"/older_hulls", L"older_hulls",
                                [&](const std::wstring& path, ui::dialog_driver& driver, int answer) {
                                    // Built inside the callback, so each call with another answer
                                    // starts from a new dialog. The path is set directly on it,
                                    // without the select button.
                                    hull_dialog dialog(nullptr, document_.get(), &feature_layers_);
                                    return run_to_ok(dialog, driver, answer,
                                                     [&](ui::window_probe&) { dialog.set_output_path(path); });
                                });
}

TEST_F(HullDialog, AGroupByFieldNamedShapeIsRenamedOnlyWhenTheUserAccepts)
{
    add_parcels();
    // No has to come first: its check that hulls.shp is absent would fail once the Yes pass had
    // created that file.
    for (const int answer : {IDNO, IDYES}) {
        ui::dialog_driver driver;
        hull_dialog dialog(nullptr, document_.get(), &feature_layers_);
        answer_select_file(dialog, dir_.path().wstring(), L"hulls");
        driver.on_next_window([&](ui::window_probe& w) {
            w.choose(res::convex_hull_dlg::group_by_list, L"Shape [String]");
            w.press(res::convex_hull_dlg::select_file_button);
            w.press(IDOK);
            // After No the dialog reports that it cannot create the output and stays open, so it
            // must be cancelled. After Yes the OK press has already closed it.
            if (answer == IDNO) {
                EXPECT_EQ(driver.last_message(), L"Cannot create output feature class here.");
                w.press(IDCANCEL);
            }
        });
        // Queued before DoModal, because the question comes up during the OK press in the handler.
        driver.answer_next_message_box(answer);
        const int result = dialog.DoModal();
        const std::vector<std::wstring> messages = driver.messages();
        ASSERT_FALSE(messages.empty());
        // The expected text stops right before the corrected name, so the test does not depend on
        // which name the dialog picks. The Yes branch checks just that it is no longer "Shape".
        EXPECT_NE(messages.front().find(L"Bad \"Group By\" field: 'Shape' (Field name is a duplicate of another field "
                                        L"name)\nCorrected field: '"),
                  std::wstring::npos);
        EXPECT_NE(messages.front().find(L"Accept changes?"), std::wstring::npos);
        if (answer == IDNO) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_FALSE(std::filesystem::exists(dir_ / "hulls.shp"));
        } else {
            ASSERT_EQ(result, IDOK);
            IFieldsPtr fields = ITablePtr(dialog.output_feature_class)->Fields();
            ASSERT_EQ(fields->FieldCount(), 3);
            EXPECT_NE(fields->Field(2)->Name(), L"Shape");
        }
    }
}

TEST_F(HullDialog, AnEmptyMapOpensWithEmptyListsAndAsksForALayer)
{
    ui::dialog_driver driver;
    hull_dialog dialog(nullptr, document_.get(), &feature_layers_);
    // With an output chosen, the missing layer is what is left for OK to complain about, not the
    // missing file name.
    answer_select_file(dialog, dir_.path().wstring(), L"out");
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_TRUE(w.state(res::convex_hull_dlg::layer_combo).items.empty());
        // Without a layer even the "- None -" entry is absent.
        EXPECT_TRUE(w.state(res::convex_hull_dlg::group_by_list).items.empty());
        EXPECT_EQ(w.state(res::convex_hull_dlg::description_edit).text, L"");
        w.press(res::convex_hull_dlg::select_file_button);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(), L"Input layer is not specified!");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The count beside "Use selected features" is of the rows the layer's
// definition query leaves, as the hull is made of them.
TEST_F(HullDialog, TheCountIsOfTheRowsTheDefinitionQueryLeaves)
{
    add_parcels();
    ITableDefinitionPtr(parcels_)->put_DefinitionExpression(L"ZONE = 'B'");
    ui::dialog_driver driver;
    hull_dialog dialog(nullptr, document_.get(), &feature_layers_);
    // DoModal's result is not checked here, so without this flag the test would pass with the
    // handler never run.
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        // The query leaves the two zone B parcels out of five, and nothing is selected.
        EXPECT_EQ(w.state(res::convex_hull_dlg::records_label).text, L"(0/2 features selected)");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(opened) << "the dialog never opened";
}

// Two layers of one name are told apart by their groups in the list.
TEST_F(HullDialog, LayersOfOneNameAreListedWithTheirGroup)
{
    add_parcels();
    auto group = com::make<carto::GroupLayer>();
    ILayerPtr group_layer(group.get());
    group_layer->put_Name(L"Survey 2019");
    // A second layer over the same feature class: the two differ in their place in the map, not in
    // their data or name.
    ILayerPtr copy(carto::make_feature_layer(IFeatureLayerPtr(parcels_)->FeatureClass().get()));
    copy->put_Name(L"Parcels");
    IGroupLayerPtr(group_layer)->Add(copy.get());
    focus_map()->AddLayer(group_layer.get());
    ui::dialog_driver driver;
    hull_dialog dialog(nullptr, document_.get(), &feature_layers_);
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        const std::vector<std::wstring> items = w.state(res::convex_hull_dlg::layer_combo).items;
        // Whole strings are compared, so the entry with the group is not counted as a plain
        // "Parcels". The layer outside the group keeps its bare name.
        EXPECT_EQ(std::count(items.begin(), items.end(), L"Parcels (Survey 2019)"), 1);
        EXPECT_EQ(std::count(items.begin(), items.end(), L"Parcels"), 1);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(opened) << "the dialog never opened";
}

}  // namespace
}  // namespace velkor::test
