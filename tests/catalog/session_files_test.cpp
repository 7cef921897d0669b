// What a long desktop session keeps open of the datasets its layers and
// tables show, on the corpus layers: a shapefile another program replaced
// is drawn and listed anew after a tool wrote beside it, and a shapefile
// deleted in the catalog is let go of by every layer and table, also when
// a saved document is opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidgetItemIterator>

#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogrsf_frmts.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalog/gx_tree_widget.h"
#include "platform/catalog/gx_view.h"
#include "platform/carto/icolor.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/imap.h"
#include "platform/carto/isymbol.h"
#include "platform/com/path_text.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/command_bars.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/map_canvas.h"
#include "platform/ui/message_box_style.h"
#include "tests/catalog/catalog_window_fixture.h"
#include "tests/support/corpus.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

constexpr int tree = catalog::tree_control_id;
constexpr int delete_item = 1025;  // the context menu's Delete

// The files this process holds open whose names begin with `prefix`, as
// /proc names them ("... (deleted)" once removed); only the removed ones
// when asked.
std::vector<std::string> open_files_named(const fs::path& prefix, bool removed_only = false)
{
    std::vector<std::string> found;
    const std::string removed = " (deleted)";
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (error || target.rfind(prefix.string(), 0) != 0)
            continue;
        if (!removed_only ||
            (target.size() > removed.size() && target.compare(target.size() - removed.size(), removed.size(), removed) == 0))
            found.push_back(target);
    }
    return found;
}

struct Polygons {
    std::vector<std::unique_ptr<OGRGeometry>> shapes;
    std::unique_ptr<OGRSpatialReference> reference;
};

