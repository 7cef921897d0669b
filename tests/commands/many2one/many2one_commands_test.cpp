// Make One Polygon from Points, Make One Polyline from Points and Make One
// Polygon from Polylines run from the product's menu, as a user would: the
// dialog, the run with its progress window, the result in the map; the
// warning and markers of crossing polylines; Cancel leaving no output.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "config/config.h"
#include "config/many2one_config.h"
#include "core/map_access.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ielement.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipoint.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/window_messages.h"
#include "platform/catalog/gx_dialog_window.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/commands/progress_canceller.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

using catalog::gx_dialog_window;

// One feature to write: its geometry as WKT and its attribute values as text, matched by position
// to the fields of its layer_text.
struct feature_text {
    const char* wkt;
    std::vector<const char*> values;
};

// One layer to write. A feature may list fewer values than there are fields; the remaining fields
// are then left unset.
struct layer_text {
    const char* name;
    OGRwkbGeometryType type;
    std::vector<std::pair<const char*, OGRFieldType>> fields;
    std::vector<feature_text> features;
};

// Writes one layer with its fields and features into an open dataset. It returns void because
// ASSERT needs that, and a failed ASSERT ends only this function: the failure is recorded, but the
// caller goes on with its next statement.
void write_layer(GDALDataset& dataset, const layer_text& text)
{
    OGRSpatialReference utm;
    // EPSG 32633 is a UTM zone with metres as units, so the coordinates are planar and a square
    // with sides of 10 has an area of exactly 100.
    utm.importFromEPSG(32633);
    OGRLayer* layer = dataset.CreateLayer(text.name, &utm, text.type, nullptr);
    ASSERT_TRUE(layer) << text.name;
    for (const auto& [name, type] : text.fields) {
        OGRFieldDefn field(name, type);
        ASSERT_EQ(layer->CreateField(&field), OGRERR_NONE);
    }
    for (const feature_text& feature_text : text.features) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        ASSERT_EQ(OGRGeometryFactory::createFromWkt(feature_text.wkt, nullptr, &shape), OGRERR_NONE)
            << feature_text.wkt;
        // The feature takes ownership of the shape here, so it must not be freed separately.
        feature.SetGeometryDirectly(shape);
        // Values are set as text and OGR converts them to the field's type, so "3" becomes the
        // integer 3 in the "seq" field.
        for (std::size_t i = 0; i < feature_text.values.size(); ++i)
            feature.SetField(static_cast<int>(i), feature_text.values[i]);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

// Creates an empty vector dataset; the zero sizes and GDT_Unknown mean that it has no raster. The
// returned pointer owns the dataset, and destroying it closes the file, which is what completes
// the writing.
std::unique_ptr<GDALDataset> create(const char* driver, const fs::path& path)
{
    GDALAllRegister();
    return std::unique_ptr<GDALDataset>(
        GetGDALDriverManager()->GetDriverByName(driver)->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
}

// One output feature as read back by GDAL: its shape and its field values.
struct output_feature {
    std::string wkt;
    // Stays 0 for shapes without a surface, which is the value the polyline case expects.
    double area = 0;
    std::map<std::string, std::string> values;
};

// The features of a class in a GeoPackage or of a shapefile; nullopt when
// there is no such class.
std::optional<std::vector<output_feature>> read_output(const fs::path& path, const char* name = nullptr)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR));
    // Without a name the first layer is taken, which suits a shapefile, as it holds just one. A
    // dataset that does not open gives null here as well, so a missing file and a missing layer
    // both end in nullopt.
    OGRLayer* layer = !dataset ? nullptr : name ? dataset->GetLayerByName(name) : dataset->GetLayer(0);
    if (!layer)
        return std::nullopt;
    std::vector<output_feature> features;
    layer->ResetReading();
    // GetNextFeature() hands over ownership, so the pointer frees each feature at the end of its
    // round; null after the last one ends the loop.
    while (std::unique_ptr<OGRFeature> feature{layer->GetNextFeature()}) {
        output_feature out;
        if (const OGRGeometry* shape = feature->GetGeometryRef()) {
            out.wkt = shape->exportToWkt();
            // wkbFlatten drops the Z and M variants, so a polygon with heights is measured too. A
            // multipolygon is a collection to OGR and not a surface, hence its own test.
            if (OGR_GT_IsSurface(wkbFlatten(shape->getGeometryType())) ||
                wkbFlatten(shape->getGeometryType()) == wkbMultiPolygon)
                out.area = OGR_G_Area(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(shape)));
        }
        for (int i = 0; i < feature->GetFieldCount(); ++i)
            out.values[feature->GetFieldDefnRef(i)->GetNameRef()] = feature->GetFieldAsString(i);
        features.push_back(std::move(out));
    }
    return features;
}

