/*
 * Drives a map canvas over a map with one layer and measures how much work each request causes.
 * The fixture brings the canvas to a finished drawing and empties the record of phases, so a test
 * sees just what its own calls add. Work is measured in two ways: by the draw phases the map
 * announces through its connection point, and by the rows SQLite hands out on the layer's own
 * connection. Drawing is asked for first and completed by finish_drawing, so results are read
 * after that call, except where Escape ends the drawing.
 */
#include "platform/framework/map_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/map.h"
#include "platform/com/connection_point.h"
#include "platform/com/path_text.h"
#include "platform/framework/data_opener.h"
#include "platform/framework/renderer_builder.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/workspace_core.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/support/temp_dir.h"

namespace framework::test {
namespace {

// Keeps the phases in the order they were announced, so a test can ask which were drawn and also
// which came first or last.
class PhaseRecorder final : public com::Object<carto::ActiveViewEventsBase> {
public:
    void AfterDraw(IDisplay*, esriViewDrawPhase phase) override { phases.push_back(phase); }
    std::vector<esriViewDrawPhase> phases;
};

class MapCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        data_ = make_desktop_data(dir_.path());
        map_ = com::make<carto::Map>();
        map_->AddLayer(open_data_layer(com::path_text(data_.parcels)));
        recorder_ = com::make<PhaseRecorder>();
        cookie_ = map_->FindConnectionPoint(IID_IActiveViewEvents)->Advise(IActiveViewEventsPtr(recorder_));
        canvas_ = std::make_unique<MapCanvas>();
        canvas_->resize(400, 300);
        canvas_->set_map(IMapPtr(map_));
        // This first drawing is run to its end and its phases are thrown away below; left in the
        // record, they would pass for the work of the test's own first refresh.
        canvas_->navigation()->full_extent();
        QApplication::processEvents();
        canvas_->finish_drawing();
        recorder_->phases.clear();
    }
    void TearDown() override
    {
        // The canvas is a widget, so it has to go while the application still exists.
        canvas_.reset();
        map_->FindConnectionPoint(IID_IActiveViewEvents)->Unadvise(cookie_);
        application_.reset();
    }

    // QApplication takes argc by reference and needs argc and argv to stay valid as long as it
    // lives, so they are static rather than locals of SetUp.
    static inline char name_[] = "test_platform_framework";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
    velkor::test::TempDir dir_;
    DesktopData data_;
    com::ptr<carto::Map> map_;
    com::ptr<PhaseRecorder> recorder_;
    std::uint32_t cookie_ = 0;
    std::unique_ptr<MapCanvas> canvas_;
};

TEST_F(MapCanvasTest, ARefreshOfTheSelectionDrawsOverTheKeptLayers)
{
    const struct {
        esriViewDrawPhase refreshed;
        bool layers_drawn;
    } cases[] = {
        {esriViewGeoSelection, false},
        {esriViewGraphics, false},
        {esriViewNone, true},
        {esriViewGeography, true},
    };
    for (const auto& c : cases) {
        recorder_->phases.clear();
        canvas_->redraw(c.refreshed);
        canvas_->finish_drawing();
        // The geography phase is the sign that the layers were drawn again; without it the canvas
        // used the layers it had kept.
        const bool layers =
            std::find(recorder_->phases.begin(), recorder_->phases.end(), esriViewGeography) != recorder_->phases.end();
        EXPECT_EQ(layers, c.layers_drawn) << c.refreshed;
        EXPECT_EQ(recorder_->phases.back(), esriViewForeground) << c.refreshed;
    }
    // A new extent draws the layers again even for a selection refresh.
    canvas_->navigation()->zoom_to({0, 0, 50, 50});
    QApplication::processEvents();
    canvas_->finish_drawing();
    recorder_->phases.clear();
    // The drawing before this left kept layers for the first extent. This zoom makes them unfit
    // for reuse, so geography must lead the phases although just the selection is asked for.
    canvas_->navigation()->zoom_to({0, 0, 40, 40});
    canvas_->redraw(esriViewGeoSelection);
    canvas_->finish_drawing();
    EXPECT_EQ(recorder_->phases.front(), esriViewGeography);
}

TEST_F(MapCanvasTest, EscapeStopsALongDrawing)
{
    QString message;
    canvas_->on_message = [&](const QString& text) { message = text; };
    canvas_->redraw();
    // redraw returns with the drawing still under way; were it already over, Escape would have
    // nothing to stop and the test would prove nothing.
    ASSERT_TRUE(canvas_->drawing());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the outcome can be checked at once without
    // running the event loop.
    QApplication::sendEvent(canvas_.get(), &escape);
    EXPECT_FALSE(canvas_->drawing());
    EXPECT_EQ(message, QStringLiteral("Drawing cancelled"));
}

