// What users of desktop GIS expect of the map window: documents named as
// documents, shortcuts, the table of contents as the chosen layers and as
// the live list of the map's layers, a menu on a layer, distinct colours,
// sortable tables and tool bars that show all their items.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <fstream>
#include <set>

#include "platform/carto/display_transformation.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/rgb_color.h"
#include "platform/com/path_text.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/data_opener.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/map_canvas.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/ienvelope.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/framework/contents_clicks.h"
#include "tests/platform/framework/desktop_window_fixture.h"
#include "tests/support/dialog_driver.h"

namespace framework::test {
namespace {

namespace fs = std::filesystem;

// Needs a layer with a simple renderer. A symbol pointer is empty when the symbol lacks that
// interface, so marker and line are tried in turn and what remains is taken as a fill.
long symbol_rgb(ILayer* layer)
{
    IGeoFeatureLayerPtr feature{layer};
    ISimpleRendererPtr renderer{feature->Renderer()};
    ISymbolPtr symbol = renderer->Symbol();
    if (IMarkerSymbolPtr marker{symbol})
        return marker->Color()->RGB();
    if (ILineSymbolPtr line{symbol})
        return line->Color()->RGB();
    return IFillSymbolPtr(symbol)->Color()->RGB();
}

TEST_F(DesktopWindowTest, SaveAsNamesTheDocumentWithTheDocumentExtension)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    // The extension is added, not swapped: plan.v2 keeps its .v2 and becomes plan.v2.mxd. A name
    // that already ends in .mxd stays as typed, in capitals too.
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"plain", "plain.mxd"}, {"plan.v2", "plan.v2.mxd"}, {"kept.mxd", "kept.mxd"}, {"upper.MXD", "upper.MXD"}};
    for (const auto& c : cases) {
        // Set anew for each case, because it captures the loop's case by reference. It also checks
        // that the command asks for a file to save and not one to open.
        window->choose_files = [&](const QString&, bool save, const QString&) {
            EXPECT_TRUE(save);
            return std::vector<std::wstring>{com::path_text(dir_ / c.typed)};
        };
        press(*window, ids::file_save_as);
        EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.typed;
        // Where the name was completed, nothing may have been written under the name as typed.
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(fs::exists(dir_ / c.typed)) << c.typed;
        }
        // The application must remember the completed name.
        EXPECT_EQ(window->application().document_file(), dir_ / c.written);
    }
}

TEST_F(DesktopWindowTest, DocumentCommandsHaveTheirShortcutsAndCloseLeavesAnEmptyDocument)
{
    auto window = make_window();
    // Compared with Qt's standard keys and not with fixed letters, since those depend on the
    // platform.
    const struct {
        int id;
        QKeySequence::StandardKey key;
    } cases[] = {
        {ids::file_new, QKeySequence::New}, {ids::file_open, QKeySequence::Open}, {ids::file_save, QKeySequence::Save}};
    for (const auto& c : cases)
        EXPECT_EQ(window->action(c.id)->shortcut(), QKeySequence(c.key)) << c.id;

    // Adding a layer leaves the document with unsaved changes, which is what makes Close ask.
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ui::scripted_answers script;
    // No gives up the changes; the window itself stays and shows an empty document.
    script.push(id_no);
    press(*window, ids::file_close);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, L"Save changes to Untitled?");
    EXPECT_EQ(window->focus_map()->LayerCount(), 0);
    // The map's own item remains at the top of the tree, with no layers under it.
    EXPECT_EQ(window->contents()->topLevelItem(0)->childCount(), 0);
}

