// Change Datasources on a document whose data folder was moved.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "catalog/change_datasources_dlg.h"
#include "platform/catalog/gx_dialog_window.h"
#include "platform/framework/contents_tree.h"
#include "platform/carto/ilayer.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace_factory.h"
#include "res/dialog_ids.h"
#include "tests/catalog/catalog_data.h"
#include "tests/catalog/catalog_window_fixture.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;
namespace ids = res::change_datasources_dlg;
namespace chooser_ids = res::cds_candidates_dlg;

// One line of the dialog's report, as text. It holds report columns 0, 1, 3 and 4; column 2 is
// left out. An empty `now` means that no new source has been chosen for the row.
struct Row {
    std::wstring item;
    std::wstring valid;
    std::wstring current;
    std::wstring now;
};

// Takes a snapshot of the report, so it has to be called again after each press that may change a
// row. Only top-level items are read, one Row for each, so an index into the result is also the
// row number that select() takes. The item text is trimmed so that names compare equal whatever
// blanks surround them in the report. A missing report gives an empty vector.
std::vector<Row> rows_of(ui::window_probe& dialog)
{
    auto* report = qobject_cast<QTreeWidget*>(dialog.control(ids::report));
    std::vector<Row> rows;
    for (int i = 0; report && i < report->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = report->topLevelItem(i);
        rows.push_back({item->text(0).trimmed().toStdWString(), item->text(1).toStdWString(),
                        item->text(3).toStdWString(), item->text(4).toStdWString()});
    }
    return rows;
}

// Finds the first row whose text equals the item exactly, or gives -1. The match is on the whole
// text, so "roads" does not find a folder row whose path contains that word.
int row_index(const std::vector<Row>& rows, const std::wstring& item)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item == item)
            return static_cast<int>(i);
    return -1;
}

// The workspace row an item is listed under (the nearest row above it whose
// text is a folder's).
int folder_row_of(const std::vector<Row>& rows, const std::wstring& item)
{
    // The search starts at the item's own row and walks up. With the rows "a/", "x", "b/", "roads"
    // it starts at 3 and returns 2, the nearer folder. An unknown item starts at -1, so the loop
    // never runs and the result is -1 as well.
    for (int i = row_index(rows, item); i >= 0; --i)
        if (rows[static_cast<std::size_t>(i)].item.ends_with(L"/"))
            return i;
    return -1;
}

// The rows of the candidates chooser: source, shapes, found by, fields.
std::vector<std::vector<std::wstring>> candidate_rows(ui::window_probe& chooser)
{
    // The row order is kept, so a position in the result can be passed to the chooser's select().
    // A missing list gives no rows.
    auto* list = qobject_cast<QTreeWidget*>(chooser.control(chooser_ids::candidates));
    std::vector<std::vector<std::wstring>> rows;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < 4; ++column)
            cells.push_back(list->topLevelItem(i)->text(column).toStdWString());
        rows.push_back(cells);
    }
    return rows;
}

// A point shapefile with other fields, as a stranger's data of the same name.
void make_point_shapefile(const fs::path& file)
{
    // The layer takes its name from the file, so "roads.shp" holds a layer "roads" and matches the
    // moved dataset by name while its shapes and fields differ.
    const std::string name = file.stem().string();
    make_vector(file, "ESRI Shapefile", [&name](GDALDataset& d) {
        OGRLayer* layer = d.CreateLayer(name.c_str(), nullptr, wkbPoint, nullptr);
        ASSERT_NE(layer, nullptr);
        // SITE is the only field defined here. The missing NAME field is what the chooser is
        // expected to report as "lacks NAME".
        OGRFieldDefn field("SITE", OFTInteger);
        layer->CreateField(&field);
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("SITE", 7);
        OGRPoint point(20, 20);
        feature.SetGeometry(&point);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    });
}

// The layers a document of the moved data shows, each with its source below `old`.
const std::vector<std::wstring> layers{L"roads", L"parcels", L"pipes", L"wells", L"dem.tif"};

