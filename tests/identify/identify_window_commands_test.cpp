// The Identify Pro window's commands beyond the search: hyperlinks kept by
// the layer and saved with the document, the manager of a feature's links,
// bookmarks and zooms from the result tree, the location format menu, the
// window's remembered place and the attribute grid's field commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include "config/config.h"
#include "config/identify_dialog_config.h"
#include "platform/carto/bookmarks.h"
#include "platform/carto/hyperlinks.h"
#include "platform/geometry/ienvelope.h"
#include "platform/ui/message_box_style.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "tests/identify/identify_window_fixture.h"
#include "tests/identify/opener_log.h"

namespace {

namespace ids = res::identify_dlg;
namespace manager_ids = res::hyperlink_manager_dlg;
using testing::DoubleNear;
using testing::Pointwise;
using velkor::test::IdentifyWindowTest;

using namespace velkor::identify_menu;

// Puts an envelope into the order xmin, ymin, xmax, ymax, the same as ogr_extent, so the two can
// be compared directly.
std::vector<double> coords(IEnvelope* envelope)
{
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    envelope->QueryCoords(&xmin, &ymin, &xmax, &ymax);
    return {xmin, ymin, xmax, ymax};
}

// A feature's envelope as GDAL reads it from the file.
std::vector<double> ogr_extent(const std::filesystem::path& gpkg, const char* layer, long long fid)
{
    // The file is opened apart from the application, so the expected extent does not come from the
    // code under test. The feature is declared after the data set and is therefore freed before
    // it.
    std::unique_ptr<GDALDataset> file(
        static_cast<GDALDataset*>(GDALOpenEx(gpkg.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    std::unique_ptr<OGRFeature> feature(file->GetLayerByName(layer)->GetFeature(fid));
    OGREnvelope envelope;
    feature->GetGeometryRef()->getEnvelope(&envelope);
    return {envelope.MinX, envelope.MinY, envelope.MaxX, envelope.MaxY};
}

// Gives the Qt widget behind a dialog control for edits the probe does not offer. The result is
// null if the control is not a tree widget.
QTreeWidget* list_of(ui::window_probe& dialog, int id)
{
    return qobject_cast<QTreeWidget*>(dialog.control(id));
}

// Adds readers for a layer's stored links and for the attribute grid as displayed, so that tests
// can compare the windows with what lies behind them.
class IdentifyCommandsTest : public IdentifyWindowTest {
protected:
    // The feature's links of the layer, as "type link" texts in the layer's order.
    static std::vector<std::wstring> links_of(ILayer* layer)
    {
        std::vector<std::wstring> texts;
        const IHyperlinkContainerPtr links(layer);
        for (long i = 0; i < links->HyperlinkCount(); ++i)
            texts.push_back(std::to_wstring(links->Hyperlink(i)->FeatureId()) + L" " +
                            std::to_wstring(links->Hyperlink(i)->LinkType()) + L" " + links->Hyperlink(i)->Link());
        return texts;
    }

    // The captions in the first column from top to bottom, in the order now displayed: sorting and
    // hiding fields change the result.
    std::vector<std::wstring> grid_captions() const
    {
        std::vector<std::wstring> captions;
        for (int row = 0; row < dlg_->grid()->rowCount(); ++row)
            captions.push_back(dlg_->grid()->item(row, 0)->text().toStdWString());
        return captions;
    }

    // The row in which a field is displayed now, or -1 when it is hidden. This is a position in
    // the grid, not an index into the feature's fields.
    int shown_row(const std::wstring& caption) const
    {
        const auto captions = grid_captions();
        const auto found = std::ranges::find(captions, caption);
        return found == captions.end() ? -1 : static_cast<int>(found - captions.begin());
    }
};

// Follows one link through its whole life: added from the result tree's menu, saved and read back
// with the document, then opened from the manager.
TEST_F(IdentifyCommandsTest, ALinkAddedInTheWindowIsSavedWithTheDocumentAndJumpsOnceFromTheManager)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    // Window coordinates, with y counted from the top: (25, 75) is the map point (25, 25) in the
    // west parcel.
    dlg_->identify_point(25, 75, 0);
    // Adding the layers may have marked the document changed. Clearing that makes the later check
    // depend on the link alone.
    IDocumentDirty2Ptr(document_)->SetClean();
    int added = 0;
    // The menu choice and the handler for the dialog are queued before node_menu, which uses them
    // up while it runs; by the time it returns the dialog has been closed.
    driver_.answer_next_message_box(menu_add_hyperlink);
    driver_.on_next_window([&](ui::window_probe& add) {
        ++added;
        add.tick(res::add_hyperlink_dlg::url_radio);
        add.type(res::add_hyperlink_dlg::url_edit, L"https://example.org/west");
        add.press(IDOK);
    });
    dlg_->node_menu(node(L"parcels", L"Parcel West"));
    // Shows that the handler ran. Were the dialog never opened, nothing inside the handler would
    // have been checked.
    ASSERT_EQ(added, 1);
    // Links are saved with the document, so closing must ask to save them.
    EXPECT_TRUE(IDocumentDirty2Ptr(document_)->IsDirty());

    const auto file = dir_.path() / "parcels.mxd";
    app_->SaveAsDocument(file.wstring(), false);
    // A new document in between drops the old layers, so the link found later can only have come
    // from the file.
    ASSERT_TRUE(app_->NewDocument(false, L""));
    ASSERT_TRUE(app_->OpenDocument(file.wstring()));
    // Opening replaced the document. The fixture's pointer, the window's layers and the result
    // tree still refer to the old one, so they are renewed in this order before the menu is used
    // again.
    document_ = IMxDocumentPtr(app_->Document());
    dlg_->refresh_layers(document_);
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);

    // Created before the manager opens, so that it is in place when the jump button is pressed.
    velkor::test::OpenerLog opener;
    int managers = 0;
    driver_.answer_next_message_box(menu_manage_hyperlinks);
    driver_.on_next_window([&](ui::window_probe& manager) {
        ++managers;
        EXPECT_EQ(manager.caption(), L"Hyperlinks");
        EXPECT_EQ(manager.state(manager_ids::feature_edit).text, L"Parcel West");
        EXPECT_EQ(manager.state(manager_ids::layer_edit).text, L"parcels");
        EXPECT_EQ(manager.state(manager_ids::link_list).items, std::vector<std::wstring>{L"https://example.org/west"});
        // No link is chosen when the manager opens, so there is nothing to jump to; choosing the
        // row enables the button.
        EXPECT_FALSE(manager.state(manager_ids::jump_button).enabled);
        manager.choose(manager_ids::link_list, 0);
        EXPECT_TRUE(manager.state(manager_ids::jump_button).enabled);
        EXPECT_EQ(manager.state(manager_ids::url_radio).checked, BST_CHECKED);
        manager.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "hyperlink_manager.png");
        manager.press(manager_ids::jump_button);
        manager.press(IDCANCEL);
    });
    dlg_->node_menu(node(L"parcels", L"Parcel West"));
    EXPECT_EQ(managers, 1);
    // The whole list is compared, so a link opened twice would fail as well as one not opened.
    EXPECT_EQ(opener.wait_for(1), std::vector<std::string>{"https://example.org/west"});
}

// The container holds links of two features and of several kinds, while the manager lists a part
// of them. Every change has to reach the right entry of the container, whose positions differ from
// the rows of the list.
TEST_F(IdentifyCommandsTest, TheManagerChangesOnlyTheFeaturesDocumentAndWebLinksAndAtOnce)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    // A rectangle drawn from lower right to upper left. In map units it is 45..55 by 10..20,
    // across the border at x = 50, so both parcels are in the results.
    dlg_->identify_rect(55, 90, 45, 80, 0);
    const long long west = dlg_->record_of(node(L"parcels", L"Parcel West"))->oid();
    const long long east = dlg_->record_of(node(L"parcels", L"Parcel East"))->oid();
    const IHyperlinkContainerPtr links(data_->parcels);
    // Container positions 0 to 3. Of these the west parcel's manager lists 0 and 3: position 1
    // belongs to the other feature, and position 2 has kind 7, which is neither a document (0) nor
    // a web address (1).
    links->AddHyperlink(carto::make_hyperlink(west, 1, L"https://example.org/a"));
    links->AddHyperlink(carto::make_hyperlink(east, 1, L"https://example.org/east"));
    links->AddHyperlink(carto::make_hyperlink(west, 7, L"macro:run"));
    links->AddHyperlink(carto::make_hyperlink(west, 0, L"/data/west.pdf"));
    const std::wstring w = std::to_wstring(west) + L" ";
    const std::wstring e = std::to_wstring(east) + L" ";
    // Cleared after the links were put in directly, so that the final check sees the manager's own
    // changes.
    IDocumentDirty2Ptr(document_)->SetClean();