TEST_F(DesktopWindowTest, ChosenLayersAreTheDocumentsSelectedItems)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data(all_data()).empty());
    window->settle();
    IMxDocumentPtr document = window->document();
    ContentsTree& tree = *window->contents();
    // Nothing is chosen after loading: the selected item is a null variant, and commands that need
    // a layer are disabled.
    EXPECT_EQ(document->SelectedItem().vt(), VT_NULL);
    EXPECT_FALSE(window->action(ids::attribute_table)->isEnabled());

    click_item(tree, item_named(tree, L"roads"));
    EXPECT_EQ(document->SelectedLayer(), layer_named(window->focus_map(), L"roads"));
    EXPECT_TRUE(window->action(ids::attribute_table)->isEnabled());
    EXPECT_TRUE(window->action(ids::zoom_to_layer)->isEnabled());

    // Ctrl adds a second layer: the selection becomes a set of both.
    click_item(tree, item_named(tree, L"wells"), Qt::ControlModifier);
    // One chosen layer is the item itself, but two come as a set object, so callers have to ask
    // which of them they were given.
    const VARIANT both = document->SelectedItem();
    ASSERT_EQ(both.vt(), VT_UNKNOWN);
    ISetPtr set{both.punkVal()};
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Count(), 2);
    // With two layers chosen there is no single selected layer, so this is null and not the first
    // of them.
    EXPECT_EQ(document->SelectedLayer(), nullptr);

    // The map's own item chooses nothing.
    click_item(tree, tree.topLevelItem(0));
    EXPECT_EQ(document->SelectedItem().vt(), VT_NULL);
    EXPECT_FALSE(window->action(ids::remove_layer)->isEnabled());

    // A layer chosen by a command shows chosen; one removed is chosen no more.
    ILayerPtr parcels = layer_named(window->focus_map(), L"parcels");
    // Goes through the document's contents view, as a command would; the tree takes the choice
    // over at the refresh that follows.
    document->CurrentContentsView()->put_SelectedItem(VARIANT(IUnknownPtr(parcels)));
    tree.refresh();
    EXPECT_EQ(tree.selected_layer(), parcels);
    window->remove_layer(parcels);
    // Removing the layer must also clear the document's choice, which would otherwise still hold a
    // layer that is no longer in the map.
    EXPECT_EQ(document->SelectedItem().vt(), VT_NULL);
    EXPECT_FALSE(item_named(tree, L"parcels"));
    close_without_saving(*window);
}

TEST_F(DesktopWindowTest, LayersAddedToTheMapByAnyoneAreListedAtOnce)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ContentsTree& tree = *window->contents();
    // As a tool adds its result: straight into the map, no window call.
    ILayerPtr roads = open_data_layer(com::path_text(data_.roads));
    // The tree is checked right after each change to the map, with no settle() or refresh()
    // between, so it has to follow the map by itself.
    window->focus_map()->AddLayer(roads);
    EXPECT_TRUE(item_named(tree, L"roads"));
    window->focus_map()->DeleteLayer(roads);
    EXPECT_FALSE(item_named(tree, L"roads"));
    window->focus_map()->AddLayer(roads);
    // Position 1 is the lower of the two places, and the tree's children must follow the map's
    // order.
    window->focus_map()->MoveLayer(roads, 1);
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->child(1)->text(0), QStringLiteral("roads"));
    window->focus_map()->ClearLayers();
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    close_without_saving(*window);
}

TEST_F(DesktopWindowTest, NewLayersTakeDistinctColoursAndChosenColoursStay)
{
    auto window = make_window();
    // Opened outside the window, so the colour can be set before the layer enters the map.
    ILayerPtr parcels = open_data_layer(com::path_text(data_.parcels));
    const long chosen = carto::make_rgb_color(10, 20, 30)->RGB();
    IFillSymbolPtr(ISimpleRendererPtr(IGeoFeatureLayerPtr(parcels)->Renderer())->Symbol())
        ->put_Color(carto::make_rgb_color(10, 20, 30));
    window->focus_map()->AddLayer(parcels);
    // Adding the layer must not replace a colour that was already chosen.
    EXPECT_EQ(symbol_rgb(parcels), chosen);

    // The same parcels come in a second time as a new layer, so even two layers of one source have
    // to differ.
    ASSERT_TRUE(
        window->add_data({com::path_text(data_.parcels), com::path_text(data_.roads), com::path_text(data_.wells)})
            .empty());
    // A set merges equal colours. The map has four layers, one with the chosen colour and three
    // with given ones, so a size of 4 means no two are alike.
    std::set<long> colours;
    IMapPtr map = window->focus_map();
    for (long i = 0; i < map->LayerCount(); ++i)
        colours.insert(symbol_rgb(map->Layer(i)));
    EXPECT_EQ(colours.size(), 4u);
    const fs::path picture = screenshot_folder() / "velkormap_distinct_colours.png";
    ASSERT_TRUE(window->save_picture(QString::fromStdString(picture.string())));
    close_without_saving(*window);
}