// A small GeoTIFF of one band.
void make_raster(const fs::path& file)
{
    // The drivers have to be registered before GetDriverByName can find GTiff.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    ASSERT_NE(driver, nullptr);
    GDALDataset* raster = driver->Create(file.c_str(), 8, 8, 1, GDT_Byte, nullptr);
    ASSERT_NE(raster, nullptr);
    // The origin is the top-left corner at (0, 100) and a cell is 12.5 wide; the negative height
    // makes rows run downwards. Eight cells of 12.5 cover 100 units, so the raster spans 0 to 100
    // both ways.
    double transform[6] = {0, 12.5, 0, 100, 0, -12.5};
    raster->SetGeoTransform(transform);
    OGRSpatialReference sr;
    sr.importFromEPSG(32633);
    raster->SetSpatialRef(&sr);
    // The 64 cells get the values 0, 4, 8 up to 63 * 4 = 252, which still fits in a byte, so no
    // value wraps and the cells all differ.
    std::vector<GByte> pixels(64);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<GByte>(i * 4);
    EXPECT_EQ(raster->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, 8, 8, pixels.data(), 8, 8, GDT_Byte, 0, 0), CE_None);
    // Closing flushes the pixels and the header to the file; before that the GeoTIFF on disk may
    // be incomplete.
    GDALClose(raster);
}

// Gives each test an open document whose five layers are all broken because their data was moved
// after the document was saved. run_dialog drives the dialog on that document, and
// every_layer_draws and layer_named read the map afterwards.
class ChangeDatasources : public CatalogWindowFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first: it makes the data folder that is renamed below and the
        // window that add_data needs.
        CatalogWindowFixture::SetUp();
        old_ = dir_.path() / "old" / "data";
        // Only the parent is created, since the rename itself brings the "data" folder into being
        // there. The move happens before the layers are added, so that the document stores paths
        // below "old".
        fs::create_directories(old_.parent_path());
        fs::rename(data_, old_);
        make_raster(old_ / "dem.tif");
        // The paths stand in the same order as `layers` and cover a shapefile, two feature classes
        // of one geodatabase (one of them in a feature dataset), a GeoPackage table and a raster.
        const std::vector<std::wstring> paths{(old_ / "roads.shp").wstring(), (old_ / "city.gdb" / "parcels").wstring(),
                                              (old_ / "city.gdb" / "pipes").wstring(),
                                              (old_ / "survey.gpkg" / "wells").wstring(), (old_ / "dem.tif").wstring()};
        ASSERT_TRUE(window_->add_data(paths).empty());
        fs::create_directories(dir_.path() / "maps");
        document_ = dir_.path() / "maps" / "map.mxd";
        ASSERT_TRUE(window_->save_document_as(document_.wstring()));
        // The data moves beside the document; the stored paths lead nowhere.
        moved_ = dir_.path() / "maps" / "data";
        fs::rename(old_, moved_);
        // Opening the document again makes the layers resolve their stored paths after the move,
        // which is what leaves them broken. From here on the data exists below `moved_` alone;
        // `data_` and `old_` name folders that are gone.
        ASSERT_TRUE(window_->open_document(document_.wstring()));
    }

    // True when the map has as many layers as `layers`, none of them is broken and the map picture
    // is not of one colour. The pixel check is on the whole picture, so it does not show which
    // layer drew.
    bool every_layer_draws()
    {
        IMapPtr map = window_->focus_map();
        if (map->LayerCount() != static_cast<long>(layers.size()))
            return false;
        for (long i = 0; i < map->LayerCount(); ++i)
            if (framework::layer_is_broken(map->Layer(i).get()))
                return false;
        return drawn_pixels(map_picture()) > 0;
    }

    // Returns the first layer of that name in map order, or null. Callers pass the result straight
    // on, so the name must be one that is in the map.
    ILayerPtr layer_named(const std::wstring& name)
    {
        IMapPtr map = window_->focus_map();
        for (long i = 0; i < map->LayerCount(); ++i)
            if (map->Layer(i)->Name() == name)
                return map->Layer(i);
        return nullptr;
    }

    // `then` queues what the windows that the dialog opens are answered with.
    int run_dialog(const std::function<void(ui::window_probe&)>& step,
                   const std::function<void(ui::dialog_driver&)>& then = {})
    {
        // Everything is queued before DoModal, which does not return until the dialog closes.
        // `step` is queued first because the dialog is the first window to open; what `then`
        // queues answers the windows opened from within `step`. The lambdas run inside DoModal, so
        // they may capture the caller's locals by reference.
        ui::dialog_driver driver;
        driver.on_next_window(step);
        if (then)
            then(driver);
        dialog_of<CChangeDatasourcesDlg> dialog(nullptr, window_->document().get());
        const int result = dialog.DoModal();
        // Steps still queued after the dialog closed fail the test, so this also catches a chooser
        // or catalog window that was expected and never opened.
        EXPECT_EQ(driver.pending(), 0u) << "the dialog did not open";
        return result;
    }

    // OK after the files of one chosen source went away.
    void expect_apply_stops_at(const std::vector<std::string>& vanished, const std::wstring& failed,
                               const std::wstring& applied);

    // `old_` is where the document's stored paths lead, `moved_` is where the data lies after
    // SetUp, and `document_` is the saved map between them, in the parent folder of `moved_`.
    fs::path old_, moved_, document_;
};

