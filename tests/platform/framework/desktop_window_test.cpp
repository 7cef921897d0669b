/*
 * Runs the desktop main window from end to end: data and documents go in through its public calls,
 * and the results are read back from the map, the status bar, the contents tree, the attribute
 * table and the saved files. Each test makes its own windows through the fixture and works in a
 * temporary folder. Dialogs and questions are met by a scripted_answers object, which has to be
 * filled before the call that raises them and lives until its block ends. Where a test is about
 * saving, the first window is gone before a second one opens the file, so that only the document
 * carries the state over.
 */
#include "platform/framework/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QMenuBar>
#include <QToolBar>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidgetItem>

#include <gdal_priv.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <set>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/com/path_text.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/host_pictures.h"
#include "platform/framework/layer_properties.h"
#include "platform/framework/map_canvas.h"
#include "platform/framework/renderer_builder.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"
#include "platform/carto/display_transformation.h"
#include "platform/ui/picture_icon.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/framework/desktop_window_fixture.h"

namespace framework::test {
namespace {

namespace fs = std::filesystem;

// Follows one session through zooming, selecting and the attribute table. Each stage builds on the
// one before: the selection is made in the zoomed view, and the table is opened while that
// selection stands.
TEST_F(DesktopWindowTest, OpensEveryKindOfDataZoomsSelectsAndShowsTheTable)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data(all_data()).empty());
    IMapPtr map = window->focus_map();
    ASSERT_EQ(map->LayerCount(), 4);
    for (long i = 0; i < 4; ++i)
        EXPECT_TRUE(map->Layer(i)->Valid()) << i;
    // The image is the first path in all_data() but ends at index 3, below the three feature
    // layers.
    EXPECT_TRUE(IRasterLayerPtr(map->Layer(3)));
    window->settle();

    // Zoom to the lower-left quarter by a rectangle of the Zoom In tool.
    press(*window, ids::zoom_in);
    // A copy of the view from before the zoom. The device lambda converts both corners with it, so
    // they belong to the same picture.
    const carto::ViewTransform before = window->canvas()->navigation()->view();
    auto device = [&](double x, double y) {
        return QPoint(static_cast<int>(before.device_x(x)), static_cast<int>(before.device_y(y)));
    };
    // Map y grows upwards and pixel y downwards, so (0, 50) is the upper-left corner and (50, 0)
    // the lower-right one. The middle of that rectangle is (25, 25).
    drag(*window, device(0, 50), device(50, 0));
    carto::MapRect shown;
    ASSERT_TRUE(carto::map_rect_of(IActiveViewPtr(map)->Extent(), shown));
    EXPECT_NEAR((shown.xmin + shown.xmax) / 2, 25, 1.0);
    EXPECT_NEAR((shown.ymin + shown.ymax) / 2, 25, 1.0);
    // The width has a loose bound because the view has the proportions of the window, not of the
    // square that was dragged. The middle is the closer check.
    EXPECT_LT(shown.width(), 80);
    EXPECT_TRUE(window->action(ids::previous_extent)->isEnabled());

    // Select by a rectangle over 12..28 x 12..28: the status bar counts what
    // a spatial query finds in every feature layer.
    press(*window, ids::select_features);
    // The view has changed since the first drag, so the pixels must be worked out from the current
    // one.
    const carto::ViewTransform zoomed = window->canvas()->navigation()->view();
    drag(*window, QPoint(int(zoomed.device_x(12)), int(zoomed.device_y(28))),
         QPoint(int(zoomed.device_x(28)), int(zoomed.device_y(12))));
    // The drag ends on whole pixels, so its rectangle is not exactly 12..28. The same pixels are
    // turned back into map units here: if x = 12 falls on 340.7, the drag starts at 340 and the
    // area starts at the map x of 340. A query over the round numbers could count a feature that
    // the drag missed.
    const carto::MapRect area{zoomed.map_x(int(zoomed.device_x(12))), zoomed.map_y(int(zoomed.device_y(12))),
                              zoomed.map_x(int(zoomed.device_x(28))), zoomed.map_y(int(zoomed.device_y(28)))};
    long expected = 0;
    for (long i = 0; i < map->LayerCount(); ++i) {
        IFeatureLayerPtr layer{map->Layer(i)};
        // The raster layer has no feature interface, so the conversion gives null and it adds
        // nothing to the count.
        if (!layer)
            continue;
        ISpatialFilterPtr filter = gdb::new_spatial_filter();
        filter->putref_Geometry(carto::envelope_of(area, nullptr));
        filter->put_GeometryField(layer->FeatureClass()->ShapeFieldName());
        filter->put_SpatialRel(esriSpatialRelIntersects);
        expected += ITablePtr(layer->FeatureClass())->RowCount(filter);
    }
    // Without a lower bound the next check could pass with nothing selected and nothing expected.
    EXPECT_GT(expected, 4);
    EXPECT_EQ(map->SelectionCount(), expected);
    EXPECT_EQ(window->status_text(ids::status_selection), QStringLiteral("Selected features: %1").arg(expected));
    EXPECT_FALSE(window->status_text(ids::status_scale).isEmpty());

