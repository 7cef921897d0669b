// The Identify Pro window's splitters as a user drags and clicks them: the
// tree and the panes beside it follow the vertical splitter, the "Geometry
// Info" bar shares the height between grid and panel and folds the panel
// away, and everything follows the window's size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/ui/splitter_control.h"
#include "tests/identify/identify_window_fixture.h"

namespace {

namespace ids = res::identify_dlg;
using velkor::test::IdentifyWindowTest;

class IdentifyLayoutTest : public IdentifyWindowTest {
protected:
    QRect rect_of(int id) const { return probe_->control(id)->geometry(); }

    ui::CSplitterControl* splitter(int id) const { return dynamic_cast<ui::CSplitterControl*>(probe_->control(id)); }

    // A press, one move and a release on the bar, by (dx, dy) pixels.
    static void drag(QWidget* bar, int dx, int dy)
    {
        const QPoint from(bar->width() / 2, bar->height() / 2);
        const QPoint to = from + QPoint(dx, dy);
        send(bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(bar, QEvent::MouseMove, to, Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    static void click(QWidget* bar)
    {
        const QPoint at(40, bar->height() / 2);
        send(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

private:
    static void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
};

TEST_F(IdentifyLayoutTest, TheSplittersMoveThePanesAndTheBarFoldsThePanelAway)
{
    QWidget& window = probe_->widget();
    window.resize(760, 480);
    QApplication::processEvents();
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    ui::CSplitterControl* vertical = splitter(ids::vertical_splitter);
    ui::CSplitterControl* bar = splitter(ids::geometry_bar);
    ASSERT_TRUE(vertical && bar);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Caption(), L"Geometry Info");
    EXPECT_TRUE(probe_->state(ids::geometry_panel).visible);

    // Sideways: the tree widens, the right-hand side narrows and moves along.
    const QRect tree = rect_of(ids::results_tree);
    const QRect grid = rect_of(ids::grid_placeholder);
    const QRect panel = rect_of(ids::geometry_panel);
    const QRect line = rect_of(ids::location_line);
    drag(vertical, 80, 0);
    EXPECT_EQ(rect_of(ids::results_tree).width(), tree.width() + 80);
    EXPECT_EQ(rect_of(ids::grid_placeholder).left(), grid.left() + 80);
    EXPECT_EQ(rect_of(ids::grid_placeholder).right(), grid.right());
    EXPECT_EQ(rect_of(ids::geometry_panel).left(), panel.left() + 80);
    EXPECT_EQ(rect_of(ids::location_line).left(), line.left() + 80);
    EXPECT_EQ(bar->geometry().left(), panel.left() + 80);

    // Up and down: the grid gives the panel what the bar moved.
    drag(bar, 0, -60);
    EXPECT_EQ(rect_of(ids::grid_placeholder).height(), grid.height() - 60);
    EXPECT_EQ(rect_of(ids::geometry_panel).height(), panel.height() + 60);
    QApplication::processEvents();
    probe_->save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "identify_splitters_moved.png");

    // A click folds the panel away and gives the grid the room; another opens it where it was.
    const QRect open_grid = rect_of(ids::grid_placeholder);
    const int gap_above_bar = bar->geometry().top() - open_grid.bottom();
    click(bar);
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_FALSE(probe_->state(ids::geometry_panel).visible);
    EXPECT_EQ(bar->geometry().bottom(), rect_of(ids::results_tree).bottom());
    // The grid reaches down to the bar, as far from it as when the panel was open.
    EXPECT_EQ(bar->geometry().top() - rect_of(ids::grid_placeholder).bottom(), gap_above_bar);
    EXPECT_GT(rect_of(ids::grid_placeholder).height(), open_grid.height());
    QApplication::processEvents();
    probe_->save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "identify_geometry_folded.png");
    click(bar);
    EXPECT_TRUE(bar->IsOpen());
    EXPECT_TRUE(probe_->state(ids::geometry_panel).visible);
    EXPECT_EQ(rect_of(ids::grid_placeholder), open_grid);

    // A larger window: the tree and the panel take the new height, the grid the new width.
    window.resize(window.width() + 120, window.height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(rect_of(ids::results_tree).height(), tree.height() + 100);
    EXPECT_EQ(rect_of(ids::geometry_panel).height(), panel.height() + 60 + 100);
    EXPECT_EQ(rect_of(ids::grid_placeholder).width(), grid.width() - 80 + 120);
    EXPECT_EQ(rect_of(ids::grid_placeholder).height(), grid.height() - 60);
}

TEST_F(IdentifyLayoutTest, TheVerticalSplitterStaysInsideTheWindow)
{
    ui::CSplitterControl* vertical = splitter(ids::vertical_splitter);
    ASSERT_TRUE(vertical);
    const int width = probe_->widget().width();
    drag(vertical, -1000, 0);
    EXPECT_EQ(vertical->geometry().center().x(), 20);
    drag(vertical, 2000, 0);
    EXPECT_EQ(vertical->geometry().center().x(), width - 20);
    EXPECT_GE(rect_of(ids::message_area).width(), 0);
}

}  // namespace