    int windows = 0;
    driver_.answer_next_message_box(menu_manage_hyperlinks);
    driver_.on_next_window([&](ui::window_probe& manager) {
        ++windows;
        EXPECT_EQ(manager.state(manager_ids::link_list).items,
                  (std::vector<std::wstring>{L"https://example.org/a", L"/data/west.pdf"}));
        // The kind shows and changes at once.
        manager.choose(manager_ids::link_list, 1);
        // Row 1 of the list is container position 3, stored with kind 0. Ticking the other radio
        // button must turn that very entry into kind 1 and leave its text alone, before the
        // manager is closed.
        EXPECT_EQ(manager.state(manager_ids::document_radio).checked, BST_CHECKED);
        manager.tick(manager_ids::url_radio);
        EXPECT_EQ(links_of(data_->parcels)[3], w + L"1 /data/west.pdf");
        // A label edited in the list renames the link.
        list_of(manager, manager_ids::link_list)->topLevelItem(0)->setText(0, QStringLiteral("https://example.org/b"));
        EXPECT_EQ(links_of(data_->parcels)[0], w + L"1 https://example.org/b");
        // Removed, then a new link takes the empty slot and its row comes last.
        manager.choose(manager_ids::link_list, 0);
        // Removing position 0 moves the others up by one, so later changes have to find the
        // remaining link at its new position.
        manager.press(manager_ids::remove_button);
        EXPECT_EQ(manager.state(manager_ids::link_list).items, std::vector<std::wstring>{L"/data/west.pdf"});
        // One link is left but none is chosen: removing all is possible, removing the chosen one
        // is not.
        EXPECT_TRUE(manager.state(manager_ids::remove_all_button).enabled);
        EXPECT_FALSE(manager.state(manager_ids::remove_button).enabled);
        // Opens the add dialog while the manager is still open; it is served by the second handler
        // queued below.
        manager.press(manager_ids::add_button);
        EXPECT_EQ(manager.state(manager_ids::link_list).items,
                  (std::vector<std::wstring>{L"/data/west.pdf", L"https://example.org/new"}));
        // The new link is appended at the end of the container, behind the entries the manager
        // does not list.
        EXPECT_EQ(links_of(data_->parcels),
                  (std::vector<std::wstring>{e + L"1 https://example.org/east", w + L"7 macro:run",
                                             w + L"1 /data/west.pdf", w + L"1 https://example.org/new"}));
        manager.press(manager_ids::remove_all_button);
        EXPECT_TRUE(manager.state(manager_ids::link_list).items.empty());
        manager.press(IDCANCEL);
    });
    // Handlers are taken in the order they were queued: the first went to the manager, this one
    // goes to the dialog its add button opens.
    driver_.on_next_window([&](ui::window_probe& add) {
        ++windows;
        add.tick(res::add_hyperlink_dlg::url_radio);
        add.type(res::add_hyperlink_dlg::url_edit, L"https://example.org/new");
        add.press(IDOK);
    });
    dlg_->node_menu(node(L"parcels", L"Parcel West"));
    // Both handlers must have run, otherwise the checks inside them would have been passed over.
    EXPECT_EQ(windows, 2);
    EXPECT_TRUE(IDocumentDirty2Ptr(document_)->IsDirty());
    // Other features' links and other kinds stay.
    EXPECT_EQ(links_of(data_->parcels),
              (std::vector<std::wstring>{e + L"1 https://example.org/east", w + L"7 macro:run"}));
}