TEST_F(DesktopWindowTest, ALayersMenuOffersItsCommands)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels), com::path_text(data_.roads)}).empty());
    window->settle();
    ContentsTree& tree = *window->contents();
    QTreeWidgetItem* roads = item_named(tree, L"roads");
    ASSERT_TRUE(roads);
    // Starts from a 5 by 5 corner, so that the extent checked at the end can only come from the
    // menu's zoom.
    window->canvas()->navigation()->zoom_to({0, 0, 5, 5});
    QStringList offered;
    bool shown = false;
    // Queued before the menu opens: the event sent below does not return until the menu has
    // closed, so this has to run from inside the menu's own event loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu shown stays false, and the ASSERT after the event reports it.
        if (!menu)
            return;
        shown = true;
        // Collects the commands a user could pick: separators and disabled entries are left out.
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                offered << action->text();
        ui::save_window_png(*menu, screenshot_folder() / "velkormap_layer_menu.png");
        // Zoom To Layer from the menu.
        for (QAction* action : menu->actions())
            if (action->property("ctrlId").toInt() == ids::zoom_to_layer)
                menu->setActiveAction(action);
        // Return runs the active entry and closes the menu, which lets the waiting sendEvent
        // return.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    const QPoint at = tree.visualItemRect(roads).center();
    // Sent to the viewport, because a tree receives its mouse and menu events there, in the
    // coordinates visualItemRect uses.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &event);
    ASSERT_TRUE(shown);
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("Open Attribute &Table"), QStringLiteral("&Zoom To Layer"),
                           QStringLiteral("&Remove Layer"), QStringLiteral("&Properties...")}));
    // The right click chose the layer, and the menu zoomed to it.
    EXPECT_EQ(window->document()->SelectedLayer(), layer_named(window->focus_map(), L"roads"));
    carto::MapRect extent;
    ASSERT_TRUE(carto::map_rect_of(IActiveViewPtr(window->focus_map())->Extent(), extent));
    carto::MapRect roads_area;
    ASSERT_TRUE(carto::map_rect_of(layer_named(window->focus_map(), L"roads")->AreaOfInterest(), roads_area));
    // The view must contain the layer's area but may be larger, since the window's shape need not
    // match the layer's. 1e-6 allows for rounding.
    EXPECT_LE(extent.xmin, roads_area.xmin + 1e-6);
    EXPECT_GE(extent.xmax, roads_area.xmax - 1e-6);
    EXPECT_LE(extent.ymin, roads_area.ymin + 1e-6);
    EXPECT_GE(extent.ymax, roads_area.ymax - 1e-6);
    close_without_saving(*window);
}