// Gives each test a started window and freshly written input layers in a folder of its own,
// together with helpers to find a command, list the map's layers and answer the save dialog. Tests
// use the layers by name, so a change to the data below changes the areas, shapes and counts they
// expect.
class ManyToOneCommands : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        gpkg_ = dir_.path() / "data.gpkg";
        {
            // The inner block ends the dataset's life, and so closes the GeoPackage, before the
            // window opens the same file.
            auto dataset = create("GPKG", gpkg_);
            ASSERT_TRUE(dataset);
            // The corners of two squares, out of their order along the boundary.
            write_layer(*dataset,
                        {"corners",
                         wkbPoint,
                         {{"plot", OFTString}, {"seq", OFTInteger}},
                         {{"POINT (0 0)", {"a", "1"}},
                          {"POINT (10 10)", {"a", "3"}},
                          {"POINT (10 0)", {"a", "2"}},
                          {"POINT (0 10)", {"a", "4"}},
                          {"POINT (22 2)", {"b", "3"}},
                          {"POINT (20 0)", {"b", "1"}},
                          {"POINT (20 2)", {"b", "4"}},
                          {"POINT (22 0)", {"b", "2"}}}});
            // The four sides of a square, shuffled, two of them reversed.
            write_layer(*dataset,
                        {"sides",
                         wkbLineString,
                         {{"plot", OFTString}},
                         {{"LINESTRING (10 10,0 10)", {"a"}},
                          {"LINESTRING (0 0,10 0)", {"a"}},
                          {"LINESTRING (0 0,0 10)", {"a"}},
                          {"LINESTRING (10 10,10 0)", {"a"}}}});
            // The square with a spur at one corner and a line across it.
            write_layer(*dataset,
                        {"tangle",
                         wkbLineString,
                         {},
                         {{"LINESTRING (0 0,10 0)", {}},
                          {"LINESTRING (10 0,10 10)", {}},
                          {"LINESTRING (10 10,0 10)", {}},
                          {"LINESTRING (0 10,0 0)", {}},
                          {"LINESTRING (10 10,15 15)", {}},
                          {"LINESTRING (5 -2,5 12)", {}}}});
            // This layer and the two after it are written but not added to the map below; the
            // tests that need them add them on their own.
            write_layer(*dataset, {"groves", wkbMultiPoint, {}, {{"MULTIPOINT ((0 0),(4 0),(4 4))", {}}}});
            write_layer(*dataset, {"parcels", wkbPolygon, {}, {{"POLYGON ((0 0,0 5,5 5,5 0,0 0))", {}}}});
            write_layer(*dataset, {"empty", wkbPoint, {}, {}});
        }
        {
            auto dataset = create("ESRI Shapefile", dir_.path() / "wells.shp");
            ASSERT_TRUE(dataset);
            // The two basins are interleaved, so grouping has to pick them apart. In file order
            // north runs (100 100), (200 100), (200 200), (100 200), a square of area 10000, and
            // south runs (300 0), (400 0), (300 100), a right triangle of 100 * 100 / 2 = 5000.
            write_layer(*dataset,
                        {"wells",
                         wkbPoint,
                         {{"BASIN", OFTString}},
                         {{"POINT (100 100)", {"north"}},
                          {"POINT (200 100)", {"north"}},
                          {"POINT (300 0)", {"south"}},
                          {"POINT (200 200)", {"north"}},
                          {"POINT (400 0)", {"south"}},
                          {"POINT (100 200)", {"north"}},
                          {"POINT (300 100)", {"south"}}}});
        }
        // A layer in a GeoPackage is named as if the file were a folder. add_data() returns what
        // it refused, so an empty result means that all four were added.
        ASSERT_TRUE(window_
                        ->add_data({(gpkg_ / "corners").wstring(), (gpkg_ / "sides").wstring(),
                                    (gpkg_ / "tangle").wstring(), (dir_.path() / "wells.shp").wstring()})
                        .empty());
        // Brings the commands' enabled states in line with the layers just added; tests check
        // isEnabled() before they trigger anything.
        window_->command_bars().update();
    }

    // Finds a command by object name among the direct entries of the conversions sub-menu. Null
    // stands for a missing menu as well as a missing command, so callers assert the result before
    // they use it.
    static QAction* command(QMenu* main, const char* name)
    {
        QMenu* conversions = sub_menu(main, QStringLiteral("FeatureConvMenu"));
        if (!conversions)
            return nullptr;
        for (QAction* action : conversions->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        return nullptr;
    }
    QAction* command(const char* name) const { return command(main_menu(), name); }

    // The names in the map's own order, from index 0. Tests take this list before and after a run
    // to see whether a layer was added, and where.
    std::vector<std::wstring> map_layers()
    {
        std::vector<std::wstring> names;
        IMapPtr map = window_->focus_map();
        for (long i = 0; i < map->LayerCount(); ++i)
            names.push_back(map->Layer(i)->Name());
        return names;
    }

    // The catalog's save dialog behind "Select File": the location typed,
    // the geodatabase filter chosen for a GeoPackage, the name typed.
    static void queue_save_dialog(ui::dialog_driver& driver, const fs::path& location, const std::wstring& name)
    {
        // The location and name are captured by value, because the handler runs later, when the
        // dialog opens, and by then this function has returned.
        driver.on_next_window([location, name](ui::window_probe& w) {
            w.type(gx_dialog_window::location_id, location.wstring());
            // For a folder the filter is left as the dialog presents it, and the shapefile case
            // relies on that.
            if (location.extension() == ".gpkg")
                w.choose(gx_dialog_window::filter_id, 1);
            w.type(gx_dialog_window::name_id, name);
            w.press(IDOK);
            // A dialog that stays open after OK has not accepted the input; the text in its
            // location field then goes into the failure message.
            EXPECT_FALSE(w.is_open()) << com::utf8_from_wide(w.state(gx_dialog_window::location_id).text);
        });
    }

    fs::path gpkg_;
};