// Bookmarks keep an extent without moving the map; zooms move it. The feature and its layer are
// bookmarked first, so the view can be compared with its state before.
TEST_F(IdentifyCommandsTest, BookmarksAndZoomsTakeTheFeaturesExtent)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_rect(55, 90, 45, 80, 0);
    QTreeWidgetItem* west = node(L"parcels", L"Parcel West");
    // In the result tree the features hang below their layer, so the parent is the node whose menu
    // covers both parcels.
    QTreeWidgetItem* layer = west->parent();
    const long long west_id = dlg_->record_of(west)->oid();
    const std::vector<double> west_file = ogr_extent(data_->gpkg, "parcels", west_id);
    const IActiveViewPtr view(document_->FocusMap());
    // Compared again after the bookmarks have been made, to show that the view has not moved.
    const std::vector<double> before = coords(view->Extent());

    driver_.answer_next_message_box(menu_bookmark);
    dlg_->node_menu(west);
    driver_.answer_next_message_box(menu_bookmark);
    dlg_->node_menu(layer);
    const IMapBookmarksPtr bookmarks(document_->FocusMap());
    ASSERT_EQ(bookmarks->BookmarkCount(), 2);
    EXPECT_EQ(bookmarks->Bookmark(0)->Name(), L"Parcel West");
    // A single feature's bookmark takes its envelope with no margin, so the comparison is exact.
    EXPECT_EQ(coords(bookmarks->Bookmark(0)->Extent()), west_file);
    // A layer's bookmark: both parcels (0..100 x 0..50), ten percent wider.
    EXPECT_EQ(bookmarks->Bookmark(1)->Name(), L"parcels");
    // The margin is shared by both sides: ten percent of the width 100 gives 5 left and right, ten
    // percent of the height 50 gives 2.5 below and above.
    EXPECT_THAT(coords(bookmarks->Bookmark(1)->Extent()),
                Pointwise(DoubleNear(1e-9), std::vector<double>{-5, -2.5, 105, 52.5}));
    EXPECT_EQ(coords(view->Extent()), before);

    // Zooming to the west parcel, 50 by 50, adds 2.5 on each side, again ten percent in all. The
    // full extent is read while the table is built, before any zoom.
    const struct {
        int command;
        QTreeWidgetItem* node;
        std::vector<double> extent;
    } zooms[] = {
        {menu_zoom_to, west, {west_file[0] - 2.5, west_file[1] - 2.5, west_file[2] + 2.5, west_file[3] + 2.5}},
        {menu_zoom_world, west, coords(view->FullExtent())},
    };
    for (const auto& zoom : zooms) {
        driver_.answer_next_message_box(zoom.command);
        dlg_->node_menu(zoom.node);
        EXPECT_THAT(coords(view->Extent()), Pointwise(DoubleNear(1e-9), zoom.extent)) << zoom.command;
    }
}