TEST_F(DesktopWindowTest, AttributeTablesSortByAClickedColumn)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    AttributeWindow* table = window->open_attribute_table(window->focus_map()->Layer(0));
    AttributeTableModel* model = table->model();
    // Columns are found by their titles, so the test does not depend on field order; -1 means not
    // found.
    int value_column = -1, zone_column = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        value_column = title == QStringLiteral("VALUE") ? c : value_column;
        zone_column = title == QStringLiteral("ZONE") ? c : zone_column;
    }
    ASSERT_GE(value_column, 0);
    auto cell = [&](int row, int column) { return model->data(model->index(row, column), Qt::DisplayRole).toString(); };
    // Clicks on the header: ascending first, then descending.
    QHeaderView* header = table->view()->horizontalHeader();
    // The middle of the VALUE header, clear of the section edges, where a press would resize the
    // column instead.
    const QPoint at(header->sectionViewportPosition(value_column) + header->sectionSize(value_column) / 2,
                    header->height() / 2);
    // The first click sorts upwards and puts 0 on top; the second turns the order round and puts
    // 99 there.
    for (const char* expected : {"0", "99"}) {
        QMouseEvent down(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &up);
        EXPECT_EQ(cell(0, value_column), QString::fromLatin1(expected));
    }
    // Numbers sort as numbers: 10 comes after 9 going up.
    model->sort(value_column, Qt::AscendingOrder);
    // Sorted as text, 10 to 19 would follow 1, and row 9 would hold 17 instead of 9.
    EXPECT_EQ(cell(9, value_column), QStringLiteral("9"));
    EXPECT_EQ(cell(10, value_column), QStringLiteral("10"));
    model->sort(zone_column, Qt::DescendingOrder);
    EXPECT_EQ(cell(0, zone_column), QStringLiteral("C"));
    // The order holds over a refresh, and selecting rows still selects their features.
    table->refresh();
    EXPECT_EQ(cell(0, zone_column), QStringLiteral("C"));
    // Rows are given as displayed. After sorting, row 0 is not the first record, so the model has
    // to translate it to the feature's id.
    table->select_rows({0});
    const long long oid = model->oid_at(0);
    IEnumIDsPtr ids = IFeatureSelectionPtr(window->focus_map()->Layer(0))->SelectionSet()->IDs();
    // Puts the enumeration at its start before the first Next.
    ids->Reset();
    EXPECT_EQ(ids->Next(), oid);
    close_without_saving(*window);
}

// Builds the window directly and sets no size, so the tool bars have to fit the size it starts
// with.
TEST_F(DesktopWindowTest, TheFirstWindowShowsEveryToolBarItem)
{
    auto window = std::make_unique<MainWindow>(options_);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    window->settle();
    int bars = 0;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        ++bars;
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            ASSERT_TRUE(button);
            // Qt hides the buttons that do not fit and moves them to the bar's extension menu, so
            // an invisible one means the bar is too narrow.
            EXPECT_TRUE(button->isVisible()) << bar->objectName().toStdString() << " " << action->text().toStdString();
        }
    }
    // Guards the loop as well, which would pass without checking anything if no bars were found.
    EXPECT_EQ(bars, 3);
    const fs::path picture = screenshot_folder() / "velkormap_first_window.png";
    ASSERT_TRUE(window->save_picture(QString::fromStdString(picture.string())));
}

TEST_F(DesktopWindowTest, NewForgetsWhatTheStatusLineSaidOfTheOldDocument)
{
    const fs::path document = dir_ / "moved.mxd";
    {
        // The first window is gone before the files are renamed, so the second has to find the
        // data from the saved document alone.
        auto window = make_window();
        ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
        ASSERT_TRUE(window->save_document_as(com::path_text(document)));
    }
    // The parts are renamed together, so the path stored in the document no longer leads to a
    // shapefile.
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
        fs::rename(dir_ / (std::string("parcels") + ext), dir_ / (std::string("gone") + ext));
    auto window = make_window();
    // Opening still succeeds when a layer's data is missing; the status line carries the message
    // that the next step must clear.
    ASSERT_TRUE(window->open_document(com::path_text(document)));
    ASSERT_FALSE(window->status_text(ids::status_message).isEmpty());
    press(*window, ids::file_new);
    EXPECT_EQ(window->status_text(ids::status_message), QString());
}

}  // namespace
}  // namespace framework::test