TEST_F(ChangeDatasources, FixInvalidLinksFindsEveryMovedLayerAndTheSavedDocumentDraws)
{
    // Without this check the test could pass on layers that were never broken.
    ASSERT_FALSE(every_layer_draws());
    run_dialog([&](ui::window_probe& dialog) {
        const auto before = rows_of(dialog);
        for (const std::wstring& layer : layers) {
            const int row = row_index(before, layer);
            ASSERT_GE(row, 0) << "no row for " << QString::fromStdWString(layer).toStdString();
            EXPECT_EQ(before[row].valid, L"Invalid");
            EXPECT_EQ(before[row].now, L"");
        }
        // The "Valid" column: the validity picture and the whole word.
        auto* report = qobject_cast<QTreeWidget*>(dialog.control(ids::report));
        // The column has to be at least 28 pixels wider than its word: a word of 40 pixels needs a
        // section of 68 or more.
        const QFontMetrics metrics(report->font());
        for (int i = 0; i < report->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = report->topLevelItem(i);
            EXPECT_FALSE(item->icon(1).isNull()) << "row " << i << " has no validity picture";
            EXPECT_GE(report->header()->sectionSize(1), metrics.horizontalAdvance(item->text(1)) + 16 + 12)
                << item->text(1).toStdString() << " is cut";
        }
        dialog.save_png(screenshot_dir() / "change_datasources_broken.png");
        // Nothing is selected yet. Fixing all invalid links needs no selection, while changing a
        // source does.
        EXPECT_TRUE(dialog.state(ids::fix_invalid).enabled);
        EXPECT_FALSE(dialog.state(ids::change_source).enabled);
        dialog.press(ids::fix_invalid);
        const auto after = rows_of(dialog);
        for (const std::wstring& layer : layers) {
            const Row& row = after[row_index(after, layer)];
            // rfind with position 0 can match only at the start, so a result of 0 means that the
            // new source begins with the moved folder's path.
            EXPECT_EQ(row.now.rfind(moved_.wstring(), 0), 0u) << QString::fromStdWString(row.now).toStdString();
        }
        dialog.save_png(screenshot_dir() / "change_datasources.png");
        dialog.press(IDOK);
    });
    EXPECT_TRUE(every_layer_draws());
    // Saving and reopening drops the layers held in memory, so the last check reads the repaired
    // paths from the file.
    ASSERT_TRUE(window_->save_document());
    ASSERT_TRUE(window_->open_document(document_.wstring()));
    EXPECT_TRUE(every_layer_draws()) << "the saved document lost the repairs";
}