// The expected lines are the same point in other units: 25 m are 0.025 km, and 25 / 0.3048 is
// 82.021 feet.
TEST_F(IdentifyCommandsTest, TheLocationFormatMenuChangesTheLineAndTheChoiceStays)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    ASSERT_EQ(probe_->state(ids::location_line).text, L"25.000  25.000 Meters");
    EXPECT_TRUE(probe_->state(ids::format_button).enabled);

    // The map's coordinate system as GDAL projects (25, 25) to WGS 84.
    OGRSpatialReference map_system, wgs84;
    map_system.importFromEPSG(32633);
    wgs84.importFromEPSG(4326);
    // Makes GDAL give longitude before latitude. In the order EPSG defines for 4326 the two would
    // come out swapped.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    map_system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> to_wgs84(OGRCreateCoordinateTransformation(&map_system, &wgs84));
    // Transform works in place: the variables go in as metres, x = 25 and y = 25, and come out as
    // degrees.
    double lon = 25, lat = 25;
    ASSERT_TRUE(to_wgs84->Transform(1, &lon, &lat));
    char projected[64];
    std::snprintf(projected, sizeof projected, "%.3f  %.3f ", lon, lat);
    const ISpatialReferencePtr geographic =
        create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326);
    // The line names the coordinate system where the built-in formats name a unit. The name is
    // taken from the platform, so the test does not depend on its spelling.
    const std::wstring wgs84_line =
        std::wstring(projected, projected + std::strlen(projected)) + geographic->Name() + L" Units";

    // The cases build on each other: each starts with the format the one before it left. Item 14
    // is tried once cancelled, where feet must stay, and once with a system chosen.
    const struct {
        int item;  // format index + 1
        ISpatialReferencePtr chosen;
        std::wstring line;
    } cases[] = {
        {1, nullptr, L"0.025  0.025 Kilometers"},
        {9, nullptr, L"82.021  82.021 Feet"},
        {14, nullptr, L"82.021  82.021 Feet"},  // "More..." cancelled: the format stays
        {14, geographic, wgs84_line},
        {2, nullptr, L"25.000  25.000 Meters"},
        {9, nullptr, L"82.021  82.021 Feet"},
    };
    for (const auto& c : cases) {
        // Takes the place of the dialog for choosing a coordinate system; a null result stands for
        // cancelling it.
        dlg_->choose_spatial_reference = [&](ISpatialReference*) { return c.chosen; };
        driver_.answer_next_message_box(c.item);
        dlg_->format_menu();
        EXPECT_EQ(probe_->state(ids::location_line).text, c.line) << c.item;
    }
    // The choice holds for later clicks and for the same map.
    dlg_->refresh_layers(document_);
    // The centre of the map, (50, 50): 50 / 0.3048 is 164.042. The feet chosen last are still in
    // use after the layers were refreshed.
    dlg_->identify_point(50, 50, 0);
    EXPECT_EQ(probe_->state(ids::location_line).text, L"164.042  164.042 Feet");
}

