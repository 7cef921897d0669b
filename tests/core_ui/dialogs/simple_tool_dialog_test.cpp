// The input and output block of the simple tool dialogs and the feature-class
// output dialogs, run through the dialog driver on a real map and real data.
#include <gtest/gtest.h>

#include <QTextBrowser>

#include <algorithm>
#include <filesystem>

#include "core_ui/fc_output_dialogs.h"
#include "core_ui/help_pages.h"
#include "core/output_dataset.h"
#include "core/resource_text.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/com/path_text.h"
#include "res/dialog_ids.h"
#include "tests/core_ui/dialogs/dialog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

// Runs a simple tool dialog over the fixture's map and datasets, from filling its input list
// through checking and creating its output to opening its help page. The predicate below decides
// which layers reach the input combo. A test builds the dialog, queues a callback on the driver
// and calls DoModal; the callback plays the user, and choices, output and messages are read back
// during it or after the window has closed. The dialog object and its child block hold those
// results, so they must be read before the dialog goes out of scope.
class FeatureLayers final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayers> {
public:
    // The conversion asks the layer for the feature layer interface and gives null when it has
    // none, which keeps the group layer out of the input list.
    bool operator()(const ILayerPtr& layer) const override { return IFeatureLayerPtr(layer) != nullptr; }
};

// Convert Multipart Shapes to Single Part, as its command builds it.
class multipart_dialog
    : public velkor::dialog_impl<velkor::dialog<velkor::vk_simple_tool_fc_id_dlg, HtmlHelp_tag, HtmlHelp_tag>,
                                 res::multipart_to_singlepart_dlg::IDD> {
public:
    // Tests leave dialog_type at 0 for a working dialog; another value lets one provoke a failure
    // inside OK.
    multipart_dialog(IMxDocument* document, const utils::filter_pred<ILayerPtr>* filter, int dialog_type = 0)
        : dialog_impl(nullptr, document, filter)
    {
        setup(dialog_type, L"Convert Multipart Shapes to Single Part", true);
        // The help tests expect this same number as the topic of the help window, so the two must
        // change together.
        help_id = 13800;
    }
};

class SimpleToolDialog : public DialogFixture {
protected:
    void SetUp() override { AddStandardMap(); }

    // Only builds a path in the fixture's temporary folder and creates nothing. Names are given
    // without an extension; an output of kind 1 named "single" ends up on disk as single.shp.
    std::wstring output(const std::wstring& name) const { return (dir_.path() / name).wstring(); }

    // Kept in the fixture because the dialogs take its address; it outlives every dialog made in a
    // test body.
    FeatureLayers feature_layers_;
};