// A layer on a server geodatabase connection: the dialog names the
// connection by its file and shows nothing the connection holds, its
// password least of all, in any row or column.
TEST_F(ChangeDatasources, AServerConnectionIsNamedByItsFileAndItsPasswordNeverShows)
{
    // The inner scope closes the stream, so the whole connection file is on disk before the
    // workspace name is made from it.
    const fs::path connection = dir_.path() / "maps" / "gis.sde";
    {
        std::ofstream file(connection);
        file << "SERVER=db.example.org\nINSTANCE=sde:postgresql:db.example.org\nUSER=editor\n"
                "PASSWORD=s3cret-Pw0rd\nDATABASE=gis\nVERSION=sde.DEFAULT\n";
    }
    const IWorkspaceNamePtr server =
        gdb::new_workspace_name(gdb::new_sde_workspace_factory().get(), connection.wstring());
    const IDataLayerPtr roads{layer_named(L"roads")};
    ASSERT_TRUE(roads);
    // Only the layer's source name is replaced, by a feature class of the server workspace. The
    // layer is still called "roads", but the report lists it under the dataset name, which is why
    // the row is looked up as "gis.editor.hydrants".
    roads->put_DataSourceName(INamePtr(gdb::new_feature_class_name(server.get(), L"gis.editor.hydrants")));
    run_dialog([&](ui::window_probe& dialog) {
        auto* report = qobject_cast<QTreeWidget*>(dialog.control(ids::report));
        ASSERT_TRUE(report);
        std::vector<QString> cells;
        // The iterator visits child items too, unlike rows_of, and the loop takes every column, so
        // text in a place rows_of skips is checked as well.
        for (QTreeWidgetItemIterator it(report); *it; ++it)
            for (int column = 0; column < report->columnCount(); ++column)
                cells.push_back((*it)->text(column));
        // With no cells the loop below would check nothing and pass.
        ASSERT_FALSE(cells.empty());
        for (const QString& cell : cells)
            for (const char* secret : {"s3cret", "PASSWORD", "USER=", "db.example.org"})
                EXPECT_FALSE(cell.contains(QLatin1String(secret), Qt::CaseInsensitive)) << cell.toStdString();
        const auto rows = rows_of(dialog);
        const int row = row_index(rows, L"gis.editor.hydrants");
        ASSERT_GE(row, 0);
        EXPECT_EQ(rows[row].valid, L"Invalid");
        // The source is shown as the connection file's path, a slash and the dataset name.
        EXPECT_EQ(rows[row].current, connection.wstring() + L"/gis.editor.hydrants");
        dialog.save_png(screenshot_dir() / "change_datasources_server.png");
        dialog.press(IDCANCEL);
    });
}

// Selects the folder row above "roads", answers the folder question with the moved folder and
// expects the layer's new source there before OK. The source is written without the ".shp"
// extension.
TEST_F(ChangeDatasources, ANewFolderForAWorkspaceRepointsItsLayers)
{
    run_dialog(
        [&](ui::window_probe& dialog) {
            const auto rows = rows_of(dialog);
            const int folder_row = folder_row_of(rows, L"roads");
            ASSERT_GE(folder_row, 0);
            dialog.select(ids::report, {folder_row});
            EXPECT_TRUE(dialog.state(ids::change_source).enabled);
            EXPECT_FALSE(dialog.state(ids::fix_selected).enabled) << "a workspace row is no link of its own";
            dialog.press(ids::change_source);
            EXPECT_EQ(rows_of(dialog)[row_index(rows, L"roads")].now, (moved_ / "roads").wstring());
            dialog.press(IDOK);
        },
        [&](ui::dialog_driver& driver) { driver.answer_next_folder(moved_); });
    // The layers are counted after OK, when the choice has reached the map. The expected count is
    // 1: the geodatabase and GeoPackage layers, and the raster's, keep their old sources and stay
    // broken.
    IMapPtr map = window_->focus_map();
    int repaired = 0;
    for (long i = 0; i < map->LayerCount(); ++i)
        repaired += !framework::layer_is_broken(map->Layer(i).get());
    EXPECT_EQ(repaired, 1) << "only the shapefile lives in that folder";
}