TEST_F(IdentifyCommandsTest, TheWindowOpensWhereItWasClosed)
{
    using Position = velkor::config::Config<velkor::config::IdentifyDialogConfig, res::str::identify_dialog_config, 0>;
    // The place is set on the Qt widget itself, as a user dragging the window would, not through
    // the dialog's own methods.
    auto* widget = static_cast<QWidget*>(dlg_->window()->native_widget());
    widget->move(140, 90);
    widget->resize(720, 480);
    widget->close();
    EXPECT_FALSE(dlg_->is_visible());
    // Loaded into a new object, so the values come from what closing the window stored and not
    // from the dialog's memory.
    Position stored;
    stored.load();
    EXPECT_EQ(
        (std::vector<int>{stored.left->value(), stored.top->value(), stored.width->value(), stored.height->value()}),
        (std::vector<int>{140, 90, 720, 480}));

    // A second dialog in the same application is told nothing about the place; it has to find it
    // in the stored settings.
    CIdentifyDlg again(app_.get());
    ASSERT_TRUE(again.Create(nullptr));
    const auto* reopened = static_cast<QWidget*>(again.window()->native_widget());
    EXPECT_EQ(reopened->pos(), QPoint(140, 90));
    EXPECT_EQ(reopened->size(), QSize(720, 480));
}

// Goes through the grid's menu step by step, each step starting from what the last one left:
// sorted, then one field hidden, then another feature, then inverted, shown and unsorted again.
TEST_F(IdentifyCommandsTest, TheGridHidesSortsAndInvertsFieldsAndKeepsThatForTheLayer)
{
    // The answers given to the grid's context menu below.
    constexpr int hide = 1002, unhide = 1003, sort = 1004, inverse = 1006;
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    velkor::CFeatureInfoGrid* grid = dlg_->grid();
    const std::vector<std::wstring> field_order = grid_captions();
    ASSERT_NE(shown_row(L"LANDUSE"), -1);
    // Expected order after sorting, by plain comparison of the captions. The assertion that it
    // differs from the field order keeps the test from passing when sorting does nothing.
    std::vector<std::wstring> alias_order = field_order;
    std::ranges::sort(alias_order);
    ASSERT_NE(alias_order, field_order);

    driver_.answer_next_message_box(sort);
    grid->context_menu(0, 1);
    EXPECT_EQ(grid_captions(), alias_order);

    // Hiding acts on the selected row. The row is looked up by caption because sorting has just
    // moved it.
    grid->selectRow(shown_row(L"LANDUSE"));
    driver_.answer_next_message_box(hide);
    grid->context_menu(0, 1);
    std::vector<std::wstring> without = alias_order;
    std::erase(without, L"LANDUSE");
    EXPECT_EQ(grid_captions(), without);
    // Lets the grid lay itself out and repaint before the picture is taken.
    QApplication::processEvents();
    probe_->save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "identify_grid_sorted_hidden.png");
    // Rows still edit their own field after hiding and sorting.
    grid->edit_finish(shown_row(L"AREA_HA"), L"3.5");
    // The edit goes in by displayed row and is read back from the feature's own field list, which
    // sorting and hiding leave in order. With the two mixed up, the value would land in another
    // field.
    EXPECT_EQ(grid->feature_info()->fields()[static_cast<std::size_t>(grid_row(L"AREA_HA"))].display_text(), L"3.5");
    // Drops the trial value, so no edit is pending when the next feature is identified.
    probe_->press(ids::discard_edits);

    // The next feature of the layer shows the same way.
    dlg_->identify_point(75, 75, 0);
    // Window point (75, 75) is the map point (75, 25), in the east parcel. The check shows that
    // the captions compared next belong to another feature.
    ASSERT_EQ(grid->feature_info()->name(), L"Parcel East");
    EXPECT_EQ(grid_captions(), without);

    grid->selectRow(0);
    driver_.answer_next_message_box(inverse);
    grid->context_menu(0, 1);
    // selectedItems gives one entry per cell, so a row may occur several times; the set reduces
    // that to row numbers.
    std::set<int> selected;
    for (const QTableWidgetItem* cell : grid->selectedItems())
        selected.insert(cell->row());
    std::set<int> all_but_first;
    for (int row = 1; row < grid->rowCount(); ++row)
        all_but_first.insert(row);
    EXPECT_EQ(selected, all_but_first);

    // Showing the hidden field again keeps the sorting, so LANDUSE returns to its alphabetical
    // place.
    driver_.answer_next_message_box(unhide);
    grid->context_menu(0, 1);
    EXPECT_EQ(grid_captions(), alias_order);
    // The same command a second time switches sorting off and brings back the order of the fields.
    driver_.answer_next_message_box(sort);
    grid->context_menu(0, 1);
    EXPECT_EQ(grid_captions(), field_order);
}

}  // namespace
