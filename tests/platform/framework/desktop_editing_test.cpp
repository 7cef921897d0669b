/*
 * Drives a hidden main window through edit sessions on a shapefile, a geodatabase class and a
 * GeoPackage, then checks what the layers, the files on disk and the user's dialogs show. The
 * fixture makes fresh data and a window for each test and drops unsaved edits at the end. Tests
 * start a session, edit through canvas, actions or rows, push scripted answers, and then call
 * stop_editing, whose result tells whether the session ended. Shapefile results are read twice:
 * through the layer's table, which sees the session, and through a separate GDAL dataset, which
 * sees the files. The last test places extension commands and a tool on a tool bar.
 */
#include "platform/framework/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/editor.h"
#include "platform/framework/map_canvas.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/ipoint.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/platform/framework/desktop_window_fixture.h"
#include "tests/support/rename_shim.h"
#include "tests/support/temp_dir.h"

namespace framework::test {
namespace {

namespace fs = std::filesystem;

// Button results as the Windows message boxes number them; scripts push these as the user's
// answers.
constexpr int id_ok = 1;
constexpr int id_yes = 6;
constexpr int id_no = 7;

// Owns the application, the data folder and the window for one test. Members are destroyed in
// reverse order of declaration, so dir_ stands before window_ to outlive it.
class DesktopEditingTest : public ::testing::Test {
protected:
    // The order matters: Qt needs its application object before the first widget, and the data
    // must exist before add_data opens it.
    void SetUp() override
    {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        data_ = make_desktop_data(dir_.path());
        ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        options.load_extensions = false;
        window_ = std::make_unique<MainWindow>(options);
        // Qt treats the window as shown, so it lays out and takes events, but nothing appears on
        // the screen.
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        window_->resize(900, 600);
        window_->show();
        // Replaces the file dialog, which would wait for a user; an empty list stands for nothing
        // chosen.
        window_->choose_files = [](const QString&, bool, const QString&) { return std::vector<std::wstring>(); };
        ASSERT_TRUE(window_->add_data({com::path_text(data_.parcels), com::path_text(data_.wells)}).empty());
        // The wells are at position 0 although the parcels are passed first, so the indexes do not
        // follow the order of the paths.
        wells_ = IFeatureLayerPtr(window_->focus_map()->Layer(0));
        parcels_ = IFeatureLayerPtr(window_->focus_map()->Layer(1));
        window_->settle();
    }
    // Ends whatever a test left open, including a test that stopped early at a failed ASSERT, so
    // that close() has no unsaved work to ask about.
    void TearDown() override
    {
        {
            // Closing has nothing to ask: edits are dropped, the document counts as saved.
            if (window_->editor().EditState() == esriStateEditing)
                window_->editor().StopEditing(false);
            // Dropping the edits does not cover the document, which gained layers in SetUp; it is
            // marked clean separately.
            IDocumentDirty2Ptr(window_->document())->SetClean();
            ui::scripted_answers script;
            window_->close();
        }
        // The window goes before the application, because widgets must not outlive the
        // QApplication.
        window_.reset();
        application_.reset();
    }

    // Reads the row with id 1 through the layer's class, so during a session it gives the edited
    // position and after a discard the stored one.
    double first_well_x()
    {
        IFeaturePtr well{ITablePtr(wells_->FeatureClass())->GetRow(1)};
        return IPointPtr(well->Shape())->X();
    }

    // The null filter counts the whole class, including the effect of unsaved deletes.
    long well_count() { return ITablePtr(wells_->FeatureClass())->RowCount(nullptr); }