// The data went to a folder the search does not reach; a point shapefile of
// the same name lies beside the document.
TEST_F(ChangeDatasources, ADatasetFoundByNameAloneIsOfferedNeverTakenAndAnotherKindOfShapesIsRefused)
{
    // With the folder renamed to "moved", the old folder name "data" no longer exists beside the
    // document, and the point shapefile made next is the one candidate left for "roads".
    fs::rename(moved_, dir_.path() / "maps" / "moved");
    const fs::path stranger = dir_.path() / "maps" / "roads.shp";
    make_point_shapefile(stranger);
    std::vector<std::vector<std::wstring>> offered;
    run_dialog(
        [&](ui::window_probe& dialog) {
            dialog.press(ids::fix_invalid);
            // The chooser has come and gone by now, since it opens while the button press is still
            // running. It was cancelled, so the row must have no new source.
            const auto rows = rows_of(dialog);
            EXPECT_EQ(rows[row_index(rows, L"roads")].now, L"") << "the layer was re-pointed to the stranger's data";
            dialog.press(IDOK);
        },
        [&](ui::dialog_driver& driver) {
            // The chooser's step first tries to accept the point dataset. The refusal must leave
            // the chooser open and name both kinds of shapes; only then does the step cancel,
            // which lets the button press in the outer dialog return.
            driver.on_next_window([&offered, &driver](ui::window_probe& chooser) {
                offered = candidate_rows(chooser);
                chooser.select(chooser_ids::candidates, {0});
                chooser.save_png(screenshot_dir() / "change_datasources_candidates.png");
                chooser.press(IDOK);
                EXPECT_TRUE(chooser.is_open()) << "points were taken for a line layer";
                const std::wstring refusal = driver.last_message();
                EXPECT_NE(refusal.find(L"points"), std::wstring::npos)
                    << QString::fromStdWString(refusal).toStdString();
                EXPECT_NE(refusal.find(L"lines"), std::wstring::npos) << QString::fromStdWString(refusal).toStdString();
                chooser.press(IDCANCEL);
            });
        });
    // The rows were copied while the chooser was open, so they can be checked after both windows
    // have closed.
    ASSERT_EQ(offered.size(), 1u) << "the chooser did not list the dataset of the same name";
    EXPECT_EQ(offered[0][0], (dir_.path() / "maps" / "roads").wstring());
    EXPECT_EQ(offered[0][1], L"points");
    EXPECT_EQ(offered[0][2], L"same name only");
    EXPECT_EQ(offered[0][3], L"lacks NAME") << "the layer names its features by NAME";
    EXPECT_TRUE(framework::layer_is_broken(layer_named(L"roads").get()));
}