// Each command with a grouping and an order: one shape per group, the group's
// value copied, the vertices where the order puts them, the output in the map.
TEST_F(ManyToOneCommands, EachCommandMakesOneShapePerGroupAndShowsIt)
{
    struct command_case {
        const char* action;
        std::wstring caption;
        std::wstring input;
        std::wstring group;  // "" for none
        std::wstring order;  // "" for no input order
        fs::path location;  // the GeoPackage, or the folder of a shapefile
        std::wstring output;
        fs::path written;  // what GDAL reads back
        const char* group_name;  // the copied group field, null for none
        // Compared with the output by index, so the list also fixes the order in which the groups
        // are written.
        std::vector<std::pair<std::string, double>> groups;  // value and area, by group
        std::vector<std::string> shapes;  // exact WKT, when the order is the point
        // The file name of a screenshot of the filled dialog; null when none is taken.
        const char* picture;
    };
    // Plot "a" of the corners is a square of 10 by 10, area 100, and plot "b" one of 2 by 2, area
    // 4. Ordered by "seq", the points of "a" run (0 0), (10 0), (10 10), (0 10), and the polyline
    // stays open: the first point is not repeated. The four sides share their end points and close
    // to a square of area 100.
    const std::vector<command_case> cases = {
        // Without an order the corners are taken around their centre.
        {"Points2Polygon",
         L"Make One Polygon from Points",
         L"corners",
         L"plot",
         L"",
         dir_.path(),
         L"plots",
         dir_.path() / "plots.shp",
         "plot",
         {{"a", 100}, {"b", 4}},
         {},
         "command_points2polygon.png"},
        {"Points2Polyline",
         L"Make One Polyline from Points",
         L"corners",
         L"plot",
         L"seq",
         gpkg_,
         L"paths",
         gpkg_,
         "plot",
         {{"a", 0}, {"b", 0}},
         {"MULTILINESTRING ((0 0,10 0,10 10,0 10))", "MULTILINESTRING ((20 0,22 0,22 2,20 2))"},
         "command_points2polyline.png"},
        {"Polylines2Polygon",
         L"Make One Polygon from Polylines",
         L"sides",
         L"plot",
         L"",
         gpkg_,
         L"field",
         gpkg_,
         "plot",
         {{"a", 100}},
         {},
         "command_polylines2polygon.png"},
        // From a shapefile, in input order: the wells as they were digitised.
        {"Points2Polygon",
         L"Make One Polygon from Points",
         L"wells",
         L"BASIN",
         L"FID",
         gpkg_,
         L"basins",
         gpkg_,
         "BASIN",
         {{"north", 10000}, {"south", 5000}},
         {},
         nullptr},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(com::utf8_from_wide(c.output));
        QAction* action = command(c.action);
        ASSERT_TRUE(action);
        ASSERT_TRUE(action->isEnabled());
        EXPECT_EQ(action->text().toStdWString(), c.caption);
        // Taken anew in each round, since the cases share one window and the layer added by one
        // case is still in the map for the next.
        const auto before = map_layers();

        ui::dialog_driver driver;
        // Both handlers are queued before trigger(), because the dialogs run inside it. This one
        // answers the tool dialog; the one queued after it answers the save dialog, which opens
        // when Select File is pressed here, while this handler is still running.
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_EQ(w.caption(), c.caption);
            w.choose(res::simple_tool_dialog::input, c.input);
            if (!c.group.empty())
                w.choose(res::many2one_dlgs::group_combo, c.group);
            // Set either way, because the dialog opens with the command's stored settings. It
            // comes before the choice of the order field, whose combo box is enabled only while
            // this box is ticked.
            w.tick(res::many2one_dlgs::use_input_order, !c.order.empty());
            if (!c.order.empty())
                w.choose(res::many2one_dlgs::order_combo, c.order);
            w.tick(res::simple_tool_dialog::add_to_map, true);
            w.press(res::simple_tool_dialog::select_file);
            // Taken after the save dialog has closed and before OK ends this one, so the picture
            // shows the form filled in.
            if (c.picture)
                w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / c.picture);
            w.press(IDOK);
        });
        queue_save_dialog(driver, c.location, c.output);
        action->trigger();
        // Nothing pending means that both dialogs really opened; otherwise the checks inside a
        // handler would be skipped without a failure.
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());

        // The GeoPackage holds the inputs as well, so its output is asked for by name. The
        // temporary string behind c_str() lives until the whole statement is done, and so outlasts
        // the call.
        const auto written =
            read_output(c.written, c.written == gpkg_ ? com::utf8_from_wide(c.output).c_str() : nullptr);
        ASSERT_TRUE(written);
        // Has to be an ASSERT, since the loop below indexes the features by group.
        ASSERT_EQ(written->size(), c.groups.size());
        for (std::size_t i = 0; i < c.groups.size(); ++i) {
            const output_feature& feature = (*written)[i];
            EXPECT_EQ(feature.values.at(c.group_name), c.groups[i].first);
            EXPECT_NEAR(feature.area, c.groups[i].second, 1e-9) << feature.wkt;
            // Exact text is compared only where the order of the vertices is the point; the
            // polygon cases are judged by area, which does not depend on the starting corner.
            if (!c.shapes.empty()) {
                EXPECT_EQ(feature.wkt, c.shapes[i]);
            }
        }
        auto expected = before;
        // The output is expected at index 0, ahead of the layers that were there before.
        expected.insert(expected.begin(), c.output);
        EXPECT_EQ(map_layers(), expected);
    }
}

