// The Identify Pro results window on a map of overlapping layers, driven as
// a user drives it: clicks and drags listed by layer in the window's order,
// attributes edited in the grid, the window's picture.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QApplication>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <memory>

#include "identify/window/feature_info_grid.h"
#include "identify/window/identify_dlg.h"
#include "platform/framework/headless_application.h"
#include "platform/carto/feature_layer.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/workspace.h"
#include "tests/support/dialog_driver.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/ui/message_box_style.h"
#include "res/dialog_ids.h"
#include "tests/identify/opener_log.h"
#include "tests/identify/identify_data.h"
#include "tests/identify/identify_window_fixture.h"
#include "tests/support/desktop_without_programs.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ids = res::identify_dlg;
using velkor::test::IdentifyWindowTest;

TEST_F(IdentifyWindowTest, AClickListsTheFeaturesUnderItByLayerInMapOrder)
{
    EXPECT_EQ(probe_->caption(), L"Identify Pro Results");
    EXPECT_EQ(
        probe_->state(ids::layer_choice).items,
        (std::vector<std::wstring>{L"<Top-most layer>", L"<Visible layers>", L"<Selectable layers>", L"<All layers>",
                                   L"    wells", L"    zones", L"    parcels", L"    heights.tif"}));
    EXPECT_TRUE(probe_->state(ids::message_area).visible);
    // The dialog reports the 2 pixels that SetUp put on the document; the box counted below is
    // built from the same value.
    EXPECT_EQ(dlg_->search_tolerance(), 2);

    // The choice decides which layers a click searches, so it is set before identify_point.
    probe_->choose(ids::layer_choice, L"<Visible layers>");
    // Device (25, 75) is map (25, 25): both wells lie within 2 pixels.
    dlg_->identify_point(25, 75, 0);
    EXPECT_EQ(tree_lines(),
              (std::vector<std::wstring>{L"wells: W1 W2", L"zones: Z1", L"parcels: Parcel West",
                                         L"heights.tif: heights.tif"}));
    for (const char* layer : {"wells", "zones", "parcels"}) {
        // An independent count straight from the file: 25 plus and minus the tolerance of 2 gives
        // the box 23..27 on both axes, and each layer must have as many rows as the file has
        // features there.
        const auto count = velkor::test::ogr_count(data_->gpkg, layer, 23, 23, 27, 27);
        // Widens char by char, which is enough for these plain ASCII layer names.
        const std::wstring name(layer, layer + std::strlen(layer));
        QTreeWidget* tree = dlg_->results_tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0).toStdWString() == name) {
                EXPECT_EQ(tree->topLevelItem(i)->childCount(), count) << layer;
            }
    }
    // The first row is selected and shown in the grid; the location is the click's.
    EXPECT_EQ(dlg_->results_tree()->currentItem(), node(L"wells", L"W1"));
    // Fatal on failure, because the next line dereferences the feature.
    ASSERT_TRUE(dlg_->grid()->feature_info());
    EXPECT_EQ(dlg_->grid()->feature_info()->name(), L"W1");
    EXPECT_FALSE(probe_->state(ids::message_area).visible);
    EXPECT_TRUE(probe_->state(ids::geometry_panel).visible);
    EXPECT_EQ(probe_->state(ids::location_line).text, L"25.000  25.000 Meters");

    // Parcel West's attributes in the grid.
    probe_->choose(ids::results_tree, L"Parcel West");
    EXPECT_EQ(dlg_->grid()->feature_info()->name(), L"Parcel West");
    // Column 1 holds the value, shown as its description and not as the stored code; the edit test
    // below finds "Forest" stored as "F".
    EXPECT_EQ(dlg_->grid()->item(grid_row(L"LANDUSE"), 1)->text(), QStringLiteral("Residential"));
    // Lets pending layout and paint events run, so the picture shows the row just chosen.
    QApplication::processEvents();
    probe_->save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "identify_results.png");

    // The raster's values show in the message area.
    QTreeWidget* tree = dlg_->results_tree();
    // Index 3 is heights.tif, the last of the four layers listed above; its single child is the
    // raster's row.
    tree->setCurrentItem(tree->topLevelItem(3)->child(0));
    EXPECT_TRUE(probe_->state(ids::message_area).visible);
    // rfind with position 0 matches only at the start, so this tests a prefix and leaves the rest
    // of the text open.
    EXPECT_EQ(probe_->state(ids::message_area).text.rfind(L"Band_1: 72.5", 0), 0u);
}