    // The attribute table of the parcels: every row, the selected ones marked.
    ILayerPtr parcels = layer_named(map, L"parcels");
    AttributeWindow* table = window->open_attribute_table(parcels);
    ASSERT_TRUE(table);
    EXPECT_EQ(window->find_dockable_window(table->uid()), table);
    EXPECT_EQ(table->model()->rowCount(), 100);
    // Taken from the layer itself, so the table's marks and its counter are compared with the map
    // and not with each other.
    const long selected_parcels = IFeatureSelectionPtr(parcels)->SelectionSet()->Count();
    EXPECT_EQ(table->model()->selected_count(), selected_parcels);
    EXPECT_EQ(table->counter_text(), QStringLiteral("(%1 out of 100 Selected)").arg(selected_parcels));
    // Asking again for the same layer gives back the open table, not a second one.
    EXPECT_EQ(window->open_attribute_table(parcels), table);

    // Choosing rows in the table selects those features on the map.
    table->select_rows({0, 1, 2});
    window->settle();
    // The rows replace the earlier selection of this layer instead of adding to it: exactly three
    // remain, and row 3, the first one not chosen, is unmarked.
    EXPECT_EQ(IFeatureSelectionPtr(parcels)->SelectionSet()->Count(), 3);
    EXPECT_TRUE(table->model()->is_selected(1));
    EXPECT_FALSE(table->model()->is_selected(3));

    press(*window, ids::clear_selection);
    window->settle();
    EXPECT_EQ(map->SelectionCount(), 0);
    EXPECT_EQ(window->status_text(ids::status_selection), QStringLiteral("Selected features: 0"));
}

// Saves a map with two classified layers, a zoomed view and a selection, then opens it in a new
// window. Layer order, extent and renderers have to come back; the selection must not.
TEST_F(DesktopWindowTest, SavedDocumentsReopenWithLayersExtentAndRenderers)
{
    const fs::path document = dir_ / "survey.mxd";
    carto::MapRect saved_extent;
    {
        auto window = make_window();
        ASSERT_TRUE(window->add_data(all_data()).empty());
        IGeoFeatureLayerPtr parcels{layer_named(window->focus_map(), L"parcels")};
        RendererChoice unique;
        unique.kind = RendererKind::unique_values;
        unique.field = L"ZONE";
        parcels->putref_Renderer(build_renderer(parcels->FeatureClass(), unique));
        RendererChoice breaks;
        breaks.kind = RendererKind::class_breaks;
        breaks.field = L"DEPTH";
        IGeoFeatureLayerPtr wells{layer_named(window->focus_map(), L"wells")};
        wells->putref_Renderer(build_renderer(wells->FeatureClass(), breaks));
        // The extent is read back from the view below and not taken as 10..60, since a square
        // request need not fill a window that is wider than it is high.
        window->canvas()->navigation()->zoom_to({10, 10, 60, 60});
        window->canvas()->navigation()->select_by_map_rectangle({0, 0, 30, 30}, esriSelectionResultNew);
        // Makes sure something was selected when the document was saved, or the zero expected
        // after reopening would prove nothing.
        ASSERT_GT(window->focus_map()->SelectionCount(), 0);
        ASSERT_TRUE(carto::map_rect_of(IActiveViewPtr(window->focus_map())->Extent(), saved_extent));
        ASSERT_TRUE(window->save_document_as(com::path_text(document)));
        // The star in the title marks unsaved changes, so saving has to remove it.
        EXPECT_FALSE(window->windowTitle().contains('*'));
    }
    auto window = make_window();
    ASSERT_TRUE(window->open_document(com::path_text(document)));
    IMapPtr map = window->focus_map();
    // Later layers go on top, so the names come in the reverse of the order in all_data().
    const std::vector<std::wstring> expected_names = {L"wells", L"roads", L"parcels", L"terrain.tif"};
    EXPECT_EQ(layer_names(map), expected_names);
    carto::MapRect extent;
    ASSERT_TRUE(carto::map_rect_of(IActiveViewPtr(map)->Extent(), extent));
    // Left and top together fix the upper-left corner of the view.
    EXPECT_NEAR(extent.xmin, saved_extent.xmin, 1e-6);
    EXPECT_NEAR(extent.ymax, saved_extent.ymax, 1e-6);
    IUniqueValueRendererPtr zones{IGeoFeatureLayerPtr(layer_named(map, L"parcels"))->Renderer()};
    ASSERT_TRUE(zones);
    // One class for each of the zones A, B and C.
    EXPECT_EQ(zones->ValueCount(), 3);
    EXPECT_TRUE(IClassBreaksRendererPtr(IGeoFeatureLayerPtr(map->Layer(0))->Renderer()));
    EXPECT_EQ(map->SelectionCount(), 0);
    // The tree has one root item, with a child for each of the four layers.
    EXPECT_EQ(window->contents()->topLevelItemCount(), 1);
    EXPECT_EQ(window->contents()->topLevelItem(0)->childCount(), 4);
}