// A GeoPackage class of columns x rows squares of 1 unit, "class" 0..6.
std::filesystem::path make_squares(const std::filesystem::path& folder, int columns, int rows)
{
    const std::filesystem::path file = folder / "squares.gpkg";
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    std::unique_ptr<GDALDataset> dataset(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = dataset->CreateLayer("squares", nullptr, wkbPolygon, nullptr);
    OGRFieldDefn field("class", OFTInteger);
    layer->CreateField(&field);
    // One transaction holds all the inserts; otherwise SQLite would commit each square by itself,
    // which is slow for thousands of rows.
    EXPECT_EQ(layer->StartTransaction(), OGRERR_NONE);
    for (int i = 0; i < columns * rows; ++i) {
        // Squares fill row by row: with 60 columns, i = 125 gives x = 5, y = 2 and class 6.
        const int x = i % columns, y = i / columns;
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("class", i % 7);
        OGRPolygon square;
        OGRLinearRing ring;
        ring.addPoint(x, y);
        ring.addPoint(x, y + 1);
        ring.addPoint(x + 1, y + 1);
        ring.addPoint(x + 1, y);
        ring.addPoint(x, y);
        // addRing and SetGeometry both copy what they are given, so the ring and polygon may be
        // locals of the loop.
        square.addRing(&ring);
        feature.SetGeometry(&square);
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            ADD_FAILURE() << "square " << i << " not written";
    }
    EXPECT_EQ(layer->CommitTransaction(), OGRERR_NONE);
    // The path names the class inside the file, which is the form open_data_layer is given.
    return file / "squares";
}

// SQLite hands back the pointer given at registration as the second argument, here the counter to
// raise by one for each row.
int on_trace(unsigned, void* rows, void*, void*)
{
    ++*static_cast<int*>(rows);
    return 0;
}

TEST_F(MapCanvasTest, APanOrZoomOfALargeLayerReadsOnlyTheRowsInView)
{
    constexpr int columns = 60, rows = 50;
    const ILayerPtr squares = open_data_layer(com::path_text(make_squares(dir_.path(), columns, rows)));
    IGeoFeatureLayerPtr layer{squares};
    RendererChoice choice;
    choice.kind = RendererKind::unique_values;
    choice.field = L"class";
    layer->putref_Renderer(build_renderer(layer->FeatureClass(), choice));
    // The fixture's parcels go, so the squares are the one layer drawn.
    map_->ClearLayers();
    map_->AddLayer(squares);
    canvas_->navigation()->full_extent();
    QApplication::processEvents();
    canvas_->finish_drawing();

    // Every row the layer's connection hands out from here on.
    gdb::TableCore* core = gdb::table_core_of(ITablePtr(layer->FeatureClass()));
    ASSERT_TRUE(core);
    // A trace belongs to a single connection, so the handle comes from the dataset behind the
    // layer; a second connection to the file would count nothing.
    auto* db = static_cast<sqlite3*>(core->workspace().dataset().GetInternalHandle("SQLITE_HANDLE"));
    ASSERT_TRUE(db);
    int rows_read = 0;
    sqlite3_trace_v2(db, SQLITE_TRACE_ROW, on_trace, &rows_read);
    const carto::MapRect views[] = {{10, 10, 14, 13}, {40, 30, 44, 33}, {40.5, 30.5, 41.5, 31.2}};
    for (const carto::MapRect& view : views) {
        rows_read = 0;
        canvas_->navigation()->zoom_to(view);
        QApplication::processEvents();
        canvas_->finish_drawing();
        // The bound is worked out from what the canvas really shows, since a requested rectangle
        // such as the third, 1 by 0.7, need not have the canvas's proportions.
        const carto::MapRect shown = canvas_->navigation()->view().visible();
        // Squares touching the view, edges included.
        const auto touching = [](double low, double high) { return std::floor(high) - std::ceil(low) + 2; };
        // For 10 to 14 across, 14 - 10 + 2 = 6 squares touch, those starting at 9 to 14; for 10 to
        // 13 up, 5. That makes 30 in view and at most 60 rows read.
        const int in_view = static_cast<int>(touching(shown.xmin, shown.xmax) * touching(shown.ymin, shown.ymax));
        // Zero rows would mean that the trace missed the reading, and the upper bound below would
        // then pass without testing anything.
        EXPECT_GT(rows_read, 0) << view.xmin;
        // The squares in view, found through the spatial index (its hits
        // may count as rows too), never the 3,000 of the layer.
        EXPECT_LE(rows_read, 2 * in_view) << view.xmin;
    }
    // The trace holds the address of the local rows_read, so it is taken off before the function
    // returns.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
}

}  // namespace
}  // namespace framework::test