TEST_F(IdentifyWindowTest, ADragListsTheRectanglesFeaturesAndShiftKeepsEarlierResults)
{
    // The corners come in reverse order, larger x and y first, so the test also shows that the
    // rectangle is normalised. Device y 90 and 80 become map y 10 and 20. The wells near (25, 25)
    // lie outside, so their layer has no entry at all.
    probe_->choose(ids::layer_choice, L"<All layers>");
    // Released at (55, 90), pressed at (45, 80): map 45..55 x 10..20.
    dlg_->identify_rect(55, 90, 45, 80, 0);
    EXPECT_EQ(
        tree_lines(),
        (std::vector<std::wstring>{L"zones: Z1 Z2", L"parcels: Parcel West Parcel East", L"heights.tif: heights.tif"}));
    // The file is asked for the same rectangle in map units, as x and y minimum followed by x and
    // y maximum.
    EXPECT_EQ(velkor::test::ogr_count(data_->gpkg, "parcels", 45, 10, 55, 20), 2);
    EXPECT_EQ(velkor::test::ogr_count(data_->gpkg, "zones", 45, 10, 55, 20), 2);
    // SHIFT alone keeps the list: the wells join, nothing is listed twice.
    dlg_->identify_point(25, 75, 1);
    // The click at map (25, 25) finds Z1 and Parcel West again, and neither gets a second row. The
    // raster does get one, for its second location. A layer new to the list is appended, so wells
    // comes last here and not in map order.
    EXPECT_EQ(tree_lines(),
              (std::vector<std::wstring>{L"zones: Z1 Z2", L"parcels: Parcel West Parcel East",
                                         L"heights.tif: heights.tif heights.tif", L"wells: W1 W2"}));
    // Any other key state starts again.
    dlg_->identify_point(25, 75, 2);
    // With wells back in front the list is in map order, which shows that it was rebuilt and not
    // extended.
    EXPECT_EQ(tree_lines().front(), L"wells: W1 W2");
    // Nowhere: "Nothing found".
    dlg_->identify_point(150, 150, 0);
    // Device (150, 150) is map (150, -50), outside the 0..100 square the data is seen in. The old
    // rows must go too, since key state 0 starts a new list.
    EXPECT_TRUE(tree_lines().empty());
    EXPECT_EQ(probe_->state(ids::message_area).text, L"Nothing found");
}