// Opening a document leaves the tables of the one before, and shows its
// map at the scale it was saved at, whatever room the map has now.
TEST_F(DesktopWindowTest, AnOpenedDocumentKeepsNoTableOfTheLastAndShowsItsSavedScale)
{
    // Counts the attribute tables the user can see; a hidden one does not count.
    const auto shown_tables = [](MainWindow& window) {
        int shown = 0;
        // The tables are docks of no meta-object of their own.
        for (const QDockWidget* dock : window.findChildren<QDockWidget*>())
            shown += dynamic_cast<const AttributeWindow*>(dock) && dock->isVisible() ? 1 : 0;
        return shown;
    };
    const fs::path document = dir_ / "plain.mxd";
    double saved_scale = 0;
    {
        auto window = make_window();
        ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
        window->canvas()->navigation()->zoom_to({10, 10, 60, 40});
        window->settle();
        // Read after settle(), so that it is the scale of the view as it stands when the document
        // is saved.
        saved_scale = window->canvas()->navigation()->scale();
        ASSERT_TRUE(window->save_document_as(com::path_text(document)));
    }
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    // The open table is what the next document must clear away, and as a dock it can also take
    // room from the map. That is why the scale is compared at the end and not the extent.
    window->open_attribute_table(layer_named(window->focus_map(), L"parcels").get());
    window->settle();
    ASSERT_EQ(shown_tables(*window), 1);
    {
        ui::scripted_answers script;
        // The added layer left unsaved changes, so opening another document asks first; No lets it
        // go on.
        script.push(id_no);
        ASSERT_TRUE(window->open_document(com::path_text(document)));
    }
    window->settle();
    // Objects given to deleteLater() stay alive until their deferred delete event is handled, and
    // processEvents() alone does not handle it here. Sending these events by hand lets the old
    // table go before the count.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    window->settle();
    EXPECT_EQ(shown_tables(*window), 0) << "the last document's table stays docked";
    // The ratio may be off by half a percent: for a saved scale of 10000, anything from 9950 to
    // 10050 passes.
    EXPECT_NEAR(window->canvas()->navigation()->scale() / saved_scale, 1.0, 0.005)
        << window->canvas()->navigation()->scale() << " instead of " << saved_scale;
    // Bringing the view to the saved scale must not count as a change to the document.
    EXPECT_FALSE(window->windowTitle().contains('*'));
    window->save_picture(QString::fromStdString((screenshot_folder() / "velkormap_opened_at_saved_scale.png").string()));
}

// Goes through the three ways out of an open document: Cancel keeps the window, No drops the
// changes, and an unchanged document closes without a question.
TEST_F(DesktopWindowTest, ClosingWithUnsavedChangesAsksFirst)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    EXPECT_TRUE(window->windowTitle().contains('*'));
    {
        ui::scripted_answers script;
        script.push(id_cancel);
        // close() returns false when the window refuses to close, which is how Cancel shows here.
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        // Has to stop the test when it fails, because the next line reads the first entry.
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, L"Save changes to Untitled?");
    }
    {
        // New asks the same; No drops the changes.
        ui::scripted_answers script;
        script.push(id_no);
        EXPECT_TRUE(window->new_document());
        EXPECT_EQ(window->focus_map()->LayerCount(), 0);
        EXPECT_EQ(script.shown().size(), 1u);
    }
    {
        // No answer is queued on purpose: the new document is empty and unchanged, so a question
        // here would be an error.
        ui::scripted_answers script;
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(script.shown().empty());
    }
}