TEST_F(SimpleToolDialog, TheInputComboListsTheFeatureLayersWithIconsInMapOrder)
{
    ui::dialog_driver driver;
    multipart_dialog dialog(document_.get(), &feature_layers_);
    driver.on_next_window([&](ui::window_probe& w) {
        const ui::control_state combo = w.state(res::simple_tool_dialog::input);
        // The transport group and the Owners table are missing, yet Roads, which sits inside the
        // group, is listed.
        EXPECT_EQ(combo.items, (std::vector<std::wstring>{L"Parcels", L"Cities", L"Roads"}));
        // Polygon, point and polyline pictures of the layer strip.
        EXPECT_EQ(combo.images, (std::vector<int>{10, 1, 8}));
        EXPECT_EQ(combo.current, 0);
        EXPECT_EQ(w.state(13207).text, L"&Input feature layer:");
        EXPECT_EQ(w.caption(), L"Convert Multipart Shapes to Single Part");
        // Taken before the choice below, so the picture shows the dialog as it first opens.
        w.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "dialog_13400_open.png");
        w.choose(res::simple_tool_dialog::input, L"Roads");
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The choice outlives the window.
    ASSERT_TRUE(dialog.input_layer());
    EXPECT_EQ(dialog.input_layer()->Name(), L"Roads");
}

TEST_F(SimpleToolDialog, BadOutputsGetTheirMessageAndLeaveTheDialogOpen)
{
    struct bad_output {
        const char* name;
        std::wstring path;  // "" = none chosen
        std::wstring message;
    };
    // Parcels is first in the input list and so the default input, which makes
    // gpkg_path(L"parcels") the source itself in the second case.
    const std::vector<bad_output> cases = {
        {"no output chosen", L"", L"Please specify output storage!"},
        {"the input itself", gpkg_path(L"parcels"), L"Source and output storages must be different."},
        {"a folder that does not exist", output(L"missing/folder/out.shp"), L"Cannot create Feature Class here."},
    };
    // Counted before the attempts and compared after them, to show that naming the input as output
    // did not alter it.
    const long parcel_fields = ITablePtr(parcels_)->Fields()->FieldCount();
    for (const bad_output& c : cases) {
        // A fresh driver and dialog for each case keep one case's messages and entries out of the
        // next.
        ui::dialog_driver driver;
        multipart_dialog dialog(document_.get(), &feature_layers_);
        driver.on_next_window([&](ui::window_probe& w) {
            // With no path the output is left untouched, so the edit must still be empty when it
            // is compared with c.path below.
            if (!c.path.empty())
                dialog.child.set_output(c.path, 1);
            w.press(IDOK);
            EXPECT_EQ(driver.last_message(), c.message) << c.name;
            EXPECT_TRUE(w.is_open()) << c.name;
            EXPECT_EQ(w.state(res::simple_tool_dialog::output).text, c.path) << c.name;
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.name;
        EXPECT_FALSE(dialog.output_dataset) << c.name;
    }
    // A rejected path must not leave its parent folders behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing"));
    EXPECT_EQ(ITablePtr(parcels_)->Fields()->FieldCount(), parcel_fields);
}

// A failure of the system's own inside OK is said in its own words over the
// open dialog, which keeps the user's entries.
TEST_F(SimpleToolDialog, AFailureInsideOkShowsItsOwnTextAndKeepsTheDialogOpen)
{
    ui::dialog_driver driver;
    // Setup accepts type 7 and the window opens; the type is refused only when OK is pressed,
    // which is the failure wanted here.
    multipart_dialog dialog(document_.get(), &feature_layers_, 7);
    // The checks in the callback would be skipped silently if the window never opened, so this
    // flag proves that they ran.
    bool opened = false;
    driver.on_next_window([&](ui::window_probe& w) {
        opened = true;
        dialog.child.set_output(output(L"single"), 1);
        w.press(IDOK);
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(driver.messages(),
                  std::vector<std::wstring>{L"unknown dialog type in vk_simple_tool_fc_id_dlg class!!!"});
        EXPECT_EQ(w.state(res::simple_tool_dialog::output).text, output(L"single"));
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(dialog.output_dataset);
    // The failure must come without leaving a shapefile behind, although a valid output had been
    // entered.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "single.shp"));
}

// The length and area the GeoPackage keeps of each input shape are not
// copied as attributes: no renamed copies, and no question about names the
// user never typed.
TEST_F(SimpleToolDialog, OkCreatesTheOutputWithTheIdFieldAndCloses)
{
    struct output_case {
        std::wstring path;
        int kind;
    };
    // Kind 1 goes with a shapefile path in the folder and kind 2 with a dataset inside the
    // GeoPackage, so both kinds of output go through the same checks.
    const std::vector<output_case> outputs = {{output(L"single"), 1}, {gpkg_path(L"single"), 2}};
    for (const output_case& c : outputs) {
        ui::dialog_driver driver;
        multipart_dialog dialog(document_.get(), &feature_layers_);
        driver.on_next_window([&](ui::window_probe& w) {
            dialog.child.set_output(c.path, c.kind);
            // Ticked before typing because the name edit is disabled until the box is checked.
            w.tick(res::multipart_to_singlepart_dlg::add_id);
            w.type(res::multipart_to_singlepart_dlg::name, L"SRC_ID");
            // No Cancel follows: OK itself has to close the window, and DoModal must then give
            // IDOK.
            w.press(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.kind;
        EXPECT_EQ(driver.messages(), std::vector<std::wstring>{}) << c.kind;
        ASSERT_TRUE(dialog.output_dataset);
        EXPECT_EQ(dialog.id_field_name(), L"SRC_ID");
        IFieldsPtr fields = ITablePtr(dialog.output_dataset)->Fields();
        EXPECT_GE(fields->FindField(L"SRC_ID"), 0);
        EXPECT_GE(fields->FindField(L"NAME"), 0);
        // Names that a copied length or area could take: a digit added to the full name, or a form
        // cut to the ten characters a shapefile field name allows, such as Shape_Leng.
        for (const wchar_t* copy : {L"Shape_Length0", L"Shape_Area0", L"Shape_Leng", L"Shape_Are0"})
            EXPECT_LT(fields->FindField(copy), 0) << c.kind;
        // The field map must have exactly one entry for each field of the output.
        EXPECT_EQ(dialog.field_map.size(), static_cast<std::size_t>(dialog.output_fields->FieldCount()));
        // The output is only staged until it is kept, and the check for single.shp after the loop
        // relies on this call.
        dialog.staged_output.keep();
    }
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "single.shp"));
}

// An empty ID field name is said to be missing.
TEST_F(SimpleToolDialog, AMissingIdFieldNameIsToldAndKeepsTheDialogOpen)
{
    // A name of blanks alone must be refused just like an empty one.
    for (const std::wstring typed : {L"", L"  "}) {
        ui::dialog_driver driver;
        multipart_dialog dialog(document_.get(), &feature_layers_);
        driver.on_next_window([&](ui::window_probe& w) {
            dialog.child.set_output(output(L"unnamed"), 1);
            w.tick(res::multipart_to_singlepart_dlg::add_id);
            w.type(res::multipart_to_singlepart_dlg::name, typed);
            w.press(IDOK);
            EXPECT_TRUE(w.is_open());
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Comparing the whole list also proves that the message came once and that no other
        // question was asked.
        EXPECT_EQ(driver.messages(), std::vector<std::wstring>{L"ID field name is not specified!"});
        EXPECT_FALSE(dialog.output_dataset);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "unnamed.shp"));
}

TEST_F(SimpleToolDialog, TheIdEditFollowsItsCheckBox)
{
    ui::dialog_driver driver;
    multipart_dialog dialog(document_.get(), &feature_layers_);
    driver.on_next_window([&](ui::window_probe& w) {
        // The edit starts disabled but already holds the default name "ID".
        EXPECT_FALSE(w.state(res::multipart_to_singlepart_dlg::name).enabled);
        EXPECT_EQ(w.state(res::multipart_to_singlepart_dlg::name).text, L"ID");
        w.tick(res::multipart_to_singlepart_dlg::add_id);
        EXPECT_TRUE(w.state(res::multipart_to_singlepart_dlg::name).enabled);
        w.tick(res::multipart_to_singlepart_dlg::add_id, false);
        EXPECT_FALSE(w.state(res::multipart_to_singlepart_dlg::name).enabled);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    // Reads the last state of the box, which was cleared again before Cancel.
    EXPECT_FALSE(dialog.add_id_field());
}

TEST_F(SimpleToolDialog, UseSelectedFollowsTheInputsSelection)
{
    {
        // Adds three cities by inserting the same row buffer three times. The cursor buffers its
        // inserts, so the flush must come before the selection below, which has to find all three
        // rows. The enclosing block releases cursor and buffer first.
        ICursorPtr cursor = ITablePtr(cities_)->Insert(true);
        IRowBufferPtr buffer = ITablePtr(cities_)->CreateRowBuffer();
        for (int i = 0; i < 3; ++i)
            cursor->InsertRow(buffer);
        cursor->Flush();
    }
    // Layer 1 is Cities, because Parcels was added last and is on top. A null filter selects all
    // its rows, hence the "3/3" expected below.
    IFeatureSelectionPtr(focus_map()->Layer(1))->SelectFeatures(nullptr, esriSelectionResultNew, false);
    ui::dialog_driver driver;
    multipart_dialog dialog(document_.get(), &feature_layers_);
    driver.on_next_window([&](ui::window_probe& w) {
        // Parcels is the input at first and has no selection, so the box is clear and cannot be
        // ticked.
        EXPECT_EQ(w.state(res::simple_tool_dialog::use_selected).checked, BST_UNCHECKED);
        EXPECT_FALSE(w.state(res::simple_tool_dialog::use_selected).enabled);
        w.choose(res::simple_tool_dialog::input, L"Cities");
        // Changing to a layer with a selection ticks the box without the user touching it.
        EXPECT_EQ(w.state(res::simple_tool_dialog::use_selected).checked, BST_CHECKED);
        EXPECT_TRUE(w.state(res::simple_tool_dialog::use_selected).enabled);
        EXPECT_EQ(w.state(res::simple_tool_dialog::records).text, L"(3/3 features selected)");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(dialog.child.use_selected);
}

TEST_F(SimpleToolDialog, AGeodatabaseOutputShowsTheSpatialIndexCheckedAndDisabled)
{
    ui::dialog_driver driver;
    multipart_dialog dialog(document_.get(), &feature_layers_);
    // Set before the window exists, so the first checks also show that the dialog fills its boxes
    // from these fields.
    dialog.child.create_spatial_index = false;
    dialog.child.add_to_map = true;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::simple_tool_dialog::add_to_map).checked, BST_CHECKED);
        EXPECT_EQ(w.state(res::simple_tool_dialog::spatial_index).checked, BST_UNCHECKED);
        EXPECT_TRUE(w.state(res::simple_tool_dialog::spatial_index).enabled);
        // An output of kind 2 forces the box on and locks it, whatever the user chose.
        dialog.child.set_output(gpkg_path(L"out"), 2);
        EXPECT_EQ(w.state(res::simple_tool_dialog::spatial_index).checked, BST_CHECKED);
        EXPECT_FALSE(w.state(res::simple_tool_dialog::spatial_index).enabled);
        // Back at kind 1 the box shows the earlier choice again, so the forced tick must not be
        // written over the stored value; the check after DoModal confirms it is still false.
        dialog.child.set_output(output(L"out"), 1);
        EXPECT_EQ(w.state(res::simple_tool_dialog::spatial_index).checked, BST_UNCHECKED);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_FALSE(dialog.child.create_spatial_index);
    EXPECT_EQ(dialog.child.output_kind, 1);
}

TEST_F(SimpleToolDialog, SelectFileTakesTheSaveDialogsAnswerOrKeepsTheOldOne)
{
    struct answer_case {
        const char* name;
        std::optional<velkor::chosen_output> chosen;
        std::wstring expected_path;
        std::wstring message;
    };
    const std::wstring folder = dir_.path().wstring();
    // A chosen output is a folder, a name and a kind. "result.shp" of kind 1 becomes
    // folder/result, without its extension. A cancelled choice and kind 0 both leave the path
    // empty with no message expected. For the refused name, gpkg_path(L"") ends in a separator,
    // and the substr call cuts that last character to leave the container's own path.
    const std::vector<answer_case> cases = {
        {"a shapefile", velkor::chosen_output{folder, L"result.shp", 1}, folder + L"/result", L""},
        {"cancelled", std::nullopt, L"", L""},
        {"a location of unknown kind", velkor::chosen_output{folder, L"result", 0}, L"", L""},
        {"a name the workspace refuses",
         velkor::chosen_output{gpkg_path(L"").substr(0, gpkg_path(L"").size() - 1), L"bad name!", 2}, L"",
         L"Invalid output table name:"},
    };
    for (const answer_case& c : cases) {
        ui::dialog_driver driver;
        multipart_dialog dialog(document_.get(), &feature_layers_);
        // Declared outside the callbacks so that the captured request can still be checked after
        // the window closes.
        velkor::output_request asked;
        // Stands in for the save dialog: it records what was asked and returns the case's prepared
        // answer.
        dialog.child.browse_output = [&](const velkor::output_request& request) {
            asked = request;
            return c.chosen;
        };
        driver.on_next_window([&](ui::window_probe& w) {
            w.press(13203);
            EXPECT_EQ(w.state(res::simple_tool_dialog::output).text, c.expected_path) << c.name;
            // Only the beginning of the message is compared, since further text may follow the
            // colon.
            if (!c.message.empty()) {
                EXPECT_EQ(driver.last_message().substr(0, c.message.size()), c.message) << c.name;
            }
            w.press(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(asked.title, L"Name New FeatureClass") << c.name;
        EXPECT_EQ(asked.button_caption, L"Save") << c.name;
        EXPECT_EQ(dialog.child.output_path(), c.expected_path) << c.name;
    }
}

TEST_F(SimpleToolDialog, HelpOpensTheDialogsTopic)
{
    ui::dialog_driver driver;
    multipart_dialog dialog(document_.get(), &feature_layers_);
    driver.on_next_window([&](ui::window_probe& w) {
        w.press(IDHELP);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
    const auto shown = driver.shown();
    // Guards the access to shown[0] below, which would be out of range if no help window had been
    // recorded.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].window, "help");
    // For a help window the record's answer carries the topic number and its text the path of the
    // page.
    EXPECT_EQ(shown[0].answer, 13800);
    // The installed page of the tool, not a message that it is missing.
    EXPECT_TRUE(driver.messages().empty());
    const std::filesystem::path page = com::to_path(shown[0].text);
    EXPECT_EQ(page, help_folder() / "multipart_to_singlepart.html");
    ASSERT_TRUE(std::filesystem::is_regular_file(page));

    // The page as the user reads it.
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    browser.resize(640, 760);
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("Convert Multipart Shapes to Single Parts")));
    const auto picture = std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "help_page_multipart2singlepart.png";
    // Saving the picture does not create folders, so the screenshot folder is made first.
    std::filesystem::create_directories(picture.parent_path());
    ASSERT_TRUE(browser.grab().save(QString::fromStdString(picture.string())));
}

// F1 where the focus is, in the dialog or in its input and output block:
// the dialog's page, as its Help button opens.
TEST_F(SimpleToolDialog, FOneOpensTheDialogsPageWhereverTheFocusIs)
{
    // Two controls of the input and output block and one button of the dialog itself, so the key
    // has to work from both.
    for (const int focused : {res::simple_tool_dialog::output, res::simple_tool_dialog::input, IDOK}) {
        ui::dialog_driver driver;
        multipart_dialog dialog(document_.get(), &feature_layers_);
        driver.on_next_window([&](ui::window_probe& w) {
            // The window must be active before a control in it can take the keyboard focus, so
            // this comes before setFocus.
            w.widget().activateWindow();
            ASSERT_TRUE(w.control(focused)) << focused;
            w.control(focused)->setFocus();
            w.key(Qt::Key_F1);
            w.press(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        const auto shown = driver.shown();
        // Searches for the help record instead of taking the first one, so other recorded windows
        // do not matter.
        const auto help = std::find_if(shown.begin(), shown.end(), [](const auto& r) { return r.window == "help"; });
        ASSERT_NE(help, shown.end()) << focused;
        EXPECT_EQ(help->answer, 13800) << focused;
        EXPECT_EQ(com::to_path(help->text), help_folder() / "multipart_to_singlepart.html") << focused;
        EXPECT_TRUE(driver.messages().empty()) << focused;
    }
}

}  // namespace
}  // namespace velkor::test