TEST_F(ManyToOneCommands, EachCommandIsEnabledOnlyWithItsKindOfLayer)
{
    // These pointers keep the layers alive when ClearLayers() empties the map, so that each case
    // can put back just the ones it names.
    std::map<std::wstring, ILayerPtr> layers;
    ASSERT_TRUE(window_->add_data({(gpkg_ / "groves").wstring(), (gpkg_ / "parcels").wstring()}).empty());
    IMapPtr map = window_->focus_map();
    for (long i = 0; i < map->LayerCount(); ++i)
        layers[map->Layer(i)->Name()] = map->Layer(i);

    // The order matters: the "enabled" list of each case is matched to this array by index.
    const char* actions[] = {"Points2Polygon", "Points2Polyline", "Polylines2Polygon"};
    struct map_case {
        const char* name;
        std::vector<std::wstring> layers;
        bool in_group;
        std::vector<bool> enabled;  // per action above
    };
    // The two point commands go together and accept points and multipoints alike. The polyline
    // case puts its layer inside a group, so the command is enabled only if layers below the top
    // level count too.
    const std::vector<map_case> cases = {
        {"points from a shapefile", {L"wells"}, false, {true, true, false}},
        {"a multipoint layer", {L"groves"}, false, {true, true, false}},
        {"polylines inside a group layer", {L"sides"}, true, {false, false, true}},
        {"polygons", {L"parcels"}, false, {false, false, false}},
        {"nothing", {}, false, {false, false, false}},
    };
    for (const map_case& c : cases) {
        map->ClearLayers();
        auto group = com::make<carto::GroupLayer>();
        for (const std::wstring& name : c.layers) {
            if (c.in_group)
                group->Add(layers.at(name));
            else
                map->AddLayer(layers.at(name));
        }
        // The group enters the map already filled, and only in the case that asks for it;
        // otherwise it is dropped unused at the end of the round.
        if (c.in_group)
            map->AddLayer(ILayerPtr(group.get()));
        // Must follow the change of layers and come before the checks, so that the states read
        // below belong to this case's map.
        window_->command_bars().update();
        for (std::size_t i = 0; i < std::size(actions); ++i) {
            QAction* action = command(actions[i]);
            ASSERT_TRUE(action);
            EXPECT_EQ(action->isEnabled(), c.enabled[i]) << c.name << " " << actions[i];
        }
    }
}