// Puts missing, damaged and unknown data in front of the window and checks two things: what can be
// read still opens, and the folder on disk stays as it was.
TEST_F(DesktopWindowTest, BrokenDataOpensTheRestAndWritesNothing)
{
    // A document whose shapefile moved away after saving.
    const fs::path document = dir_ / "moved.mxd";
    {
        auto window = make_window();
        ASSERT_TRUE(window->add_data({com::path_text(data_.parcels), com::path_text(data_.roads)}).empty());
        ASSERT_TRUE(window->save_document_as(com::path_text(document)));
    }
    // A shapefile is a set of files with one base name, so its parts move together. The document
    // still points to the old name.
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
        fs::rename(dir_ / (std::string("parcels") + ext), dir_ / (std::string("gone") + ext));
    // Lists each entry below the folder as path and size, with 0 for a folder. A file added,
    // removed or resized changes the set; a rewrite to the same length does not.
    auto listing = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
            names.insert(entry.path().string() + ":" + std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
        return names;
    };
    // Taken after the renaming, so that the test's own moves do not show up as a difference.
    const auto before = listing();
    auto window = make_window();
    ASSERT_TRUE(window->open_document(com::path_text(document)));
    IMapPtr map = window->focus_map();
    ASSERT_EQ(map->LayerCount(), 2);
    // The roads were added last and lie on top at index 0. The parcels at index 1 keep their place
    // in the map although their data cannot be found.
    EXPECT_TRUE(map->Layer(0)->Valid());
    EXPECT_FALSE(map->Layer(1)->Valid());
    window->settle();
    const QTreeWidgetItem* root = window->contents()->topLevelItem(0);
    // The tree marks a layer without data with an exclamation mark at the end of its name.
    EXPECT_FALSE(root->child(0)->text(0).endsWith('!'));
    EXPECT_TRUE(root->child(1)->text(0).endsWith('!'));

    // Damaged files and unknown formats are refused one by one with a reason.
    const fs::path damaged = dir_ / "damaged.shp";
    std::ofstream(damaged) << "not a shapefile";
    const fs::path unknown = dir_ / "notes.xyz";
    std::ofstream(unknown) << "text";
    // Three of the four paths are refused and the image is added, so the map goes from two layers
    // to three.
    const auto errors = window->add_data({com::path_text(damaged), com::path_text(unknown),
                                          com::path_text(dir_ / "missing.shp"), com::path_text(data_.image)});
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(map->LayerCount(), 3);

    // A damaged document is refused and the open one stays.
    const fs::path bad_document = dir_ / "bad.mxd";
    std::ofstream(bad_document) << "\x01\x02 garbage";
    {
        ui::scripted_answers script;
        // One answer for the one message that the refusal brings up.
        script.push(1);
        EXPECT_FALSE(window->open_document(com::path_text(bad_document)));
        EXPECT_EQ(script.shown().size(), 1u);
    }
    // Still the two layers from the document and the image, so the failed opening did not clear
    // the map first.
    EXPECT_EQ(window->focus_map()->LayerCount(), 3);
    auto after = listing();
    // Takes out the three files the test wrote itself. The colon ends the path in each entry, so a
    // longer name that starts the same way stays in the set and would still be noticed.
    for (const fs::path& made : {damaged, unknown, bad_document})
        std::erase_if(after, [&](const std::string& entry) { return entry.starts_with(made.string() + ":"); });
    EXPECT_EQ(after, before);
    ui::scripted_answers script;
    // The image was added after the document was opened, so closing asks about saving.
    script.push(id_no);
    window->close();
}

// A new, empty map shows no scale: there is nothing to measure it by.
TEST_F(DesktopWindowTest, AnEmptyMapShowsNoScale)
{
    auto window = make_window();
    window->settle();
    EXPECT_TRUE(window->status_text(ids::status_scale).isEmpty())
        << window->status_text(ids::status_scale).toStdString();
    // The same window gets a scale once it holds a layer, which shows that the empty text above
    // was not merely a field that is never filled.
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    window->settle();
    EXPECT_TRUE(window->status_text(ids::status_scale).startsWith(QStringLiteral("1:")));
    ui::scripted_answers closing;
    closing.push(id_no);
    window->close();
}

