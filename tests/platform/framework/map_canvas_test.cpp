#include "platform/framework/map_canvas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "platform/carto/map.h"
#include "platform/com/connection_point.h"
#include "platform/com/path_text.h"
#include "platform/framework/data_opener.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/support/temp_dir.h"

namespace framework::test {
namespace {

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
        canvas_->navigation()->full_extent();
        QApplication::processEvents();
        canvas_->finish_drawing();
        recorder_->phases.clear();
    }
    void TearDown() override
    {
        canvas_.reset();
        map_->FindConnectionPoint(IID_IActiveViewEvents)->Unadvise(cookie_);
        application_.reset();
    }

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
    ASSERT_TRUE(canvas_->drawing());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas_.get(), &escape);
    EXPECT_FALSE(canvas_->drawing());
    EXPECT_EQ(message, QStringLiteral("Drawing cancelled"));
}

}  // namespace
}  // namespace framework::test