// The settings of each command are its own and fill the dialog at the next
// click; Cancel there ends the command with nothing made.
TEST_F(ManyToOneCommands, TheDialogOpensWithTheCommandsSettings)
{
    {
        // Stores settings for the polyline command alone. Each value is the opposite of the
        // default that the second case expects, so a dialog that ignored the stored settings, or
        // one that shared them between commands, would fail. save() has to run before the command
        // opens its dialog.
        config::Config<config::Many2OneConfig, res::str::points2_polyline_caption, 10027> settings;
        settings.useNaturalOrder->set_value(true);
        settings.addDataToCurMap->set_value(false);
        settings.createSpatialIndex->set_value(false);
        settings.save();
    }
    // A default-made iterator marks the end, so this counts the entries directly in the test's
    // folder. The same count after both cancelled runs shows that no file was added.
    const auto files_before = std::distance(fs::directory_iterator(dir_.path()), {});
    const auto before = map_layers();
    struct settings_case {
        const char* action;
        int order_checked;
        int map_checked;
        int index_checked;
    };
    const settings_case cases[] = {
        {"Points2Polyline", BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED},
        // The defaults: another command's settings are not its own.
        {"Points2Polygon", BST_UNCHECKED, BST_CHECKED, BST_CHECKED},
    };
    for (const settings_case& c : cases) {
        QAction* action = command(c.action);
        ASSERT_TRUE(action);
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_EQ(w.state(res::many2one_dlgs::use_input_order).checked, c.order_checked) << c.action;
            // The field list for the order follows its check box: enabled in the first case,
            // disabled in the second.
            EXPECT_EQ(w.state(res::many2one_dlgs::order_combo).enabled, c.order_checked == BST_CHECKED) << c.action;
            EXPECT_EQ(w.state(res::simple_tool_dialog::add_to_map).checked, c.map_checked) << c.action;
            EXPECT_EQ(w.state(res::simple_tool_dialog::spatial_index).checked, c.index_checked) << c.action;
            // Only point layers are offered.
            auto inputs = w.state(res::simple_tool_dialog::input).items;
            // Sorted because the test is about which layers are listed and not about their order.
            std::sort(inputs.begin(), inputs.end());
            EXPECT_EQ(inputs, (std::vector<std::wstring>{L"corners", L"wells"})) << c.action;
            // The input is chosen first, since the fields offered for grouping are those of the
            // chosen layer.
            w.choose(res::simple_tool_dialog::input, L"corners");
            EXPECT_EQ(w.state(res::many2one_dlgs::group_combo).items,
                      (std::vector<std::wstring>{L"- NONE -", L"fid", L"plot", L"seq"}))
                << c.action;
            // Cancel comes before Select File is pressed, so no save dialog is queued for this
            // test.
            w.press(IDCANCEL);
        });
        action->trigger();
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), {}), files_before);
    EXPECT_EQ(map_layers(), before);
}