// Changes a layer through its properties dialog as a user would, then checks the layer and the
// table opened from it.
TEST_F(DesktopWindowTest, LayerPropertiesChangeNameQueryAndRenderer)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ILayerPtr layer = window->focus_map()->Layer(0);
    window->contents()->select_layer(layer);
    ui::scripted_answers script;
    // The dialog runs inside trigger(), so the steps to take in it are handed over beforehand and
    // called with the dialog once it is up.
    script.push_live([](QWidget& dialog) {
        // Finds controls by their ctrlId property. An object without the property reads as 0, so 0
        // could not be used to look one up.
        auto set = [&](int id, auto apply) {
            for (QObject* child : dialog.findChildren<QObject*>())
                if (child->property("ctrlId").toInt() == id)
                    apply(child);
        };
        namespace p = layer_properties_ids;
        set(p::name, [](QObject* o) { qobject_cast<QLineEdit*>(o)->setText("Zones"); });
        set(p::definition, [](QObject* o) { qobject_cast<QLineEdit*>(o)->setText("VALUE < 50"); });
        set(p::renderer, [](QObject* o) { qobject_cast<QComboBox*>(o)->setCurrentIndex(1); });
        set(p::field, [](QObject* o) { qobject_cast<QComboBox*>(o)->setCurrentText("ZONE"); });
        set(1, [](QObject* o) { qobject_cast<QPushButton*>(o)->click(); });
    });
    // Answers are used in the order they were queued: the dialog takes the first, and the save
    // question at the end takes this one.
    script.push(id_no);
    window->action(ids::layer_properties)->trigger();
    EXPECT_EQ(layer->Name(), L"Zones");
    EXPECT_EQ(IFeatureLayerDefinitionPtr(layer)->DefinitionExpression(), L"VALUE < 50");
    EXPECT_TRUE(IUniqueValueRendererPtr(IGeoFeatureLayerPtr(layer)->Renderer()));
    AttributeWindow* table = window->open_attribute_table(layer);
    // The table follows the layer's query: VALUE < 50 leaves 50 of the 100 parcels.
    EXPECT_EQ(table->model()->rowCount(), 50);
    window->close();
}

// Layer Properties shows the layer's own colour and size, and OK without a
// change leaves its symbol as it was.
TEST_F(DesktopWindowTest, LayerPropertiesShowTheLayersOwnColourAndSize)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ILayerPtr layer = window->focus_map()->Layer(0);
    RendererChoice red;
    // Red is in the lowest byte: 0xC8 is 200, which the dialog's button shows as #c80000.
    red.rgb = 0x000000C8;
    red.size = 2.5;
    IGeoFeatureLayerPtr(layer)->putref_Renderer(
        build_renderer(IFeatureLayerPtr(layer)->FeatureClass().get(), red).get());
    // Holding the old renderer keeps its address in use, so an equal pointer at the end means the
    // very same object and not a new one in its place.
    IFeatureRendererPtr before = IGeoFeatureLayerPtr(layer)->Renderer();
    window->contents()->select_layer(layer);
    // The checks inside the dialog would pass unnoticed if it never opened, so the test records
    // that it did.
    bool opened = false;
    {
    ui::scripted_answers script;
    script.push_live([&](QWidget& dialog) {
        opened = true;
        for (QObject* child : dialog.findChildren<QObject*>()) {
            const int id = child->property("ctrlId").toInt();
            if (id == layer_properties_ids::size) {
                EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox*>(child)->value(), 2.5);
            } else if (id == layer_properties_ids::color) {
                const QString style = qobject_cast<QPushButton*>(child)->styleSheet();
                EXPECT_NE(style.indexOf(QStringLiteral("#c80000")), -1) << style.toStdString();
            }
        }
        // OK is pressed in a second pass, after the size and colour have been read, because it
        // ends the dialog.
        for (QObject* child : dialog.findChildren<QObject*>())
            if (child->property("ctrlId").toInt() == 1)
                qobject_cast<QPushButton*>(child)->click();
    });
    window->action(ids::layer_properties)->trigger();
    }
    ASSERT_TRUE(opened);
    EXPECT_EQ(IGeoFeatureLayerPtr(layer)->Renderer().get(), before.get()) << "OK without a change replaced the symbol";
    ui::scripted_answers closing;
    closing.push(id_no);
    window->close();
}