// A copy of the same data lies beside the document as well: the user picks.
TEST_F(ChangeDatasources, TwoPlacesHoldingTheDatasetAreBothOfferedAndTheChosenOneIsTaken)
{
    // A shapefile is a set of files sharing one stem, so its parts are copied together. The copy
    // lies directly in "maps" and the first one in "maps/data", which makes one match by name only
    // and the other by folder and name.
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
        fs::copy_file(moved_ / (std::string("roads") + extension),
                      dir_.path() / "maps" / (std::string("roads") + extension));
    std::vector<std::vector<std::wstring>> offered;
    run_dialog(
        [&](ui::window_probe& dialog) {
            dialog.press(ids::fix_invalid);
            const auto rows = rows_of(dialog);
            EXPECT_EQ(rows[row_index(rows, L"roads")].now, (moved_ / "roads").wstring());
            dialog.press(IDOK);
        },
        [&](ui::dialog_driver& driver) {
            driver.on_next_window([&](ui::window_probe& chooser) {
                offered = candidate_rows(chooser);
                // The row is found by its path and not by its position, so the choice stays right
                // if the order of candidates changes.
                for (std::size_t i = 0; i < offered.size(); ++i)
                    if (offered[i][0] == (moved_ / "roads").wstring())
                        chooser.select(chooser_ids::candidates, {static_cast<int>(i)});
                chooser.press(IDOK);
            });
        });
    ASSERT_EQ(offered.size(), 2u);
    // The chosen dataset is expected second in the list, so taking the first row by default would
    // not satisfy this test.
    EXPECT_EQ(offered[0][2], L"same name only");
    EXPECT_EQ(offered[1][2], L"same folder and name");
    EXPECT_TRUE(every_layer_draws());
}

// A new folder for the shapefiles' folder row that cannot serve (a pipe in
// place of the shapefile, points for a line layer): refused with its reason,
// and the layer keeps its source.
// The layers of a feature dataset follow it to the feature dataset chosen in
// the catalog; the geodatabase's other layers keep their sources.
TEST_F(ChangeDatasources, AFeatureDatasetRowTakesTheChosenFeatureDatasetForItsLayers)
{
    // Set inside the catalog's step, so that a catalog window that never opened is reported by
    // name after the dialog has closed.
    bool catalog_opened = false;
    run_dialog(
        [&](ui::window_probe& dialog) {
            const auto rows = rows_of(dialog);
            const int row = row_index(rows, L"utilities");
            ASSERT_GE(row, 0) << "no row for the feature dataset";
            dialog.select(ids::report, {row});
            EXPECT_TRUE(dialog.state(ids::change_source).enabled);
            dialog.press(ids::change_source);
            const auto after = rows_of(dialog);
            EXPECT_EQ(after[row_index(after, L"pipes")].now.rfind((moved_ / "city.gdb").wstring(), 0), 0u)
                << QString::fromStdWString(after[row_index(after, L"pipes")].now).toStdString();
            // "parcels" lies in the same geodatabase but outside the feature dataset, so its row
            // must stay without a new source.
            EXPECT_EQ(after[row_index(after, L"parcels")].now, L"");
            dialog.save_png(screenshot_dir() / "change_datasources_feature_dataset.png");
            dialog.press(IDOK);
        },
        [&](ui::dialog_driver& driver) {
            driver.on_next_window([&](ui::window_probe& catalog) {
                catalog_opened = true;
                EXPECT_EQ(catalog.caption(), L"Change datasource");
                // The location typed is the geodatabase and not the feature dataset, which then
                // has to be picked from the listed contents.
                catalog.type(catalog::gx_dialog_window::location_id, (moved_ / "city.gdb").wstring());
                // The listing may end on its worker after the window's short wait.
                auto items = catalog.state(catalog::gx_dialog_window::contents_id).items;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
                // The items are a copy, so each round runs events to let the listing arrive and
                // then reads them again. The two minutes bound the wait; after that the check
                // below fails with its message.
                while (std::find(items.begin(), items.end(), L"utilities") == items.end() &&
                       std::chrono::steady_clock::now() < deadline) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    items = catalog.state(catalog::gx_dialog_window::contents_id).items;
                }
                const auto found = std::find(items.begin(), items.end(), L"utilities");
                ASSERT_NE(found, items.end()) << "the catalog does not show the feature dataset";
                // The distance from the first item is the row number: a match at the third item
                // selects row 2.
                catalog.select(catalog::gx_dialog_window::contents_id, {static_cast<int>(found - items.begin())});
                catalog.save_png(screenshot_dir() / "change_datasources_feature_dataset_catalog.png");
                catalog.press(IDOK);
            });
        });
    EXPECT_TRUE(catalog_opened) << "the catalog never opened";
    EXPECT_FALSE(framework::layer_is_broken(layer_named(L"pipes").get()));
    EXPECT_TRUE(framework::layer_is_broken(layer_named(L"parcels").get()));
}