// Lines that cross or branch make no polygon: the warning counts the points,
// red markers show them, no further message, no output, the map unchanged.
TEST_F(ManyToOneCommands, CrossingAndBranchingPolylinesAreMarkedAndLeaveNoOutput)
{
    QAction* action = command("Polylines2Polygon");
    ASSERT_TRUE(action && action->isEnabled());
    const auto before = map_layers();
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"tangle");
        w.tick(res::simple_tool_dialog::add_to_map, true);
        w.press(res::simple_tool_dialog::select_file);
        w.press(IDOK);
    });
    queue_save_dialog(driver, gpkg_, L"bad");
    action->trigger();

    // Exactly one message is allowed, and the ASSERT also guards the reading of the last message
    // below.
    ASSERT_EQ(driver.messages().size(), 1u) << com::utf8_from_wide(driver.last_message());
    const std::wstring message = driver.last_message();
    // rfind() with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text. The remainder is checked by a looser search below.
    EXPECT_EQ(
        message.rfind(
            L"The input polyline theme has 3 intersection(s). An Intersection is a location where two lines cross.\n"
            L"Intersections are usually a problem for polygon construction.",
            0),
        0u)
        << com::utf8_from_wide(message);
    EXPECT_NE(message.find(L"will be marked with red marker(s)."), std::wstring::npos);
    // The mask 0xF0 keeps the icon bits of the message box style, so the choice of buttons does
    // not affect the comparison.
    EXPECT_EQ(driver.shown().back().style & 0xF0u, MB_ICONEXCLAMATION);

    std::vector<std::pair<double, double>> marked;
    IGraphicsContainerPtr graphics = window_->document()->ActiveView()->GraphicsContainer();
    // Next() walks on from wherever the container stands, so the walk is restarted first; null
    // ends it.
    graphics->Reset();
    while (IElementPtr element = graphics->Next()) {
        // The conversion gives null for a marker whose geometry is not a point, and the ASSERT
        // stops the test before it is used.
        IPointPtr point{element->Geometry()};
        ASSERT_TRUE(point);
        marked.emplace_back(point->X(), point->Y());
    }
    // Sorted by x and then y, so the order in which the markers were drawn does not matter. The
    // line at x = 5 runs from y = -2 to 12 and crosses the bottom side at (5, 0) and the top side
    // at (5, 10). At (10, 10) the spur meets two sides, so three line ends come together. Corners
    // where just two ends meet are not marked.
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<std::pair<double, double>>{{5, 0}, {5, 10}, {10, 10}}));

    // The GeoPackage itself exists from SetUp(), so the check is for a layer of that name and not
    // for a file.
    EXPECT_FALSE(read_output(gpkg_, "bad"));
    EXPECT_EQ(map_layers(), before);

    // The picture: the tangle with its markers.
    IMapPtr map = window_->focus_map();
    for (long i = 0; i < map->LayerCount(); ++i) {
        if (map->Layer(i)->Name() != L"tangle")
            continue;
        IEnvelopePtr extent = map->Layer(i)->AreaOfInterest();
        // The last argument makes 1.5 a ratio and not a distance, which leaves room around the
        // lines for markers near the edge.
        extent->Expand(1.5, 1.5, true);
        window_->document()->ActiveView()->put_Extent(extent.get());
    }
    // start() does not call show(), so the window is shown here for the picture.
    window_->show();
    window_->save_picture(
        QString::fromStdString((fs::path(VELKOR_SCREENSHOT_DIR) / "command_polylines2polygon_markers.png").string()));
}