// The classes of a unique-values legend are those of the rows the layer's
// query leaves, when both are chosen together and when the query alone changes.
TEST_F(DesktopWindowTest, UniqueValuesClassifyTheRowsTheQueryLeaves)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ILayerPtr layer = window->focus_map()->Layer(0);
    window->contents()->select_layer(layer);
    // The steps run on one layer and build on each other. The first chooses the query and the
    // renderer together; the other two change only the query, so the classes must be worked out
    // again without a new choice of renderer. Rows with VALUE below 2 give A and B, VALUE = 0
    // leaves A, and an empty query brings back all three.
    const struct {
        const char* query;
        bool choose_unique;
        std::vector<std::wstring> classes;
    } steps[] = {
        {"VALUE < 2", true, {L"A", L"B"}},
        {"VALUE = 0", false, {L"A"}},
        {"", false, {L"A", L"B", L"C"}},
    };
    for (const auto& step : steps) {
        bool opened = false;
        // A new script for each step, so an answer left over from one step cannot serve the next.
        ui::scripted_answers script;
        script.push_live([&](QWidget& dialog) {
            opened = true;
            auto set = [&](int id, auto apply) {
                for (QObject* child : dialog.findChildren<QObject*>())
                    if (child->property("ctrlId").toInt() == id)
                        apply(child);
            };
            namespace p = layer_properties_ids;
            set(p::definition, [&](QObject* o) { qobject_cast<QLineEdit*>(o)->setText(step.query); });
            if (step.choose_unique) {
                set(p::renderer, [](QObject* o) { qobject_cast<QComboBox*>(o)->setCurrentIndex(1); });
                set(p::field, [](QObject* o) { qobject_cast<QComboBox*>(o)->setCurrentText("ZONE"); });
            }
            set(1, [](QObject* o) { qobject_cast<QPushButton*>(o)->click(); });
        });
        window->action(ids::layer_properties)->trigger();
        ASSERT_TRUE(opened) << step.query;
        // Asked from the layer again at each step, since OK may have put a new renderer in place
        // of the old one.
        IUniqueValueRendererPtr unique(IGeoFeatureLayerPtr(layer)->Renderer());
        ASSERT_TRUE(unique) << step.query;
        std::vector<std::wstring> classes;
        for (long i = 0; i < unique->ValueCount(); ++i)
            classes.push_back(unique->Value(i));
        EXPECT_EQ(classes, step.classes) << step.query;
    }
    ui::scripted_answers closing;
    closing.push(id_no);
    window->close();
}

// Apply takes effect at once, so a Cancel after it must neither undo the new name nor hide the
// change from the document.
TEST_F(DesktopWindowTest, LayerPropertiesAppliedThenCancelledKeepTheChangeAndDirtyTheDocument)
{
    auto window = make_window();
    ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
    ILayerPtr layer = window->focus_map()->Layer(0);
    window->contents()->select_layer(layer);
    // Adding the layer already marked the document as changed. Clearing the mark here means that a
    // mark found later comes from the dialog.
    IDocumentDirty2Ptr(window->document())->SetClean();
    bool opened = false;
    ui::scripted_answers script;
    script.push_live([&opened](QWidget& dialog) {
        opened = true;
        for (QObject* child : dialog.findChildren<QObject*>())
            if (child->property("ctrlId").toInt() == layer_properties_ids::name)
                qobject_cast<QLineEdit*>(child)->setText("Applied");
        // The outer loop goes over the ids so that Apply is pressed before Cancel, whatever order
        // the controls are found in.
        for (int id : {layer_properties_ids::apply, 2})
            for (QObject* child : dialog.findChildren<QObject*>())
                if (child->property("ctrlId").toInt() == id)
                    qobject_cast<QPushButton*>(child)->click();
    });
    // For the save question at close(), which comes because the applied change left the document
    // unsaved.
    script.push(id_no);
    window->action(ids::layer_properties)->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(layer->Name(), L"Applied");
    EXPECT_TRUE(IDocumentDirty2Ptr(window->document())->IsDirty());
    window->close();
}

