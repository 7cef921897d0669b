// The report control, the tree with selection veto and the splitters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/report_control.h"
#include "platform/ui/splitter_control.h"
#include "platform/ui/tree_ctrl.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/platform/ui/widgets/widget_pictures.h"

namespace {

using namespace ui;

// A QPixmap needs a running QGuiApplication, so call this from within a test or SetUp, not for a
// static object.
QIcon square(QColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// What one call of the report's handler said. The record pointer is borrowed from the report and
// is compared or read only while the report lives.
struct notice {
    int code;
    report_record* record;
    int column;
};

class ReportControl : public velkor::test::ApplicationFixture {
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        report = std::make_unique<report_control>(nullptr, 16601);
        report->resize(520, 220);
        // Items and callbacks refer to these images by position, so icon 1 on the "PHOTO" caption
        // is the red square.
        report->SetImageList({square(Qt::darkGreen), square(Qt::red)});
        report->AddColumn(L"", 24, true);
        report->AddColumn(L"Fields", 150);
        report->AddColumn(L"Type", 120);
        report->AddColumn(L"Font", 160);
        const std::vector<std::pair<std::wstring, long>> kinds{{L"Text", 0}, {L"Active Link", 1}};
        // Each record gets one item per column in column order: check, caption, choice, font.
        // "PHOTO" is the odd one out: unchecked, with another icon and an invalid choice.
        for (const wchar_t* name : {L"NAME", L"URL", L"PHOTO"}) {
            report_item check;
            check.what = report_item::kind::check;
            check.checked = std::wstring(name) != L"PHOTO";
            report_item caption;
            caption.text = name;
            caption.icon = std::wstring(name) == L"PHOTO" ? 1 : 0;
            report_item kind;
            kind.what = report_item::kind::choice;
            kind.choices = kinds;
            // The choices carry the values 0 and 1. The 2 for "PHOTO" matches neither, so its cell
            // shows missing_caption instead of a choice.
            kind.value = std::wstring(name) == L"PHOTO" ? 2 : 0;
            kind.missing_caption = L"ERROR!!!";
            kind.editable = true;
            report_item font;
            font.what = report_item::kind::font;
            font.font = QFont("DejaVu Sans", 9);
            // The report takes the record over, and the pointer it returns is kept for the tests
            // to reach the items by row and column.
            records.push_back(report->AddRecord(
                std::make_unique<report_record>(std::vector<report_item>{check, caption, kind, font})));
        }
        report_item child_caption;
        child_caption.text = L"roads.shp";
        // The empty first item fills the check column, so that the caption lands in column 1. The
        // record has no items for the last two columns.
        records[0]->add_child(std::make_unique<report_record>(std::vector<report_item>{report_item{}, child_caption}));
        report->Populate();
        // Set after Populate, so building the rows cannot leave entries in notices.
        report->SetNotify([this](int code, report_record* record, int column) {
            notices.push_back({code, record, column});
        });
        // Takes the place of a font dialog: it changes the font and colour in place, and returning
        // true accepts them.
        report->SetFontChooser([](QFont& font, std::uint32_t& color) {
            font.setBold(true);
            font.setPointSize(12);
            color = 0x0000FF;
            return true;
        });
        report->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        report.reset();
        ApplicationFixture::TearDown();
    }

    std::vector<report_record*> records;
    std::vector<notice> notices;
    std::unique_ptr<report_control> report;
};

TEST_F(ReportControl, ShowsRecordsAsTreeRowsWithTheirItems)
{
    EXPECT_EQ(report->topLevelItemCount(), 3);
    EXPECT_EQ(report->topLevelItem(0)->childCount(), 1);
    // RowOf counts child rows as well, unlike topLevelItem: "NAME" is 0, its child 1, and so "URL"
    // is 2 although it is top-level item 1.
    EXPECT_EQ(report->RowOf(records[1]), 2);  // after NAME and its child
    EXPECT_EQ(report->topLevelItem(2)->text(2), "ERROR!!!");
    EXPECT_EQ(report->topLevelItem(0)->text(3), "DejaVu Sans,9pt");
    EXPECT_EQ(report->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_FALSE(report->topLevelItem(2)->icon(1).isNull());
    EXPECT_TRUE(velkor::test::save_widget_picture(*report, "platform_ui_report_control"));
}

// Each case changes one cell and lists the codes that must follow, in order. A check sends
// RPN_CHECKED and then RPN_VALUECHANGED; the choice and the font send only the latter.
TEST_F(ReportControl, CellChangesReachTheOwner)
{
    struct change_case {
        const char* what;
        std::function<void()> act;
        std::vector<int> codes;
        int column;
    };
    const change_case cases[] = {
        {"check", [&] { report->ClickCell(records[2], 0); }, {RPN_CHECKED, RPN_VALUECHANGED}, 0},
        {"choice",
         [&] {
             auto* combo = static_cast<QComboBox*>(report->itemWidget(report->topLevelItem(1), 2));
             combo->setCurrentIndex(1);
             // Changing the index in code does not emit activated, which a user's pick would, so
             // the signal is raised by hand.
             emit combo->activated(1);
         },
         {RPN_VALUECHANGED},
         2},
        {"font", [&] { report->ClickCell(records[0], 3); }, {RPN_VALUECHANGED}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        c.act();
        std::vector<int> codes;
        for (const auto& n : notices) {
            codes.push_back(n.code);
            EXPECT_EQ(n.column, c.column);
        }
        EXPECT_EQ(codes, c.codes);
    }
    // The changes must be in the records themselves and not only in the rows: "PHOTO" started
    // unchecked, and "URL" started with the choice value 0.
    EXPECT_TRUE(records[2]->items[0].checked);
    EXPECT_EQ(records[1]->items[2].value, 1);
    EXPECT_EQ(report->topLevelItem(0)->text(3), "DejaVu Sans,12pt,Bold");
    EXPECT_EQ(records[0]->items[3].color, 0x0000FFu);
}

TEST_F(ReportControl, SortsRecordsAndKeepsTheFocusedOne)
{
    // "URL" sits in the middle at first and moves to the top when sorted, so the focus must follow
    // the record and not the row number.
    report->SetFocusedRecord(records[1]);
    notices.clear();
    // The greater-than comparison sorts the captions in descending order: NAME, URL, PHOTO becomes
    // URL, PHOTO, NAME.
    report->SortRecords(
        [](const report_record& a, const report_record& b) { return a.items[1].text > b.items[1].text; });
    EXPECT_EQ(report->topLevelItem(0)->text(1), "URL");
    EXPECT_EQ(report->topLevelItem(2)->text(1), "NAME");
    EXPECT_EQ(report->GetFocusedRecord(), records[1]);
}

class TreeCtrl : public velkor::test::ApplicationFixture {};

TEST_F(TreeCtrl, AVetoedSelectionChangeLeavesTheSelectionWhereItWas)
{
    tree_ctrl tree(nullptr, 14401);
    tree.SetImageList({square(Qt::gray), square(Qt::yellow), square(Qt::blue)});
    // The result is a position in the image list: 2 for a selected item, otherwise 0 for a child
    // and 1 for a top-level item.
    tree.SetImageCallback([](tree_ctrl::item it, bool selected) { return selected ? 2 : (it->parent() ? 0 : 1); });
    auto* roads = tree.InsertItem(L"Roads");
    // Added ahead of "Elm Street", so the children start out of alphabetical order and the sort
    // below has something to change.
    auto* b = tree.InsertItem(L"Main Street", roads);
    auto* a = tree.InsertItem(L"Elm Street", roads);
    auto* parcels = tree.InsertItem(L"Parcels");
    tree.SetItemBold(b, true);
    tree.expandAll();

    bool allow = true;
    std::vector<std::wstring> selected;
    // Returning true lets the change through. The flag is captured by reference, so the test can
    // turn the veto on later without setting the handler again.
    tree.SetSelectionVeto([&](tree_ctrl::item, tree_ctrl::item) { return allow; });
    tree.SetNotify([&](int code, tree_ctrl::item it) {
        EXPECT_EQ(code, TVN_SELCHANGED_CODE);
        selected.push_back(tree.GetItemText(it));
    });
    EXPECT_TRUE(tree.SelectItem(b));
    allow = false;
    // A refused change returns false and sends no notification, which is why selected ends up with
    // a single entry.
    EXPECT_FALSE(tree.SelectItem(parcels));
    EXPECT_EQ(tree.GetSelectedItem(), b);
    EXPECT_EQ(selected, std::vector<std::wstring>{L"Main Street"});

    tree.SortChildren(
        roads, [&tree](tree_ctrl::item x, tree_ctrl::item y) { return tree.GetItemText(x) < tree.GetItemText(y); });
    EXPECT_EQ(roads->child(0), a);
    // Bold belongs to the item and moves with it: "Main Street" is now the second child and still
    // bold.
    EXPECT_TRUE(tree.IsItemBold(b));
    EXPECT_FALSE(tree.IsItemBold(a));
    tree.resize(240, 160);
    tree.show();
    EXPECT_TRUE(velkor::test::save_widget_picture(tree, "platform_ui_tree"));
}

class Splitter : public velkor::test::ApplicationFixture {};

TEST_F(Splitter, DragsWithinItsRangeAndReportsTheDistance)
{
    QWidget dialog;
    dialog.resize(400, 200);
    QWidget left(&dialog), right(&dialog);
    left.setGeometry(10, 10, 150, 180);
    right.setGeometry(175, 10, 215, 180);
    CSplitterControl bar(CSplitterControl::orientation::vertical, &dialog, 11503);
    bar.Create(QRect(165, 10, 5, 180));
    // The three numbers are the room to the left, the room to the right and the present centre:
    // 167 - 120 = 47 and 167 + 172 = 339.
    bar.SetRange(120, 172, 167);  // centre may go from 47 to 339
    std::vector<int> moves;
    bar.SetNotify([&](int code, int distance) {
        EXPECT_EQ(code, SPN_MOVED);
        moves.push_back(distance);
        CSplitterControl::ChangeWidth(&left, distance, CW_LEFTALIGN);
        // The distance is negated because the right pane shrinks as the bar moves right. Right
        // alignment holds its outer edge still and moves the edge next to the bar.
        CSplitterControl::ChangeWidth(&right, -distance, CW_RIGHTALIGN);
    });
    dialog.show();
    QApplication::processEvents();

    struct drag_case {
        int to_x;  // dialog coordinates
        int moved;
    };
    // The drags build on each other. The bar goes from 167 to 207, which is 40. The pull to 400
    // stops at 339, which is 132, and the pull to 0 stops at 47, which is -292.
    const drag_case cases[] = {{207, 40}, {400, 132}, {0, -292}};
    for (const auto& c : cases) {
        // The middle of the 5 pixel wide bar, so the pointer holds the bar at its centre and to_x
        // is directly the centre that is asked for.
        const QPoint start(2, 90);
        QTest::mousePress(&bar, Qt::LeftButton, {}, start);
        // Built by hand because the event has to carry the held left button, which
        // QTest::mouseMove has no parameter for.
        QMouseEvent move(QEvent::MouseMove, bar.mapFromParent(QPoint(c.to_x, 90)),
                         bar.mapToGlobal(bar.mapFromParent(QPoint(c.to_x, 90))), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&bar, &move);
        // The point is mapped again because the bar may have moved since the press, which changes
        // its local coordinates.
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, bar.mapFromParent(QPoint(c.to_x, 90)));
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back(), c.moved) << c.to_x;
    }
    // The controls either side followed the bar.
    EXPECT_EQ(left.width(), 150 - 120);
    // The three distances add up to 40 + 132 - 292 = -120, so the left pane lost 120 and this one
    // gained as much.
    EXPECT_EQ(right.width(), 215 + 120);
    // QRect::right() is x + width - 1, so the edge is where it began: 175 + 215 - 1 = 389.
    EXPECT_EQ(right.geometry().right(), 389);
}

TEST_F(Splitter, ACollapsibleBarTogglesOnAClickAndSaysWhenItOpens)
{
    QWidget window;
    window.resize(300, 120);
    CSplitterControl bar(CSplitterControl::orientation::horizontal, &window, 14409);
    bar.Create(QRect(0, 40, 300, 20));
    // Once collapsible, the bar starts open: the first click below closes it and the second opens
    // it again.
    bar.SetCollapsible(L"Geometry Info", square(Qt::darkGreen), square(Qt::gray));
    std::vector<int> codes;
    bar.SetNotify([&](int code, int) { codes.push_back(code); });
    window.show();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_FALSE(bar.IsOpen());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(bar.IsOpen());
    // Closing sends only SPN_MOVED. Opening sends SPN_OPENING first, so the owner hears of it
    // before the move is reported.
    EXPECT_EQ(codes, (std::vector<int>{SPN_MOVED, SPN_OPENING, SPN_MOVED}));
    EXPECT_TRUE(velkor::test::save_widget_picture(window, "platform_ui_collapsible_bar"));
}

}  // namespace