// With "Use selected features" only the selected points make shapes.
TEST_F(ManyToOneCommands, TheSelectedFeaturesOnlyWhenAsked)
{
    IMapPtr map = window_->focus_map();
    for (long i = 0; i < map->LayerCount(); ++i) {
        if (map->Layer(i)->Name() != L"corners")
            continue;
        IQueryFilterPtr plot_b = gdb::new_query_filter();
        plot_b->put_WhereClause(L"plot = 'b'");
        // Replaces the layer's selection with every match, as the last argument turns off stopping
        // at the first. Four of the eight corners belong to plot "b".
        IFeatureSelectionPtr(map->Layer(i))->SelectFeatures(plot_b, esriSelectionResultNew, false);
    }
    QAction* action = command("Points2Polygon");
    ASSERT_TRUE(action && action->isEnabled());
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"corners");
        // Read after the input is chosen, because the counts are those of the chosen layer; 4/8
        // confirms that the selection made on the map reached the dialog.
        EXPECT_EQ(w.state(res::simple_tool_dialog::records).text, L"(4/8 features selected)");
        w.tick(res::simple_tool_dialog::use_selected, true);
        w.choose(res::many2one_dlgs::group_combo, L"plot");
        w.press(res::simple_tool_dialog::select_file);
        w.press(IDOK);
    });
    queue_save_dialog(driver, gpkg_, L"selected");
    action->trigger();
    EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());
    const auto written = read_output(gpkg_, "selected");
    ASSERT_TRUE(written);
    // Plot "a" has no selected point and so gets no shape, although grouping is by plot. What
    // remains is the square of 2 by 2 with area 4.
    ASSERT_EQ(written->size(), 1u);
    EXPECT_EQ(written->front().values.at("plot"), "b");
    EXPECT_NEAR(written->front().area, 4, 1e-9);
}

// A layer without features makes no shape: the user is told, and neither
// the output nor a layer of it is left.
TEST_F(ManyToOneCommands, AnEmptyLayerLeavesNoOutput)
{
    const auto refused = window_->add_data({(gpkg_ / "empty").wstring()});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(refused.empty()) << com::utf8_from_wide(refused.front());
    window_->command_bars().update();
    QAction* action = command("Points2Polyline");
    ASSERT_TRUE(action && action->isEnabled());
    const auto before = map_layers();
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"empty");
        w.tick(res::simple_tool_dialog::add_to_map, true);
        w.press(res::simple_tool_dialog::select_file);
        w.press(IDOK);
    });
    queue_save_dialog(driver, dir_.path(), L"nothing");
    action->trigger();
    // Comparing the whole list also rules out a second message before or after this one.
    EXPECT_EQ(driver.messages(), std::vector<std::wstring>{L"No features were written, so no output was created."});
    // The output was to go to a folder, that is, to a shapefile, so here the file itself must be
    // absent.
    EXPECT_FALSE(fs::exists(dir_.path() / "nothing.shp"));
    EXPECT_EQ(map_layers(), before);
}

TEST_F(ManyToOneCommands, CancelInTheProgressWindowLeavesNoOutput)
{
    QAction* action = command("Points2Polygon");
    ASSERT_TRUE(action && action->isEnabled());
    const auto before = map_layers();

    // Made before trigger(), which returns only when the run is over; nothing after that call
    // could still press Cancel in the progress window.
    velkor::test::ProgressCanceller canceller;

    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.choose(res::simple_tool_dialog::input, L"corners");
        w.choose(res::many2one_dlgs::group_combo, L"plot");
        w.tick(res::simple_tool_dialog::add_to_map, true);
        w.press(res::simple_tool_dialog::select_file);
        w.press(IDOK);
    });
    queue_save_dialog(driver, gpkg_, L"cancelled");
    action->trigger();
    canceller.stop();

    // Separates a run in which Cancel was never pressed from one that was cancelled but ended
    // wrongly; the checks below mean something only if this holds.
    EXPECT_TRUE(canceller.pressed());
    ASSERT_FALSE(driver.messages().empty());
    // Only the last message is compared; the check above makes sure that there is one.
    EXPECT_EQ(driver.last_message(), L"Operation was cancelled by the user");
    // Grouping by plot would have made two polygons here; after the cancel not even an empty layer
    // may remain in the GeoPackage.
    EXPECT_FALSE(read_output(gpkg_, "cancelled"));
    EXPECT_EQ(map_layers(), before);
}

}  // namespace
}  // namespace velkor::test