// Drawn, a GeoPackage whose contents table holds no extent gets none
// written into it: the file stays byte for byte as it was.
TEST_F(DesktopWindowTest, AGeoPackageShownInTheMapStaysAsItWas)
{
    // The roads path names a layer inside the package, so its parent is the package file itself.
    const fs::path package = data_.roads.parent_path();
    {
        // Opened for update in a block of its own: the dataset has to be closed, and its changes
        // written out, before the bytes are read for comparison.
        std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(package.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(dataset);
        dataset->ExecuteSQL("UPDATE gpkg_contents SET min_x = NULL, min_y = NULL, max_x = NULL, max_y = NULL", nullptr,
                            nullptr);
    }
    // Read after the extents were emptied, so the test's own edit is part of the expected state.
    const std::string before = velkor::test::file_bytes(package);
    {
        auto window = make_window();
        ASSERT_TRUE(window->add_data({com::path_text(data_.roads)}).empty());
        window->canvas()->navigation()->full_extent();
        // The picture goes to another folder and adds nothing beside the package. Saving it makes
        // the window draw the layer.
        velkor::test::TempDir pictures;
        ASSERT_TRUE(window->save_picture(QString::fromStdString((pictures / "roads.png").string())));
        close_without_saving(*window);
    }
    // Compared only after the window is gone, so that anything written while closing would be
    // caught too.
    EXPECT_EQ(velkor::test::file_bytes(package), before);
}

// Makes a picture of the window with classified parcels and a selection, for people to look at;
// the test itself checks little more than that it was written.
TEST_F(DesktopWindowTest, PictureOfTheSampleDocument)
{
    auto window = make_window();
    window->resize(1100, 750);
    ASSERT_TRUE(window->add_data(all_data()).empty());
    IGeoFeatureLayerPtr parcels{layer_named(window->focus_map(), L"parcels")};
    RendererChoice unique;
    unique.kind = RendererKind::unique_values;
    unique.field = L"ZONE";
    parcels->putref_Renderer(build_renderer(parcels->FeatureClass(), unique));
    // The renderer was set on the layer directly and not through the dialog, so the tree is told
    // to show the new classes.
    window->contents()->refresh();
    window->canvas()->navigation()->full_extent();
    window->canvas()->navigation()->select_by_map_rectangle({60, 60, 75, 75}, esriSelectionResultNew);
    const fs::path picture = screenshot_folder() / "velkormap_main_window.png";
    ASSERT_TRUE(window->save_picture(QString::fromStdString(picture.string())));
    // A rough check that something was drawn: a window of one flat colour would compress to far
    // less.
    EXPECT_GT(fs::file_size(picture), 10000u);
    ui::scripted_answers closing;
    closing.push(id_no);
    window->close();
}

// Follows one dockable window through four main windows: shown and moved, then hidden, then found
// hidden, and last opened from a document that says nothing about it. Before each opening the dock
// is offered again under the same uid, so the document has something to apply its saved state to.
TEST_F(DesktopWindowTest, DockableWindowsShownAndWhereTheyDockAreKeptInTheDocument)
{
    const fs::path document = dir_ / "docked.mxd";
    const QString uid = QStringLiteral("{6C1D2E4A-3B5F-4C7D-9E8F-0A1B2C3D4E5F}");
    // An extension's window, offered hidden on the left at every start.
    auto offer = [&](MainWindow& window) {
        auto* dock = new QDockWidget(QStringLiteral("Overview"), &window);
        auto* content = new QLabel(QStringLiteral("Overview of the map"), dock);
        content->setMinimumWidth(180);
        dock->setWidget(content);
        // Left and hidden is the starting state; the checks below look for differences from it.
        window.add_dockable_window(uid, dock, Qt::LeftDockWidgetArea);
        dock->hide();
        return dock;
    };
    {
        auto window = make_window();
        QDockWidget* dock = offer(*window);
        ASSERT_TRUE(window->add_data({com::path_text(data_.parcels)}).empty());
        window->open_attribute_table(window->focus_map()->Layer(0));
        // Both the side and the visibility now differ from what offer() sets up, so finding them
        // again after opening can only come from the document.
        window->addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->show();
        ASSERT_TRUE(window->save_document_as(com::path_text(document)));
    }
    // Kept now, because the next window saves over the same file. The last part of the test needs
    // this first text, in which the dock is shown on the right.
    std::string saved;
    {
        std::ifstream in(document);
        std::stringstream text;
        text << in.rdbuf();
        saved = text.str();
    }
    {
        auto window = make_window();
        QDockWidget* dock = offer(*window);
        ASSERT_TRUE(window->open_document(com::path_text(document)));
        // isHidden() tells whether the dock itself was hidden, apart from whether its parent is on
        // screen.
        EXPECT_FALSE(dock->isHidden());
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        const fs::path picture = screenshot_folder() / "velkormap_docked_window.png";
        ASSERT_TRUE(window->save_picture(QString::fromStdString(picture.string())));

        // Hidden and saved again: it opens hidden.
        dock->hide();
        ASSERT_TRUE(window->save_document());
    }
    {
        auto window = make_window();
        QDockWidget* dock = offer(*window);
        // Shown first, so that being hidden afterwards is the document's doing and not the
        // starting state.
        dock->show();
        ASSERT_TRUE(window->open_document(com::path_text(document)));
        EXPECT_TRUE(dock->isHidden());
    }

    // A document written before windows were kept opens and leaves them be.
    const auto start = saved.find(",\n  \"dockable_windows\"");
    // Stops here if the key is not found, since the erase below needs a real position.
    ASSERT_NE(start, std::string::npos);
    // Removes the key, its list and the comma before it, so the rest still reads as a document.
    // With the comma at 100 and the bracket at 180 it erases 81 characters, the bracket included.
    // This relies on the first closing bracket after the key being the end of the list.
    saved.erase(start, saved.find(']', start) + 1 - start);
    ASSERT_EQ(saved.find("dockable_windows"), std::string::npos);
    const fs::path older = dir_ / "older.mxd";
    std::ofstream(older) << saved;
    auto window = make_window();
    QDockWidget* dock = offer(*window);
    ASSERT_TRUE(window->open_document(com::path_text(older)));
    EXPECT_EQ(window->focus_map()->LayerCount(), 1);
    // Without the entry the dock stays as offered, hidden and on the left, although the saved text
    // came from a window that showed it on the right.
    EXPECT_TRUE(dock->isHidden());
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
}

// Checks the window's own commands one by one for an icon, a tooltip, a status tip and a picture,
// and then that no two of them share a picture.
TEST_F(DesktopWindowTest, ItsOwnToolsShowPicturesWithTheirCaptionsAsTooltips)
{
    auto window = make_window();
    // A set, because the same action may stand both on a toolbar and in a menu and should be
    // looked at once.
    std::set<QAction*> actions;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << bar->objectName().toStdString();
        for (QAction* action : bar->actions())
            actions.insert(action);
    }
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (!action->isSeparator() && !action->menu())
                actions.insert(action);
    // Keeps the loop below from passing just because few or no actions were found.
    EXPECT_GE(actions.size(), 24u);
    for (QAction* action : actions) {
        const QString what = action->text();
        EXPECT_FALSE(action->icon().isNull()) << what.toStdString();
        // "&Open..." has the tooltip "Open".
        QString caption = what;
        caption.remove(QLatin1Char('&'));
        if (caption.endsWith(QStringLiteral("...")))
            caption.chop(3);
        EXPECT_EQ(action->toolTip(), caption) << what.toStdString();
        EXPECT_FALSE(action->statusTip().isEmpty()) << what.toStdString();
        const QImage drawn = action->icon().pixmap(24, 24).toImage();
        // The loop reads pixels up to 23 in both directions, so a picture of another size must end
        // the test first.
        ASSERT_EQ(drawn.size(), QSize(24, 24)) << what.toStdString();
        int inked = 0;
        // Counts the pixels that are clearly not transparent, with alpha above 64. At least 72 of
        // the 576 must be, so an icon that exists but is nearly empty fails.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                inked += qAlpha(drawn.pixel(x, y)) > 64;
        EXPECT_GE(inked, 24 * 24 / 8) << what.toStdString();
        EXPECT_FALSE(host_picture(action->property("ctrlId").toInt()).empty()) << what.toStdString();
    }
    // Each action once, each with a motif of its own.
    std::set<std::string_view> documents;
    // insert() reports false for a picture already in the set, which means two actions share it.
    // The set keeps views and not copies, so the text behind them has to outlive the loop.
    for (QAction* action : actions)
        EXPECT_TRUE(documents.insert(host_picture(action->property("ctrlId").toInt())).second)
            << action->text().toStdString();
    // An action without a ctrlId reads as 0, so an empty result for 0 is what makes the check
    // above fail for it.
    EXPECT_TRUE(host_picture(0).empty());
    window->show();
    window->settle();
    // Only the top 120 pixels, where the menu and toolbars are, saved at double size so that the
    // small icons can be judged by eye.
    QPixmap bars = window->grab(QRect(0, 0, window->width(), 120));
    ASSERT_TRUE(bars.scaled(bars.size() * 2)
                    .save(QString::fromStdString((screenshot_folder() / "velkormap_own_tools.png").string())));
}

}  // namespace
}  // namespace framework::test