    // Points are in canvas pixels. Press and release go straight to the canvas with no move event
    // between them, so a tool must take the whole distance from those two.
    void drag_map(QPoint from, QPoint to)
    {
        MapCanvas* canvas = window_->canvas();
        QMouseEvent down(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &down);
        // The last but one button argument names the button that changed; the one after it is the
        // state afterwards, which is NoButton once the left button is up.
        QMouseEvent up(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(canvas, &up);
        window_->settle();
    }

    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static and not locals of SetUp.
    static inline char name_[] = "test_platform_framework";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
    velkor::test::TempDir dir_;
    DesktopData data_;
    std::unique_ptr<MainWindow> window_;
    IFeatureLayerPtr wells_;
    IFeatureLayerPtr parcels_;
};

// The row of the table with that VALUE (ids change as the shapefile's
// deleted records are packed).
IRowPtr row_of_value(ITable* table, int value)
{
    const long field = table->FindField(L"VALUE");
    // False asks for a cursor that does not recycle its row object, so the row handed back stays
    // valid after the cursor is gone.
    ICursorPtr cursor = table->Search(nullptr, false);
    while (IRowPtr row = cursor->NextRow())
        if (row->Value(field).lVal() == value)
            return row;
    // Null when no row has the value; callers that cannot be sure of the row check for it.
    return nullptr;
}

// Which layers the table of contents marks as being edited.
std::vector<std::wstring> marked_as_edited(QTreeWidget& contents)
{
    // An item counts only with both the tool tip and an icon, so losing either mark fails the
    // tests. Names come in tree order.
    std::vector<std::wstring> marked;
    for (QTreeWidgetItemIterator it(&contents); *it; ++it)
        if ((*it)->toolTip(0) == QStringLiteral("Being edited") && !(*it)->icon(0).isNull())
            marked.push_back((*it)->text(0).toStdWString());
    return marked;
}

// The bytes of every file of the parcels shapefile, by file name.
std::map<std::string, std::string> shapefile_bytes(const fs::path& shp)
{
    // Names are the keys, so comparing two of these maps also notices a part that was added or
    // removed. stem() strips just the last extension: parcels.dbf is taken, while parcels.shp.tmp
    // would not be, which is why leftovers are looked for separately.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(shp.parent_path()))
        if (entry.path().stem() == shp.stem()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

// What another program reading the shapefile sees: its rows, VALUE -> ZONE
// and the x of the first vertex.
struct StoredParcels {
    // Counts rows by themselves, since zones is keyed by VALUE and would merge rows with equal
    // values.
    long rows = 0;
    std::map<int, std::string> zones;
    // Taken from the parcel with VALUE 99 alone, the one the tests move; 0 if there is no such
    // parcel.
    double first_x = 0;
};

// Opens a dataset of its own on each call and closes it on return, so it reports what is on disk
// at that moment and not what the layer's session holds. A file that does not open gives zero
// rows.
StoredParcels read_with_gdal(const fs::path& shp)
{
    std::unique_ptr<GDALDataset> file(
        static_cast<GDALDataset*>(GDALOpenEx(shp.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    StoredParcels stored;
    if (!file)
        return stored;
    OGRLayer* layer = file->GetLayer(0);
    stored.rows = static_cast<long>(layer->GetFeatureCount());
    for (auto& feature : *layer) {
        stored.zones[feature->GetFieldAsInteger("VALUE")] = feature->GetFieldAsString("ZONE");
        if (feature->GetFieldAsInteger("VALUE") == 99)
            stored.first_x = feature->GetGeometryRef()->toPolygon()->getExteriorRing()->getX(0);
    }
    return stored;
}

// A session on a shapefile keeps its edits (deletes, moves, attribute
// changes and inserts through the rows of the session) away from the files
// until they are saved: meanwhile another reader sees the old data, and
// discarding leaves every file as it was, byte for byte.
TEST_F(DesktopEditingTest, ShapefileEditsReachTheFilesOnlyWhenSaved)
{
    // The reference for both rounds: the bytes before any session was started.
    const auto before = shapefile_bytes(data_.parcels);
    ITablePtr table{parcels_->FeatureClass()};
    // The round that discards comes first, since it must leave the 100 rows untouched for the
    // saving round to start from the same data and expect the same counts.
    for (const int answer : {id_no, id_yes}) {
        ASSERT_TRUE(window_->start_editing(ILayerPtr(parcels_)));
        EXPECT_EQ(window_->editor().EditState(), esriStateEditing);
        EXPECT_EQ(marked_as_edited(*window_->contents()), std::vector<std::wstring>{L"parcels"});
        if (answer == id_no)
            window_->save_picture(
                QString::fromStdString((screenshot_folder() / "velkormap_shapefile_being_edited.png").string()));
        // The parcels of the lowest row: VALUE 0, 1 and 2.
        window_->canvas()->navigation()->select_by_map_rectangle({1, 1, 29, 9}, esriSelectionResultNew);
        // The rectangle covers x 1 to 29 and y 1 to 9. It crosses three 10 m columns and stays 1 m
        // short of the neighbours at x 30 and y 10, hence exactly three.
        ASSERT_EQ(IFeatureSelectionPtr(parcels_)->SelectionSet()->Count(), 3);
        // The selection is in a single layer here, so no answer is scripted for the delete.
        window_->action(ids::delete_selected)->trigger();
        // The top right parcel (VALUE 99) moved, another one's ZONE changed,
        // one row added.
        window_->canvas()->navigation()->select_by_map_rectangle({91, 91, 99, 99}, esriSelectionResultNew);
        // From 91 to 99 both ways lies inside the one parcel that spans 90 to 100.
        ASSERT_EQ(IFeatureSelectionPtr(parcels_)->SelectionSet()->Count(), 1);
        // Moves by 5 map units in x and returns the number of features moved. The parcel's first
        // vertex goes from x 90 to 95, which is checked after the save.
        EXPECT_EQ(window_->editor().move_selected(window_->focus_map(), 5, 0), 1);
        // Row changes made directly are bracketed as one named operation; the delete command and
        // move_selected above are called without one.
        window_->editor().StartOperation();
        IRowPtr row = row_of_value(table.get(), 50);
        const long zone = table->FindField(L"ZONE");
        const long value = table->FindField(L"VALUE");
        ASSERT_TRUE(row);
        row->put_Value(zone, VARIANT(std::wstring(L"Z")));
        // put_Value changes the row object; Store hands the change to the table.
        row->Store();
        IRowPtr added = table->CreateRow();
        // 1000 lies outside the 0 to 99 of the test data, so the new row can be told apart in the
        // saved file.
        added->put_Value(value, VARIANT(1000));
        added->put_Value(zone, VARIANT(std::wstring(L"N")));
        added->Store();
        window_->editor().StopOperation(L"Edit");
        EXPECT_TRUE(window_->editor().HasEdits());
        // 100 rows, less the 3 deleted, plus the 1 added.
        EXPECT_EQ(table->RowCount(nullptr), 98);

        // Read while the session is open: the file still has the 100 rows, the old ZONE and the
        // unmoved parcel at x 90.
        const StoredParcels during = read_with_gdal(data_.parcels);
        EXPECT_EQ(during.rows, 100);
        EXPECT_EQ(during.zones.at(50), "C");
        EXPECT_DOUBLE_EQ(during.first_x, 90);
        // Stricter than the values above: not even a header or an index of the shapefile may have
        // been touched.
        EXPECT_EQ(shapefile_bytes(data_.parcels), before);

        ui::scripted_answers script;
        // Pushed before stop_editing, which asks whether to save and takes this answer.
        script.push(answer);
        ASSERT_TRUE(window_->stop_editing());
        EXPECT_EQ(window_->editor().EditState(), esriStateNotEditing);
        EXPECT_TRUE(marked_as_edited(*window_->contents()).empty());
        const StoredParcels after = read_with_gdal(data_.parcels);
        if (answer == id_no) {
            EXPECT_EQ(shapefile_bytes(data_.parcels), before);
            // The layer's own view must fall back too: the 98 rows of the session are 100 again.
            EXPECT_EQ(table->RowCount(nullptr), 100);
            continue;
        }
        EXPECT_EQ(after.rows, 98);
        // A sum of zero means that none of the three deleted values is left.
        EXPECT_EQ(after.zones.count(0) + after.zones.count(1) + after.zones.count(2), 0u);
        EXPECT_EQ(after.zones.at(50), "Z");
        EXPECT_EQ(after.zones.at(1000), "N");
        EXPECT_DOUBLE_EQ(after.first_x, 95);
        // The layer reads the saved files.
        EXPECT_EQ(table->RowCount(nullptr), 98);
        // The row is looked up again by VALUE, because saving packs the deleted records and ids
        // from the session may no longer fit.
        EXPECT_EQ(row_of_value(table.get(), 50)->Value(table->FindField(L"ZONE")).bstrVal(), L"Z");
    }
    // No file of the session is left beside the shapefile.
    for (const auto& entry : fs::directory_iterator(data_.parcels.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// When another program changed the shapefile during the session, saving
// refuses and overwrites nothing; the session and its edits stay, and
// discarding them then leaves the other program's change.
TEST_F(DesktopEditingTest, ASaveOverAShapefileChangedMeanwhileIsRefused)
{
    ITablePtr table{parcels_->FeatureClass()};
    ASSERT_TRUE(window_->start_editing(ILayerPtr(parcels_)));
    window_->editor().StartOperation();
    // Shapefile ids start at 0, unlike the wells, whose first row is 1.
    table->GetRow(0)->Delete();
    window_->editor().StopOperation(L"Delete");
    {
        // The inner scope closes this dataset before the bytes are read below, so that the other
        // program's change is completely on disk.
        std::unique_ptr<GDALDataset> other(static_cast<GDALDataset*>(
            GDALOpenEx(data_.parcels.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
        ASSERT_TRUE(other);
        ASSERT_EQ(other->GetLayer(0)->DeleteFeature(5), OGRERR_NONE);
    }
    // Taken after the foreign change: this, and not the original state, is what must survive the
    // refused save.
    const auto changed = shapefile_bytes(data_.parcels);
    {
        ui::scripted_answers script;
        // Two dialogs are expected: Yes to saving the edits, then OK to the message that refuses
        // it. That message is therefore shown()[1].
        script.push(id_yes);
        script.push(id_ok);
        // False means the session did not end, so whoever asked for the stop must not go on as if
        // it had.
        EXPECT_FALSE(window_->stop_editing());
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_NE(script.shown()[1].text.find(L"changed by another program"), std::wstring::npos);
    }
    EXPECT_EQ(window_->editor().EditState(), esriStateEditing);
    EXPECT_TRUE(window_->editor().HasEdits());
    EXPECT_EQ(shapefile_bytes(data_.parcels), changed);
    ui::scripted_answers script;
    // The second attempt discards. The files must stay as the other program left them and not
    // return to the state at the start of the session.
    script.push(id_no);
    EXPECT_TRUE(window_->stop_editing());
    EXPECT_EQ(shapefile_bytes(data_.parcels), changed);
    // 100 less the record the other program deleted; the session's own delete never reached the
    // file.
    EXPECT_EQ(read_with_gdal(data_.parcels).rows, 99);
}

// A save that fails after its checks keeps the session and says why: a
// file that cannot be replaced half way (every file is put back), or a
// folder that does not open again (the files hold the edits, the layer
// keeps reading them). Once the cause is gone, Stop Editing saves.
TEST_F(DesktopEditingTest, ASaveThatFailsAfterItsChecksKeepsTheSession)
{
    // One way for the save to fail. files_saved tells whether the files already hold the edits
    // after the failure, and it also selects which fault is set up below.
    struct Case {
        const char* fault;
        const wchar_t* told;
        bool files_saved;
    };
    const Case cases[] = {
        {"a file cannot be replaced", L"Every file was put back as it was before the save", false},
        {"the folder does not open again", L"could not be opened again", true},
    };
    ITablePtr table{parcels_->FeatureClass()};
    // The rows stored at the start of a round: 100, then 99 after the first round's retry has
    // saved.
    long rows = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(window_->start_editing(ILayerPtr(parcels_)));
        // Taken anew in each round, since the previous round ended with a real save.
        const auto before = shapefile_bytes(data_.parcels);
        window_->editor().StartOperation();
        // Picks a parcel that still exists: VALUE 0 while rows is 100, VALUE 1 once it is 99.
        row_of_value(table.get(), static_cast<int>(100 - rows))->Delete();
        window_->editor().StopOperation(L"Delete");
        {
            // The files are replaced in the order of their names: .shx last,
            // refused as a file held by another machine is.
            GDALDriver* driver = nullptr;
            if (!c.files_saved) {
                // By the time .shx is refused, parts that sort before it, such as .dbf and .shp,
                // have been replaced, so this exercises putting them back.
                velkor::test::RenameShim::fail_renames_onto(data_.parcels.parent_path() / "parcels.shx", EPERM);
            } else {
                // Without its driver GDAL cannot open the shapefile folder, although the files can
                // still be replaced. Deregistering does not destroy the driver, so the pointer is
                // kept to register it again.
                driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
                GetGDALDriverManager()->DeregisterDriver(driver);
            }
            ui::scripted_answers script;
            script.push(id_yes);
            script.push(id_ok);
            EXPECT_FALSE(window_->stop_editing());
            // Both faults are lifted before the first ASSERT, which would leave the function at
            // once and carry them into later tests.
            velkor::test::RenameShim::reset();
            if (driver)
                GetGDALDriverManager()->RegisterDriver(driver);
            ASSERT_EQ(script.shown().size(), 2u);
            EXPECT_NE(script.shown()[1].text.find(c.told), std::wstring::npos)
                << QString::fromStdWString(script.shown()[1].text).toStdString();
        }
        EXPECT_EQ(window_->editor().EditState(), esriStateEditing);
        if (!c.files_saved) {
            // Holds for the rename fault alone; in the other case the new files are already in
            // place.
            EXPECT_EQ(shapefile_bytes(data_.parcels), before);
        }
        for (const auto& entry : fs::directory_iterator(data_.parcels.parent_path()))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        // In the first round the file still has 100 rows. In the second, which starts at 99, it
        // already has 98.
        EXPECT_EQ(read_with_gdal(data_.parcels).rows, c.files_saved ? rows - 1 : rows);
        // The layer shows the delete in both cases, whether from the kept session or from the
        // saved files.
        EXPECT_EQ(table->RowCount(nullptr), rows - 1);
        ui::scripted_answers script;
        // One answer is enough now: with the cause gone, the save goes through without a second
        // message.
        script.push(id_yes);
        EXPECT_TRUE(window_->stop_editing());
        --rows;
        EXPECT_EQ(read_with_gdal(data_.parcels).rows, rows);
        EXPECT_EQ(table->RowCount(nullptr), rows);
    }
}

// Drags the selected well with the move tool and ends the session twice, first discarding and then
// saving. The first round must restore the position, because the second measures its move from the
// same x.
TEST_F(DesktopEditingTest, MovedFeaturesAreKeptOnlyWhenTheEditsAreSaved)
{
    const double x = first_well_x();
    for (const int answer : {id_no, id_yes}) {
        ASSERT_TRUE(window_->start_editing(ILayerPtr(wells_)));
        EXPECT_EQ(window_->editor().EditState(), esriStateEditing);
        EXPECT_EQ(window_->editor().CurrentLayer(), wells_);
        window_->canvas()->navigation()->select_by_map_rectangle({0, 0, 10, 10}, esriSelectionResultNew);
        ASSERT_EQ(IFeatureSelectionPtr(wells_)->SelectionSet()->Count(), 1);
        // Makes the canvas's drag move the selection; drag_map itself knows nothing of the tool.
        window_->action(ids::move_features)->trigger();
        // Kept from before the drag, so that pixels and map units are converted with the view the
        // drag was made in.
        const carto::ViewTransform view = window_->canvas()->navigation()->view();
        // Both ends truncate the same device x, so the drag is exactly 20 pixels wide whatever the
        // fraction was.
        drag_map(QPoint(int(view.device_x(5)), int(view.device_y(5))),
                 QPoint(int(view.device_x(5)) + 20, int(view.device_y(5))));
        EXPECT_TRUE(window_->editor().HasEdits());
        // resolution() is map units per pixel: at 0.5, for example, 20 pixels would move the well
        // 10 units. The new position shows before anything is saved.
        EXPECT_NEAR(first_well_x(), x + 20 * view.resolution(), 1e-3);
        ui::scripted_answers script;
        script.push(answer);
        EXPECT_TRUE(window_->stop_editing());
        // Exactly one dialog: the question, with no error message after it.
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, L"Do you want to save your edits?");
        EXPECT_EQ(window_->editor().EditState(), esriStateNotEditing);
        if (answer == id_no)
            EXPECT_NEAR(first_well_x(), x, 1e-9);
        else
            EXPECT_NEAR(first_well_x(), x + 20 * view.resolution(), 1e-3);
    }
}

// Deletes three wells, answers the save question first with cancel and then with Yes, and checks
// that the cancelled stop neither ends the session nor loses its edits.
TEST_F(DesktopEditingTest, DeletedFeaturesGoWhenSavedAndCancelKeepsTheSession)
{
    const long before = well_count();
    ASSERT_TRUE(window_->start_editing(ILayerPtr(wells_)));
    window_->canvas()->navigation()->select_by_map_rectangle({0, 0, 30, 30}, esriSelectionResultNew);
    ASSERT_EQ(IFeatureSelectionPtr(wells_)->SelectionSet()->Count(), 3);
    // Counting after the spatial search of the selection counts every row.
    EXPECT_EQ(well_count(), before);
    window_->action(ids::delete_selected)->trigger();
    EXPECT_EQ(well_count(), before - 3);
    // Deleted features must also leave the selection, or it would refer to rows that are gone.
    EXPECT_EQ(IFeatureSelectionPtr(wells_)->SelectionSet()->Count(), 0);
    {
        // The scope ends this script before the next one is made.
        ui::scripted_answers script;
        // Neither Yes nor No: stop_editing returns false and the session goes on.
        script.push(2);
        EXPECT_FALSE(window_->stop_editing());
        EXPECT_EQ(window_->editor().EditState(), esriStateEditing);
    }
    ui::scripted_answers script;
    script.push(id_yes);
    EXPECT_TRUE(window_->stop_editing());
    // The same count as during the session: saving kept the delete, and the cancel before it undid
    // nothing.
    EXPECT_EQ(well_count(), before - 3);
}

// Deleting the selection of more than one layer of the edited workspace
// first says how many features of which layers will go; No deletes nothing.
// Layers of other workspaces keep their selection and are not named.
TEST_F(DesktopEditingTest, DeletingTheSelectionOfSeveralLayersAsksFirst)
{
    // Roads and lots lie in one GeoPackage and so share a workspace; the wells and parcels from
    // SetUp belong to others.
    ASSERT_TRUE(window_->add_data({com::path_text(data_.roads), com::path_text(data_.lots)}).empty());
    const auto layer_named = [this](const std::wstring& name) {
        for (long i = 0; i < window_->focus_map()->LayerCount(); ++i)
            if (ILayerPtr layer = window_->focus_map()->Layer(i); layer->Name() == name)
                return IFeatureLayerPtr(layer);
        // An empty pointer when no layer has the name; the ASSERT below stops the test in that
        // case.
        return IFeatureLayerPtr();
    };
    const IFeatureLayerPtr roads = layer_named(L"roads");
    const IFeatureLayerPtr lots = layer_named(L"lots");
    ASSERT_TRUE(roads && lots);
    const auto rows = [](const IFeatureLayerPtr& layer) { return ITablePtr(layer->FeatureClass())->RowCount(nullptr); };
    const long wells_before = well_count();
    // Started on the roads alone, yet the lots are deleted as well: the session covers the
    // workspace, not just the layer it was started on.
    ASSERT_TRUE(window_->start_editing(ILayerPtr(roads)));
    for (const int answer : {id_no, id_yes}) {
        SCOPED_TRACE(answer);
        window_->canvas()->navigation()->select_by_map_rectangle({0, 0, 50, 50}, esriSelectionResultNew);
        ASSERT_EQ(IFeatureSelectionPtr(roads)->SelectionSet()->Count(), 2);
        // Lots are counted as features: three, although they have six parts between them.
        ASSERT_EQ(IFeatureSelectionPtr(lots)->SelectionSet()->Count(), 3);
        ui::scripted_answers script;
        script.push(answer);
        window_->action(ids::delete_selected)->trigger();
        ASSERT_EQ(script.shown().size(), 1u) << "deleted without a word";
        const std::wstring question = script.shown()[0].text;
        // rfind with position 0 matches only at the start of the text, so this checks the opening
        // line. 5 is 2 roads plus 3 lots.
        EXPECT_EQ(question.rfind(L"Delete 5 selected features of 2 layers?\n\n", 0), 0u) << com::utf8_from_wide(question);
        for (const wchar_t* line : {L"\nroads: 2", L"\nlots: 3"})
            EXPECT_NE(question.find(line), std::wstring::npos) << com::utf8_from_wide(question);
        // After No both layers keep their rows, which lets the second round select the same
        // features again. The deletes of that round are never saved; TearDown drops them.
        EXPECT_EQ(rows(roads), answer == id_no ? 2 : 0);
        EXPECT_EQ(rows(lots), answer == id_no ? 3 : 0);
        // The wells are outside the edited workspace, so neither answer may touch them.
        EXPECT_EQ(well_count(), wells_before);
    }
}

// A command and a tool an extension would register, made here directly.
class RecordingCommand : public com::Object<ICommand, ITool> {
public:
    explicit RecordingCommand(bool is_tool, std::wstring name) : is_tool_(is_tool), name_(std::move(name)) {}
    // The parameter hides the member of the same name, hence this->. The pointer is kept for the
    // test to see what the command was given.
    void OnCreate(IUnknown* hook) override { this->hook = hook; }
    bool Enabled() override
    {
        // Checked before enabled, so the failure wins whatever enabled says.
        if (fail_enabled)
            _com_issue_errorex(E_FAIL, L"broken");
        return enabled;
    }
    bool Checked() override { return false; }
    std::wstring Name() override { return name_; }
    std::wstring Caption() override { return name_ + L" caption"; }
    std::wstring Category() override { return L"VelkorPro"; }
    std::wstring Tooltip() override { return L"tip"; }
    std::wstring Message() override { return L"message"; }
    long Bitmap() override { return 0; }
    std::wstring HelpFile() override { return L""; }
    long HelpContextID() override { return 0; }
    void OnClick() override { ++clicks; }
    long Cursor() override { return 0; }
    void OnMouseDown(long button, long, long x, long y) override
    {
        // Raised before the press is recorded, so a failed press leaves downs as it was.
        if (fail_down)
            _com_issue_errorex(E_FAIL, L"No layer is chosen for the tool.");
        // Button, then x and y; the shift state, the second argument, is not kept.
        downs.push_back({button, x, y});
    }
    void OnMouseMove(long, long, long, long) override {}
    void OnMouseUp(long, long, long, long) override {}
    void OnDblClick() override {}
    void OnKeyDown(long, long) override {}
    void OnKeyUp(long, long) override {}
    bool OnContextMenu(long, long) override { return false; }
    bool Deactivate() override { return true; }

    bool is_tool_;
    std::wstring name_;
    IUnknownPtr hook;
    bool enabled = true;
    bool fail_enabled = false;
    bool fail_down = false;
    int clicks = 0;
    std::vector<std::array<long, 3>> downs;
};

// Commands are tools only when they offer ITool.
class PlainCommand final : public com::Object<ICommand> {
public:
    // Forwards to a RecordingCommand, so clicks are counted there and its enabled flags take
    // effect here, while the ITool side stays hidden.
    explicit PlainCommand(RecordingCommand& inner) : inner_(inner) {}
    void OnCreate(IUnknown* hook) override { inner_.OnCreate(hook); }
    bool Enabled() override { return inner_.Enabled(); }
    bool Checked() override { return false; }
    std::wstring Name() override { return inner_.Name(); }
    std::wstring Caption() override { return inner_.Caption(); }
    std::wstring Category() override { return L"VelkorPro"; }
    std::wstring Tooltip() override { return L""; }
    std::wstring Message() override { return L""; }
    long Bitmap() override { return 0; }
    std::wstring HelpFile() override { return L""; }
    long HelpContextID() override { return 0; }
    void OnClick() override { inner_.OnClick(); }

private:
    RecordingCommand& inner_;
};

// Describes a bar of three items to the window, the last with an ID that the test's factory cannot
// create.
class BarDefinition final : public com::Object<IToolBarDef> {
public:
    long ItemCount() override { return 3; }
    void GetItemInfo(long position, IItemDef* item) override
    {
        if (!item)
            _com_issue_errorex(E_POINTER, L"no item");
        const wchar_t* ids[] = {L"Test.Command", L"Test.Tool", L"Test.Missing"};
        // The position indexes the array unchecked, so it must be 0, 1 or 2, in step with
        // ItemCount.
        item->put_ID(ids[position]);
        // Only the tool, at position 1, starts a new group.
        item->put_Group(position == 1);
    }
    std::wstring Name() override { return L"Test_Bar"; }
    std::wstring Caption() override { return L"Test Bar"; }
};

// Places a bar with a command, a tool and an unknown item, then follows clicks, mouse presses,
// errors and enabled states between the Qt actions and the COM objects.
TEST_F(DesktopEditingTest, CommandBarsOfExtensionsPlaceCommandsAndTools)
{
    auto command_state = com::make<RecordingCommand>(false, L"Test_Command");
    auto tool = com::make<RecordingCommand>(true, L"Test_Tool");
    // Stands in for creating objects by their registered names; a null result means there is no
    // such object.
    auto factory = [&](const std::wstring& prog_id) -> IUnknownPtr {
        // The wrapper is a temporary, but the returned pointer takes its own reference before the
        // temporary is released. The cast picks the ICommand interface.
        if (prog_id == L"Test.Command")
            return IUnknownPtr(static_cast<ICommand*>(com::make<PlainCommand>(*command_state).get()));
        if (prog_id == L"Test.Tool")
            return IUnknownPtr(static_cast<ICommand*>(tool.get()));
        return nullptr;
    };
    const auto notes =
        window_->add_command_bar(IUnknownPtr(static_cast<IToolBarDef*>(com::make<BarDefinition>().get())), factory);
    // One note, for the missing item; the two items before it are still placed, as the lookups
    // below show.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(L"Test.Missing"), std::wstring::npos);
    // The definition's Name becomes the object name that findChild looks for, and its Caption
    // becomes the title.
    auto* bar = window_->findChild<QToolBar*>(QStringLiteral("Test_Bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Test Bar"));
    // OnCreate must have been given the window's own application; it reached command_state through
    // the wrapper.
    EXPECT_EQ(IApplicationPtr(command_state->hook).get(), static_cast<IApplication*>(&window_->application()));

    // Actions are found by the command's Name, Test_Command, and not by the item ID, Test.Command.
    QAction* command = window_->command_bars().find(L"Test_Command");
    QAction* tool_action = window_->command_bars().find(L"Test_Tool");
    ASSERT_TRUE(command && tool_action);
    EXPECT_EQ(command->text(), QStringLiteral("Test_Command caption"));
    command->trigger();
    EXPECT_EQ(command_state->clicks, 1);

    // The tool takes the map window's mouse events once chosen.
    tool_action->trigger();
    EXPECT_EQ(window_->canvas()->tool(), MapTool::custom);
    EXPECT_TRUE(tool_action->isChecked());
    QMouseEvent down(QEvent::MouseButtonPress, QPoint(30, 40), window_->canvas()->mapToGlobal(QPoint(30, 40)),
                     Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(window_->canvas(), &down);
    ASSERT_EQ(tool->downs.size(), 1u);
    // The left button arrives as 1 and the position as canvas pixels, just as they were sent.
    EXPECT_EQ(tool->downs[0], (std::array<long, 3>{1, 30, 40}));

    // A tool that fails says why in the status line.
    tool->fail_down = true;
    QApplication::sendEvent(window_->canvas(), &down);
    EXPECT_EQ(window_->status_text(ids::status_message), QStringLiteral("No layer is chosen for the tool."));
    tool->fail_down = false;

    // Disabled, and a command whose Enabled fails, show disabled.
    command_state->enabled = false;
    tool->fail_enabled = true;
    // Enabled is asked for again here; setting the flags alone does not reach the actions.
    window_->command_bars().update();
    EXPECT_FALSE(command->isEnabled());
    EXPECT_FALSE(tool_action->isEnabled());
}

}  // namespace
}  // namespace framework::test
