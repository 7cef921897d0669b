// The balloon tooltip: its texts, where its stem points, following a point,
// and links handed to its owner.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/classes/gui_entry.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

class BalloonTip : public velkor::test::ApplicationFixture {
protected:
    // Needs the fixture's QApplication, because the primary screen is known only while one exists.
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

// The tip's rectangle in screen coordinates, so tests can compare its edges directly with the
// points given to show_at and track.
QRect frame_of(ui::balloon_tip& tip)
{
    return static_cast<QWidget*>(tip.native_widget())->geometry();
}

TEST_F(BalloonTip, ShowsItsTitleAndRichTextAndHidesAgain)
{
    const std::unique_ptr<ui::balloon_tip> tip = ui::create_balloon_tip();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->visible());
    tip->set_title(L"Roads");
    tip->set_text(L"<b>NAME</b>: Main Street<br>LANES: 4<br><a href=\"#close\">close</a>");
    tip->show_at(screen().center().x(), screen().center().y());
    EXPECT_TRUE(tip->visible());
    // The probe reads the live widget, so later changes to the tip show up in its state without a
    // new probe.
    ui::window_probe w(*static_cast<QWidget*>(tip->native_widget()));
    EXPECT_EQ(w.state(ui::balloon_title_id).text, L"Roads");
    EXPECT_TRUE(w.state(ui::balloon_title_id).visible);
    EXPECT_NE(w.state(ui::balloon_text_id).text.find(L"Main Street"), std::wstring::npos);
    w.save_png(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "balloon_tip.png");
    // An empty title hides the title label at once, while the tip is still showing.
    tip->set_title(L"");
    EXPECT_FALSE(w.state(ui::balloon_title_id).visible);
    tip->hide();
    EXPECT_FALSE(tip->visible());
}

TEST_F(BalloonTip, ItsStemRestsOnThePointAndTurnsWhereTheBodyWouldLeaveTheScreen)
{
    const std::unique_ptr<ui::balloon_tip> tip = ui::create_balloon_tip();
    ASSERT_NE(tip, nullptr);
    tip->set_title(L"Parcel 17");
    tip->set_text(L"AREA: 1250 m²<br>OWNER: City");
    // stem_down means that the body sits above the point with the stem at its lower edge;
    // otherwise the body hangs below the point.
    struct point_case {
        const char* name;
        QPoint point;
        bool stem_down;
    };
    const QRect area = screen();
    // The body normally goes above the point. Five pixels below the top edge there is no room for
    // it, so the stem turns up; near the sides the body must shift sideways instead and the stem
    // still points down.
    const point_case cases[] = {
        {"middle of the screen", area.center(), true},
        {"near the top", QPoint(area.center().x(), area.top() + 5), false},
        {"near the right edge", QPoint(area.right() - 3, area.center().y()), true},
        {"near the left edge", QPoint(area.left() + 2, area.bottom() - 2), true},
    };
    for (const point_case& c : cases) {
        SCOPED_TRACE(c.name);
        tip->show_at(c.point.x(), c.point.y());
        const QRect frame = frame_of(*tip);
        EXPECT_EQ(tip->stem_down(), c.stem_down);
        // The two top corners cover the full width. The lower edge needs no check in the stem-down
        // cases, where it lies on the point itself.
        EXPECT_TRUE(area.contains(frame.topLeft()) && area.contains(frame.topRight())) << "leaves the screen";
        EXPECT_GE(c.point.x(), frame.left());
        EXPECT_LE(c.point.x(), frame.right());
        // QRect's bottom() is the last row inside the rectangle, so the stem's tip falls exactly
        // on the point's row and not one below it.
        EXPECT_EQ(c.stem_down ? frame.bottom() : frame.top(), c.point.y());
    }
    tip->show_at(area.center().x(), area.center().y());
    const QRect before = frame_of(*tip);
    // Tracking moves the tip by the same offset as its point, here 40 right and 30 down from the
    // centre.
    tip->track(area.center().x() + 40, area.center().y() + 30);
    EXPECT_EQ(frame_of(*tip).topLeft(), before.topLeft() + QPoint(40, 30));
    tip->hide();
    // Following a point must not bring a hidden tip back.
    tip->track(area.center().x(), area.center().y());
    EXPECT_FALSE(tip->visible());
}

TEST_F(BalloonTip, HandsClickedLinksToItsOwner)
{
    const std::unique_ptr<ui::balloon_tip> tip = ui::create_balloon_tip();
    ASSERT_NE(tip, nullptr);
    std::vector<std::wstring> targets;
    // The targets arrive as written in the href, whether a fragment or a full address; the handler
    // decides what to do with them.
    tip->on_link([&](const std::wstring& target) { targets.push_back(target); });
    tip->set_text(L"<a href=\"#convert\">pin</a> <a href=\"https://example.org/parcel?id=17\">details</a>");
    tip->show_at(screen().center().x(), screen().center().y());
    ui::window_probe w(*static_cast<QWidget*>(tip->native_widget()));
    w.click_link(ui::balloon_text_id, L"#convert");
    w.click_link(ui::balloon_text_id, L"https://example.org/parcel?id=17");
    // This link is not in the text, so the probe throws and the owner hears nothing, which the
    // list of two targets below confirms.
    EXPECT_THROW(w.click_link(ui::balloon_text_id, L"#close"), std::logic_error);
    EXPECT_EQ(targets, (std::vector<std::wstring>{L"#convert", L"https://example.org/parcel?id=17"}));
}

// A plain TEST without the fixture, so no QApplication exists; the factory then returns null,
// which callers have to check for.
TEST(BalloonTipHeadless, IsNotMadeWithoutWindows)
{
    EXPECT_EQ(ui::create_balloon_tip(), nullptr);
}

}  // namespace