// Runs the dialog once for each unusable folder and checks the message and the row. Both folders
// hold something called "roads.shp", so the refusal has to come from looking at what it is and not
// from a missing name.
TEST_F(ChangeDatasources, AFolderThatCannotServeIsRefusedWithItsReason)
{
    const fs::path points = dir_.path() / "points";
    fs::create_directories(points);
    make_point_shapefile(points / "roads.shp");
    const fs::path with_fifo = dir_.path() / "with_fifo";
    fs::create_directories(with_fifo);
    const fs::path fifo = with_fifo / "roads.shp";
    // Opening a pipe for reading blocks until something writes to it. Nothing writes here, so code
    // that opened it without first checking the file type could hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path folder;
        std::vector<std::wstring> said;
    };
    const std::vector<Case> cases{
        {with_fifo, {L"not a regular file", L"roads.shp"}},
        {points, {L"\"roads\"", L"points", L"lines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        // The expected value is an empty string, so the start value "?" makes sure that the step
        // really ran and read the row.
        std::wstring now = L"?";
        std::wstring message;
        // The step needs the driver to read the message, but the driver is local to run_dialog.
        // The second lambda runs before the dialog opens and stores its address; the pointer is
        // valid only until run_dialog returns.
        ui::dialog_driver* seen = nullptr;
        run_dialog(
            [&](ui::window_probe& dialog) {
                const auto rows = rows_of(dialog);
                dialog.select(ids::report, {folder_row_of(rows, L"roads")});
                dialog.press(ids::change_source);
                now = rows_of(dialog)[row_index(rows, L"roads")].now;
                message = seen->last_message();
                dialog.press(IDCANCEL);
            },
            [&](ui::dialog_driver& driver) {
                seen = &driver;
                driver.answer_next_folder(c.folder);
            });
        // Each fragment is searched for on its own, so the wording around the fragments may change
        // without breaking the test.
        for (const std::wstring& part : c.said)
            EXPECT_NE(message.find(part), std::wstring::npos) << QString::fromStdWString(message).toStdString();
        EXPECT_EQ(message.find(L"Unknown error"), std::wstring::npos);
        EXPECT_EQ(now, L"");
    }
}

// What the table of contents shows of the focus map, read without an event turn.
std::vector<QString> contents_texts(QWidget& window)
{
    // A window without a contents tree gives an empty list, so callers that look for the absence
    // of a mark must first check that there are texts.
    std::vector<QString> texts;
    if (auto* tree = window.findChild<framework::ContentsTree*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts.push_back((*it)->text(0));
    return texts;
}

// A broken layer is recognised by the "!" that ends its text. An empty list gives false.
bool any_marked_broken(const std::vector<QString>& texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](const QString& text) { return text.endsWith(QStringLiteral("!")); });
}

TEST_F(ChangeDatasources, OkTakesTheRedMarkOffTheRepairedLayersAtOnce)
{
    // Events may run here, before the dialog, so that the marks are there to be removed. After the
    // dialog the texts are read with no settle, so a tree that refreshed only on a later event
    // would fail.
    window_->settle();
    ASSERT_TRUE(any_marked_broken(contents_texts(*window_)));
    run_dialog([](ui::window_probe& dialog) {
        dialog.press(ids::fix_invalid);
        dialog.press(IDOK);
    });
    const auto texts = contents_texts(*window_);
    ASSERT_FALSE(texts.empty());
    EXPECT_FALSE(any_marked_broken(texts)) << texts.front().toStdString();
}