TEST_F(IdentifyWindowTest, GridEditsAreSavedInsideTheEditSessionOnly)
{
    // The items for single layers are indented by four spaces, and the text given here includes
    // them.
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    ASSERT_EQ(dlg_->grid()->feature_info()->name(), L"Parcel West");
    EXPECT_FALSE(probe_->state(ids::save_edits).enabled);

    // Outside a session: typed, refused at Save with the reason, nothing stored.
    dlg_->grid()->choose_code(grid_row(L"LANDUSE"), L"Forest");
    // Choosing a code is enough to enable Save; no other row has to be visited first.
    EXPECT_TRUE(probe_->state(ids::save_edits).enabled);
    probe_->press(ids::save_edits);
    EXPECT_EQ(driver_.last_message().rfind(L"Unable to save edits. Reason:\n", 0), 0u);
    // A refused save also drops the edit: the button is disabled again and the grid returns to the
    // stored value, so the second half of the test starts from an unmodified feature.
    EXPECT_FALSE(probe_->state(ids::save_edits).enabled);
    EXPECT_EQ(dlg_->grid()->item(grid_row(L"LANDUSE"), 1)->text(), QStringLiteral("Residential"));

    // Inside: stored, read back by another reader of the file.
    const IWorkspaceEditPtr edit(data_->workspace);
    // The argument false starts the session without undo and redo. The same edit as before is now
    // accepted, together with a number typed as text.
    edit->StartEditing(false);
    dlg_->grid()->edit_finish(grid_row(L"AREA_HA"), L"2.5");
    dlg_->grid()->choose_code(grid_row(L"LANDUSE"), L"Forest");
    probe_->press(ids::save_edits);
    // Passing true keeps the edits. The session ends before the file is opened below, so the
    // reader sees the finished state.
    edit->StopEditing(true);
    std::unique_ptr<GDALDataset> file(
        static_cast<GDALDataset*>(GDALOpenEx(data_->gpkg.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    // Feature 1 is Parcel West, the row edited above. The feature is declared after the dataset
    // and so is released first, while the layer that defines its fields still exists.
    std::unique_ptr<OGRFeature> stored(file->GetLayerByName("parcels")->GetFeature(1));
    // The grid takes the description "Forest", but the file must hold the code "F".
    EXPECT_STREQ(stored->GetFieldAsString("LANDUSE"), "F");
    EXPECT_DOUBLE_EQ(stored->GetFieldAsDouble("AREA_HA"), 2.5);
}

// How many parcels of the shapefile another reader finds with that name.
long shapefile_parcels_named(const std::filesystem::path& shp, const char* name)
{
    // Opens the file anew on each call, so the count reflects what has reached the disk and not
    // what the session under test holds in memory.
    std::unique_ptr<GDALDataset> file(
        static_cast<GDALDataset*>(GDALOpenEx(shp.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    OGRLayer* layer = file->GetLayer(0);
    // For "Renamed" the filter reads NAME = 'Renamed'; GetFeatureCount then counts only the
    // matching features.
    layer->SetAttributeFilter(("NAME = '" + std::string(name) + "'").c_str());
    return static_cast<long>(layer->GetFeatureCount());
}

// A shapefile's attributes follow the rules of a GeoPackage's: refused
// outside an edit session, kept by the session, written to the file when
// its edits are saved; other readers see the old value until then.
TEST_F(IdentifyWindowTest, ShapefileAttributesAreEditedInsideTheEditSession)
{
    const std::filesystem::path folder = dir_ / "shapes";
    std::filesystem::create_directories(folder);
    {
        // The inner scope closes both datasets at its end, which flushes the new shapefile to disk
        // before the workspace factory opens the folder.
        std::unique_ptr<GDALDataset> source(
            static_cast<GDALDataset*>(GDALOpenEx(data_->gpkg.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
        // Zero width, height and bands with GDT_Unknown create a dataset for vector layers only.
        // The folder is the dataset, and the layer copied into it becomes parcels.shp.
        std::unique_ptr<GDALDataset> shapes(GetGDALDriverManager()
                                                ->GetDriverByName("ESRI Shapefile")
                                                ->Create(folder.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(shapes->CopyLayer(source->GetLayerByName("parcels"), "parcels"));
    }
    const std::filesystem::path shp = folder / "parcels.shp";
    IFeatureWorkspacePtr shapes(gdb::new_shapefile_workspace_factory()->OpenFromFile(folder.wstring()));
    ILayerPtr layer(carto::make_feature_layer(shapes->OpenFeatureClass(L"parcels")));
    // A name of its own tells this layer from the GeoPackage's parcels in the layer choice.
    layer->put_Name(L"parcels file");
    IFeatureLayerPtr(layer)->put_DisplayField(L"NAME");
    // With the other layers gone, the click can only find the shapefile's parcel. The dialog must
    // then refresh its layers, or the choice would not offer the new one.
    document_->FocusMap()->ClearLayers();
    document_->FocusMap()->AddLayer(layer);
    dlg_->refresh_layers(document_);
    probe_->choose(ids::layer_choice, L"    parcels file");
    dlg_->identify_point(25, 75, 0);
    ASSERT_EQ(dlg_->grid()->feature_info()->name(), L"Parcel West");

    dlg_->grid()->edit_finish(grid_row(L"NAME"), L"Renamed");
    probe_->press(ids::save_edits);
    EXPECT_EQ(driver_.last_message().rfind(L"Unable to save edits. Reason:\n", 0), 0u);
    // The message has to give the actual reason, not only the general heading; the count of 0
    // after it shows that nothing was written either.
    EXPECT_NE(driver_.last_message().find(L"not being edited"), std::wstring::npos);
    EXPECT_EQ(shapefile_parcels_named(shp, "Renamed"), 0);

    const IWorkspaceEditPtr session = gdb::desktop_edit_session(shapes);
    ASSERT_TRUE(session);
    session->StartEditing(false);
    // last_message would still return the earlier refusal, so success is shown by the number of
    // messages staying the same.
    const std::size_t messages = driver_.messages().size();
    dlg_->grid()->edit_finish(grid_row(L"NAME"), L"Renamed");
    probe_->press(ids::save_edits);
    EXPECT_EQ(driver_.messages().size(), messages);
    // Between Save and the end of the session the two views differ on purpose: the window already
    // shows the new name, while a separate reader still finds one "Parcel West" and no "Renamed".
    EXPECT_EQ(dlg_->grid()->feature_info()->name(), L"Renamed");
    EXPECT_EQ(shapefile_parcels_named(shp, "Renamed"), 0);
    EXPECT_EQ(shapefile_parcels_named(shp, "Parcel West"), 1);
    // Stopping with true writes the edit to the file, and the two counts swap: "Renamed" goes from
    // 0 to 1, "Parcel West" from 1 to 0.
    session->StopEditing(true);
    EXPECT_EQ(shapefile_parcels_named(shp, "Renamed"), 1);
    EXPECT_EQ(shapefile_parcels_named(shp, "Parcel West"), 0);
}

TEST_F(IdentifyWindowTest, LeavingAnEditedRowAsksAndCancelKeepsIt)
{
    probe_->choose(ids::layer_choice, L"<All layers>");
    // The rectangle lists both parcels, which gives the test a second row to move to.
    dlg_->identify_rect(55, 90, 45, 80, 0);
    probe_->choose(ids::results_tree, L"Parcel West");
    dlg_->grid()->edit_finish(grid_row(L"NAME"), L"Renamed");
    // The answer is queued first because the question comes up inside the choose call, which
    // returns only once it has been answered.
    driver_.answer_next_message_box(IDCANCEL);
    probe_->choose(ids::results_tree, L"Parcel East");
    EXPECT_EQ(driver_.last_message(), L"Feature has been modified, do you want to save the changes?");
    // Cancel must undo the move in the tree as well as keep the edit; otherwise the selected row
    // and the feature in the grid would disagree.
    EXPECT_EQ(dlg_->results_tree()->currentItem(), node(L"parcels", L"Parcel West"));
    EXPECT_TRUE(dlg_->grid()->feature_info()->modified());
    // No: the edit is dropped and the other row shows.
    driver_.answer_next_message_box(IDNO);
    probe_->choose(ids::results_tree, L"Parcel East");
    EXPECT_EQ(dlg_->grid()->feature_info()->name(), L"Parcel East");
    // The row's title is the display field NAME, so it would read "Renamed" if the dropped edit
    // had been stored.
    EXPECT_EQ(node(L"parcels", L"Parcel West")->text(0), QStringLiteral("Parcel West"));
}

TEST_F(IdentifyWindowTest, TheGridsHyperlinkMenuOpensTheValueThroughTheChecks)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    const int name = grid_row(L"NAME");
    constexpr int view_hyperlink = 1007;
    velkor::test::OpenerLog opener;
    // One link that may be opened and one that may not take the same path, so only the check on
    // the value can tell them apart.
    for (const wchar_t* value : {L"https://example.org/parcels", L"javascript:alert(1)"}) {
        dlg_->grid()->edit_finish(name, value);
        // The driver answers menus through the same queue as message boxes: the id given here is
        // the command the menu returns.
        driver_.answer_next_message_box(view_hyperlink);
        dlg_->grid()->context_menu(name, 1);
    }
    EXPECT_EQ(driver_.last_message(),
              L"This link is not opened: javascript:alert(1)\n\nOnly web addresses (http, "
              L"https) and documents that are no programs can be opened.");
    // Comparing the whole list proves two things: the web address was handed on exactly as typed,
    // and the script link never reached the opener.
    EXPECT_EQ(opener.wait_for(1), std::vector<std::string>{"https://example.org/parcels"});
    dlg_->grid()->feature_info()->load_fields();
}

// On a desktop with no program for them, a web address and a document are
// not handed on: the user hears what could not be opened and where it is.
TEST_F(IdentifyWindowTest, AHyperlinkNoProgramCanOpenSaysWhatAndWhere)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    const int name = grid_row(L"NAME");
    constexpr int view_hyperlink = 1007;
    const std::filesystem::path document = dir_ / "survey.pdf";
    // The temporary stream closes at the end of the statement, so the file is complete on disk. It
    // has to exist before the table below is built, because std::filesystem::canonical throws for
    // a missing path.
    std::ofstream(document) << "%PDF-1.4\n%%EOF\n";
    const struct {
        std::wstring link;
        std::wstring message;
    } cases[] = {
        {L"https://example.org/parcels",
         L"The address could not be opened:\nhttps://example.org/parcels\n\nNo web browser is set up to show it."},
        {document.wstring(), L"The document could not be opened:\n" + std::filesystem::canonical(document).wstring() +
                                 L"\n\nNo program for files of its type is set up to open it."},
    };
    // Set up before the first link is tried and kept until the end, so opener_ran covers both
    // cases.
    velkor::test::DesktopWithoutPrograms desktop;
    for (const auto& c : cases) {
        dlg_->grid()->edit_finish(name, c.link);
        driver_.answer_next_message_box(view_hyperlink);
        dlg_->grid()->context_menu(name, 1);
        // The whole text is compared: each kind of link has its own wording, and the document is
        // named by its canonical path, which can differ from the typed one where a directory is a
        // symbolic link.
        EXPECT_EQ(driver_.last_message(), c.message);
    }
    EXPECT_FALSE(desktop.opener_ran());
    dlg_->grid()->feature_info()->load_fields();
}

TEST_F(IdentifyWindowTest, HyperlinksAddedToAFeatureOpenOnceAndHostileOnesAreRefused)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    // The item is fetched once and used for all four menus, so adding a link must not rebuild the
    // tree.
    QTreeWidgetItem* west = node(L"parcels", L"Parcel West");
    velkor::test::OpenerLog opener;
    int dialogs_shown = 0;
    for (const wchar_t* link : {L"https://example.org/west", L"javascript:alert(1)"}) {
        // Two steps are prepared before node_menu runs: the menu's answer, then what to do in the
        // dialog that this command opens. Both happen inside the call.
        driver_.answer_next_message_box(velkor::identify_menu::menu_add_hyperlink);
        driver_.on_next_window([&](ui::window_probe& add) {
            // Counted because a callback that never ran would leave its own steps unnoticed.
            ++dialogs_shown;
            add.tick(res::add_hyperlink_dlg::url_radio);
            add.type(res::add_hyperlink_dlg::url_edit, link);
            add.press(IDOK);
        });
        dlg_->node_menu(west);
    }
    EXPECT_EQ(dialogs_shown, 2);
    // The feature's links are the items of the menu's hyperlink popup.
    driver_.answer_next_message_box(50000);
    dlg_->node_menu(west);
    driver_.answer_next_message_box(50001);
    dlg_->node_menu(west);
    // The dialog accepted the script link, so the refusal comes when it is opened, not when it is
    // added.
    EXPECT_EQ(driver_.last_message().rfind(L"This link is not opened: javascript:alert(1)", 0), 0u);
    EXPECT_EQ(opener.wait_for(1), std::vector<std::string>{"https://example.org/west"});
}

TEST_F(IdentifyWindowTest, TheNodeMenuSelectsAndRemoves)
{
    probe_->choose(ids::layer_choice, L"<All layers>");
    dlg_->identify_rect(55, 90, 45, 80, 0);
    QTreeWidgetItem* east = node(L"parcels", L"Parcel East");
    driver_.answer_next_message_box(velkor::identify_menu::menu_select);
    dlg_->node_menu(east);
    // Selecting shows in two places that must agree: the row turns bold, and the layer's own
    // selection set holds one feature.
    EXPECT_TRUE(east->font(0).bold());
    EXPECT_EQ(IFeatureSelectionPtr(data_->parcels)->SelectionSet()->Count(), 1);
    driver_.answer_next_message_box(velkor::identify_menu::menu_remove);
    dlg_->node_menu(east);
    // Index 1 is parcels, after zones and before heights.tif. Only the one row goes; the layer's
    // entry stays because Parcel West is still under it.
    EXPECT_EQ(tree_lines()[1], L"parcels: Parcel West");
}

}  // namespace

namespace {

// The geometry panel's value for a property, "" when it has no such row.
std::wstring panel_value(QWidget* panel, const std::wstring& property)
{
    // The cast gives null when the panel is not a tree widget, and that too ends in "". Column 0
    // holds the property, column 1 its value, and the first matching row wins. A missing row and
    // an empty value look the same to the caller.
    auto* list = qobject_cast<QTreeWidget*>(panel);
    if (!list)
        return L"";
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toStdWString() == property)
            return list->topLevelItem(i)->text(1).toStdWString();
    return L"";
}

TEST_F(IdentifyWindowTest, TheGeometryPanelGivesAnAreaInSquareUnits)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    // Fatal, because the values below are read from the panel and mean something only while it is
    // shown.
    ASSERT_TRUE(probe_->state(ids::geometry_panel).visible);
    QWidget* panel = probe_->control(ids::geometry_panel);
    const std::wstring area = panel_value(panel, L"Area");
    // "Top" reads "<number> <units>": the area is in square units of the same name.
    const std::wstring top = panel_value(panel, L"Top");
    ASSERT_NE(top.find(L' '), std::wstring::npos);
    // Keeps the leading space: a "Top" of "50 Meters" gives " Meters", so the area has to end in "
    // Square Meters". The assertion before it is needed because substr throws when no space was
    // found.
    const std::wstring units = top.substr(top.find(L' '));
    EXPECT_TRUE(area.ends_with(L" Square" + units)) << QString::fromStdWString(area).toStdString();
    // The unit is spelled out, never written with a superscript two.
    EXPECT_EQ(area.find(L"\u00B2"), std::wstring::npos);
    // A length stays in plain units, so the square wording must not spread from the area to it.
    EXPECT_EQ(panel_value(panel, L"Length").find(L"Square"), std::wstring::npos);
}

}  // namespace