// The convex hull of each state of the corpus, as a hull tool makes them.
Polygons state_hulls()
{
    GDALAllRegister();
    std::unique_ptr<GDALDataset> states(GDALDataset::Open(
        corpus_layer(CorpusStore::shapefile, "states").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    Polygons hulls;
    if (!states)
        return hulls;
    OGRLayer* layer = states->GetLayer(0);
    hulls.reference.reset(layer->GetSpatialRef()->Clone());
    for (auto& feature : *layer)
        hulls.shapes.emplace_back(feature->GetGeometryRef()->ConvexHull());
    return hulls;
}

// A shapefile of the polygons written beside `folder`, then renamed file by
// file over the shapefile `name` in it, as a program that writes its output
// anew leaves it: other files under the same names.
void replace_by_rename(const fs::path& folder, const std::string& name, const Polygons& polygons)
{
    const fs::path incoming = folder.parent_path() / "incoming";
    fs::create_directories(incoming);
    {
        std::unique_ptr<GDALDataset> written(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")->Create(
            (incoming / (name + ".shp")).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(written);
        OGRLayer* layer = written->CreateLayer(name.c_str(), polygons.reference.get(), wkbPolygon, nullptr);
        ASSERT_TRUE(layer);
        for (const auto& shape : polygons.shapes) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetGeometry(shape.get());
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    for (const auto& file : fs::directory_iterator(incoming))
        fs::rename(file.path(), folder / file.path().filename());
}

// The polygons written as `name` at `shapefile` by GDAL's ogr2ogr with
// -overwrite: the old files deleted, new ones made under the same names.
void overwrite_with(const fs::path& shapefile, const std::string& name, const Polygons& polygons)
{
    std::unique_ptr<GDALDataset> source(
        GetGDALDriverManager()->GetDriverByName("Memory")->Create("", 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(source);
    OGRLayer* layer = source->CreateLayer("hull_state", polygons.reference.get(), wkbPolygon, nullptr);
    ASSERT_TRUE(layer);
    for (const auto& shape : polygons.shapes) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetGeometry(shape.get());
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    const std::vector<std::string> arguments{"-overwrite", "-nlt", "POLYGON", "-nln", name};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(argv.data(), nullptr);
    ASSERT_TRUE(options);
    GDALDatasetH from = GDALDataset::ToHandle(source.get());
    int usage_error = 0;
    GDALDatasetH written = GDALVectorTranslate(shapefile.c_str(), nullptr, 1, &from, options, &usage_error);
    GDALVectorTranslateOptionsFree(options);
    ASSERT_TRUE(written) << CPLGetLastErrorMsg();
    GDALClose(written);
}

// A point of the map inside the first polygon, away from every other shape
// of the layer at `shapefile`: where only the polygon draws.
std::optional<OGRPoint> only_in(const OGRGeometry& polygon, const fs::path& shapefile)
{
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(shapefile.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset)
        return std::nullopt;
    OGRLayer* layer = dataset->GetLayer(0);
    layer->SetSpatialFilter(const_cast<OGRGeometry*>(&polygon));
    std::unique_ptr<OGRGeometry> rest(polygon.clone());
    for (auto& feature : *layer)
        if (const OGRGeometry* shape = feature->GetGeometryRef())
            rest.reset(rest->Difference(shape));
    // The widest piece left, well inside: a pixel there is the polygon's fill.
    std::unique_ptr<OGRGeometry> inside(rest->Buffer(-20000));
    if (!inside || inside->IsEmpty())
        return std::nullopt;
    const std::unique_ptr<OGRGeometry> point(
        OGRGeometry::FromHandle(OGR_G_PointOnSurface(OGRGeometry::ToHandle(inside.get()))));
    if (!point || wkbFlatten(point->getGeometryType()) != wkbPoint)
        return std::nullopt;
    return *point->toPoint();
}

QColor fill_colour(ILayer* layer)
{
    ISimpleRendererPtr renderer{IGeoFeatureLayerPtr(layer)->Renderer()};
    IFillSymbolPtr fill{renderer->Symbol()};
    const long rgb = fill->Color()->RGB();
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

class SessionFiles : public CatalogWindowFixture {
protected:
    ILayerPtr layer_named(const std::wstring& name) const
    {
        IMapPtr map = window_->focus_map();
        for (long i = 0; i < map->LayerCount(); ++i)
            if (map->Layer(i)->Name() == name)
                return map->Layer(i);
        return nullptr;
    }

    bool marked_missing(const std::wstring& layer) const
    {
        for (QTreeWidgetItemIterator it(window_->contents()); *it; ++it)
            if ((*it)->text(0) == QString::fromStdWString(layer) + QStringLiteral("  !"))
                return true;
        return false;
    }

    QPoint pixel(double x, double y) const { return pixel_at(*window_->canvas(), x, y); }

    // The pixels of the picture in the box of map coordinates: how many
    // are of `colour`, and how many are dark (outlines).
    struct Count {
        long of_colour = 0;
        long dark = 0;
        long all = 0;
    };
    Count count_in(const QImage& picture, const OGREnvelope& box, const QColor& colour) const
    {
        Count count;
        const QPoint a = pixel(box.MinX, box.MaxY), b = pixel(box.MaxX, box.MinY);
        for (int y = a.y(); y <= b.y(); ++y)
            for (int x = a.x(); x <= b.x(); ++x) {
                const QColor at = picture.pixelColor(x, y);
                ++count.all;
                count.of_colour += at == colour ? 1 : 0;
                count.dark += at.red() < 80 && at.green() < 80 && at.blue() < 80 ? 1 : 0;
            }
        return count;
    }

    // Calculate Area and Perimeter run on the layer, as a long session's
    // tools write into the layers' folders.
    void calculate_area(const std::wstring& layer) const
    {
        ui::dialog_driver driver;
        driver.on_next_window([layer](ui::window_probe& w) {
            w.choose(10002, layer);
            w.press(IDOK);
        });
        window_->command_bars().update();
        window_->command_bars().find(L"CalcSize")->trigger();
        EXPECT_EQ(driver.pending(), 0u);
        EXPECT_TRUE(driver.messages().empty()) << QString::fromStdWString(driver.last_message()).toStdString();
        settle();
    }

    void refresh_table(framework::AttributeWindow& table) const
    {
        for (QPushButton* button : table.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Refresh"))
                button->click();
        QApplication::processEvents();
    }
};

// The counties shown as c3g, with its table open; Calculate Area run on the
// states beside it in the same folder; then another program writes the
// states' hulls as c3g: renaming its files over the old ones, or as
// `ogr2ogr -overwrite` does, deleting them and writing new ones in place.
// After two pans the map draws the hulls, not the county outlines, where
// only the hulls reach; the table lists the 56 hulls after a redraw and
// after Refresh, and no file of the old c3g stays open.
TEST_F(SessionFiles, AShapefileReplacedAfterAToolWroteBesideItIsDrawnAndListedAnew)
{
    VELKOR_REQUIRE_CORPUS();
    const Polygons hulls = state_hulls();
    ASSERT_EQ(hulls.shapes.size(), 56u);
    // Kansas's middle, where county lines cross the state; Florida's hull
    // out in the Gulf, where no county reaches.
    OGREnvelope kansas, florida;
    const OGRGeometry* florida_hull = nullptr;
    {
        std::unique_ptr<GDALDataset> states(GDALDataset::Open(
            corpus_layer(CorpusStore::shapefile, "states").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
        ASSERT_TRUE(states);
        std::size_t i = 0;
        for (auto& feature : *states->GetLayer(0)) {
            const std::string name = feature->GetFieldAsString("name");
            if (name == "Kansas")
                feature->GetGeometryRef()->getEnvelope(&kansas);
            if (name == "Florida")
                florida_hull = hulls.shapes[i].get();
            ++i;
        }
    }
    ASSERT_TRUE(florida_hull);
    florida_hull->getEnvelope(&florida);
    const double kansas_w = kansas.MaxX - kansas.MinX, kansas_h = kansas.MaxY - kansas.MinY;
    OGREnvelope middle = kansas;
    middle.MinX += kansas_w / 4;
    middle.MaxX -= kansas_w / 4;
    middle.MinY += kansas_h / 4;
    middle.MaxY -= kansas_h / 4;

    const struct {
        const char* way;
        std::function<void(const fs::path&)> replace;
    } ways[] = {
        {"renamed over", [&hulls](const fs::path& folder) { replace_by_rename(folder, "c3g", hulls); }},
        {"ogr2ogr -overwrite", [&hulls](const fs::path& folder) { overwrite_with(folder / "c3g.shp", "c3g", hulls); }},
    };
    int round = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const fs::path folder = data_ / ("corpus" + std::to_string(++round));
        copy_corpus_layer(CorpusStore::shapefile, "states", folder);
        const fs::path counties = copy_corpus_layer(CorpusStore::shapefile, "counties", folder);
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            fs::rename(fs::path(counties).replace_extension(extension), folder / (std::string("c3g") + extension));
        const fs::path c3g = folder / "c3g.shp";
        ASSERT_TRUE(window_->add_data({com::path_text(folder / "states.shp")}).empty());
        ASSERT_TRUE(window_->add_data({com::path_text(c3g)}).empty());
        const ILayerPtr layer = layer_named(L"c3g");
        ASSERT_TRUE(layer);
        const QColor colour = fill_colour(layer.get());
        const std::optional<OGRPoint> gulf = only_in(*florida_hull, c3g);
        ASSERT_TRUE(gulf);

        framework::AttributeWindow* table = window_->open_attribute_table(layer);
        ASSERT_TRUE(table);
        QApplication::processEvents();
        ASSERT_EQ(table->model()->rowCount(), 3231);

        // Kansas to Florida, beside the table.
        window_->canvas()->navigation()->zoom_to({-800000, 300000, 1600000, 2000000});
        QImage before = map_picture();
        const Count counties_in_kansas = count_in(before, middle, colour);
        ASSERT_GT(counties_in_kansas.dark, counties_in_kansas.all / 50) << "the county lines in Kansas";
        const QPoint gulf_pixel = pixel(gulf->getX(), gulf->getY());
        ASSERT_TRUE(before.rect().contains(gulf_pixel));
        ASSERT_NE(before.pixelColor(gulf_pixel), colour) << "nothing in the Gulf yet";

        calculate_area(L"states");

        way.replace(folder);
        window_->canvas()->navigation()->pan_by(40, 0);
        window_->settle();
        window_->canvas()->navigation()->pan_by(-40, 0);
        const QImage after = map_picture();
        fs::create_directories(screenshot_dir());
        window_->save_picture(QString::fromStdString(
            (screenshot_dir() / ("session_replaced_shapefile_" + std::to_string(round) + ".png")).string()));
        const Count hull_in_kansas = count_in(after, middle, colour);
        EXPECT_EQ(hull_in_kansas.dark, 0) << "the old county lines are still drawn";
        EXPECT_EQ(hull_in_kansas.of_colour, hull_in_kansas.all) << "Kansas's hull is not drawn whole";
        EXPECT_EQ(after.pixelColor(gulf_pixel), colour) << "Florida's hull is not drawn";
        EXPECT_EQ(table->model()->rowCount(), 56) << "after the redraw";
        refresh_table(*table);
        EXPECT_EQ(table->model()->rowCount(), 56) << "after Refresh";
        EXPECT_TRUE(open_files_named(folder / "c3g.", true).empty())
            << testing::PrintToString(open_files_named(folder / "c3g.", true));
        table->close();
        ui::dialog_driver driver;
        driver.answer_next_message_box(IDNO);
        ASSERT_TRUE(window_->new_document());
    }
}

// The counties' table open and scrolled to its end, then another program
// writes the states' hulls over the shapefile (one field where the counties
// had several): the table's next paint, before the map draws again, asks
// for rows the view has not read yet. It paints without failing and then
// lists the 56 hulls.
TEST_F(SessionFiles, ATableWhoseShapefileWasReplacedPaintsBeforeTheMapDrawsAndListsTheNewRows)
{
    VELKOR_REQUIRE_CORPUS();
    const Polygons hulls = state_hulls();
    ASSERT_EQ(hulls.shapes.size(), 56u);
    const fs::path folder = data_ / "corpus";
    const fs::path counties = copy_corpus_layer(CorpusStore::shapefile, "counties", folder);
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        fs::rename(fs::path(counties).replace_extension(extension), folder / (std::string("c3g") + extension));
    ASSERT_TRUE(window_->add_data({com::path_text(folder / "c3g.shp")}).empty());
    const ILayerPtr layer = layer_named(L"c3g");
    ASSERT_TRUE(layer);
    framework::AttributeWindow* table = window_->open_attribute_table(layer);
    ASSERT_TRUE(table);
    QApplication::processEvents();
    ASSERT_EQ(table->model()->rowCount(), 3231);
    auto* view = table->findChild<QTableView*>();
    ASSERT_TRUE(view);

    replace_by_rename(folder, "c3g", hulls);
    view->scrollToBottom();
    EXPECT_NO_THROW(view->grab());
    settle();
    EXPECT_EQ(table->model()->rowCount(), 56);
    EXPECT_EQ(table->counter_text(), QStringLiteral("(0 out of 56 Selected)"));
    EXPECT_NO_THROW(view->grab());
    table->close();
    ui::dialog_driver driver;
    driver.answer_next_message_box(IDNO);
    ASSERT_TRUE(window_->new_document());
}

// A shapefile shown as a layer, with its table open, deleted in the
// catalog after a tool wrote into its folder: the layer is marked "!" and
// nothing of it stays open; saved, left for a new document and opened
// again, the layer is still marked "!" and draws nothing. Both a shapefile
// the driver holds and one large enough for the table to hold its .shp
// itself.
TEST_F(SessionFiles, AShapefileDeletedInTheCatalogIsLetGoAndStaysMissingInTheReopenedDocument)
{
    VELKOR_REQUIRE_CORPUS();
    const fs::path folder = data_ / "corpus";
    for (const char* name : {"counties", "countries"}) {
        SCOPED_TRACE(name);
        const std::wstring layer_name = QString::fromLatin1(name).toStdWString();
        const fs::path shapefile = copy_corpus_layer(CorpusStore::shapefile, name, folder);
        // Another layer of the folder keeps its workspace open.
        const fs::path states = copy_corpus_layer(CorpusStore::shapefile, "states", folder);
        ASSERT_TRUE(window_->add_data({com::path_text(states), com::path_text(shapefile)}).empty());
        calculate_area(L"states");
        ILayerPtr layer = layer_named(layer_name);
        ASSERT_TRUE(layer);
        window_->zoom_to_layer(layer);
        const QColor colour = fill_colour(layer.get());
        const QImage shown = map_picture();
        long drawn = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                drawn += shown.pixelColor(x, y) == colour ? 1 : 0;
        ASSERT_GT(drawn, 1000);
        framework::AttributeWindow* table = window_->open_attribute_table(layer);
        ASSERT_TRUE(table);
        QApplication::processEvents();
        ASSERT_GT(table->model()->rowCount(), 0);

        ui::window_probe page(catalog_page());
        page.choose(tree, L"corpus");
        {
            ui::dialog_driver driver;
            driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(delete_item); });
            driver.answer_next_message_box(IDYES);
            page.right_click(tree, layer_name + L".shp");
            ASSERT_EQ(driver.pending(), 0u);
        }
        settle();
        ASSERT_FALSE(fs::exists(shapefile));
        EXPECT_TRUE(marked_missing(layer_name));
        const fs::path stem = folder / (std::string(name) + ".");
        EXPECT_TRUE(open_files_named(stem).empty()) << testing::PrintToString(open_files_named(stem));

        const std::wstring document = com::path_text(dir_.path() / (std::string(name) + ".mxd"));
        ASSERT_TRUE(window_->save_document_as(document));
        ASSERT_TRUE(window_->new_document());
        ASSERT_TRUE(window_->open_document(document));
        settle();
        layer = layer_named(layer_name);
        ASSERT_TRUE(layer);
        EXPECT_FALSE(layer->Valid());
        EXPECT_TRUE(marked_missing(layer_name)) << "the reopened layer is not marked";
        const QImage reopened = map_picture();
        fs::create_directories(screenshot_dir());
        window_->save_picture(
            QString::fromStdString((screenshot_dir() / ("session_deleted_" + std::string(name) + ".png")).string()));
        long drawn_again = 0;
        for (int y = 0; y < reopened.height(); ++y)
            for (int x = 0; x < reopened.width(); ++x)
                drawn_again += reopened.pixelColor(x, y) == colour ? 1 : 0;
        EXPECT_EQ(drawn_again, 0) << "the deleted shapes are drawn";
        EXPECT_TRUE(open_files_named(stem).empty()) << testing::PrintToString(open_files_named(stem));
        ASSERT_TRUE(window_->new_document());
    }
}

}  // namespace
}  // namespace velkor::test