// A source that goes away between the choice and OK: the apply stops at
// its record and names it, the dialog stays open, and what was applied
// before it stays applied and makes the document changed.
void ChangeDatasources::expect_apply_stops_at(const std::vector<std::string>& vanished, const std::wstring& failed,
                                              const std::wstring& applied)
{
    // The document is marked clean first, so that being dirty at the end can only come from this
    // run of the dialog.
    IDocumentDirty2Ptr(window_->document())->SetClean();
    // The driver is kept here instead of going through run_dialog, because its messages are read
    // after the dialog has closed.
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& dialog) {
        // The files are removed between the two presses: the search must still find them to choose
        // a source, and OK must then find them gone. fs::remove returns false for a file that does
        // not exist, so the list may name parts the shapefile lacks.
        dialog.press(ids::fix_invalid);
        for (const std::string& file : vanished)
            fs::remove(moved_ / file);
        dialog.press(IDOK);
        EXPECT_TRUE(dialog.is_open());
        // The failed apply leaves the dialog open, so Cancel is needed for DoModal to return. It
        // does not take back what was applied before the failure.
        dialog.press(IDCANCEL);
    });
    dialog_of<CChangeDatasourcesDlg> dialog(nullptr, window_->document().get());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(driver.pending(), 0u) << "the dialog did not open";
    const std::vector<std::wstring> messages = driver.messages();
    // Exactly one message is expected, so the apply must not go on to report further records. Its
    // start names the failed layer; the reason after the colon is left open.
    ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
    EXPECT_EQ(messages[0].rfind(L"The data source of \"" + failed + L"\" could not be changed: ", 0), 0u)
        << testing::PrintToString(messages);
    EXPECT_TRUE(framework::layer_is_broken(layer_named(failed).get()));
    EXPECT_FALSE(framework::layer_is_broken(layer_named(applied).get())) << "applied before the failure";
    EXPECT_TRUE(IDocumentDirty2Ptr(window_->document())->IsDirty());
}

TEST_F(ChangeDatasources, ARasterGoneBeforeOkStopsTheApplyAtItsRecord)
{
    // The raster below the shapefile, so that its record comes after one that applies.
    window_->focus_map()->MoveLayer(layer_named(L"dem.tif").get(), static_cast<long>(layers.size()) - 1);
    // The raster was moved to position 5 - 1 = 4, the last of 0 to 4, so the record of "roads" is
    // applied before the one that fails.
    expect_apply_stops_at({"dem.tif"}, L"dem.tif", L"roads");
}

TEST_F(ChangeDatasources, AShapefileGoneBeforeOkStopsTheApplyAtItsRecord)
{
    // Here the layers keep their order. The raster must be repaired although "roads" fails, so its
    // record has to come before the shapefile's.
    expect_apply_stops_at({"roads.shp", "roads.shx", "roads.dbf", "roads.prj", "roads.cpg"}, L"roads", L"dem.tif");
}

// The search fills in new sources in the dialog, but they reach the layers only through OK, so
// after Cancel the map must be as broken as before.
TEST_F(ChangeDatasources, CancelChangesNothing)
{
    const int result = run_dialog([](ui::window_probe& dialog) {
        dialog.press(ids::fix_invalid);
        dialog.press(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(every_layer_draws());
}

TEST_F(ChangeDatasources, TheCommandOpensTheDialogFromTheMenu)
{
    QAction* command = nullptr;
    // The action is looked up by its object name, which does not depend on the menu text. If
    // several actions shared the name, the last one would be taken.
    for (QAction* action : window_->findChildren<QAction*>())
        if (action->objectName() == QStringLiteral("ChangeDatasources"))
            command = action;
    ASSERT_TRUE(command) << "Change Datasources is not in the menus";
    ui::dialog_driver driver;
    bool opened = false;
    // The answer is queued before trigger(), which returns only after the modal dialog has closed;
    // `opened` is therefore settled when it is checked.
    driver.on_next_window([&opened](ui::window_probe& dialog) {
        opened = dialog.caption() == L"Change datasources";
        dialog.press(IDCANCEL);
    });
    command->trigger();
    EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace velkor::test
