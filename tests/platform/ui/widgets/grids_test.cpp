// The attribute grid and the grid list, driven through their widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <string>
#include <vector>

#include "platform/ui/attribute_grid.h"
#include "platform/ui/grid_list.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/platform/ui/widgets/widget_pictures.h"

namespace {

using namespace ui;

// The open cell editor (editors that were closed are hidden until deleted).
template <class W>
W* open_editor(QWidget& view)
{
    // findChildren walks the whole subtree, so editors parented to the viewport are found too.
    // isVisible is also false while an ancestor is hidden, so the view must be shown before this
    // can return an editor. A null result means that no edit is open.
    for (W* editor : view.findChildren<W*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Three fields of a record: caption, value (editable, or a coded list) and type.
class AttributeGrid : public velkor::test::ApplicationFixture {
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        grid = std::make_unique<attribute_grid>(nullptr, 14402);
        grid->resize(420, 200);
        grid->SetNumberCols(3);
        // Row -1 is the header row: caption c goes to column c, and the first test reads "Type"
        // back with QuickGetText(2, -1).
        for (int c = 0; c < 3; ++c)
            grid->QuickSetText(c, -1, std::vector<std::wstring>{L"Field", L"Value", L"Type"}[c]);
        // The row count comes from values, while the cell source indexes fields with the same row,
        // so both vectors must keep the same length.
        grid->SetNumberRows(static_cast<long>(values.size()));
        // The cells are pulled: each call fills one cell from the two vectors as they stand at
        // that moment. The lambda holds this, so the grid must not outlive the fixture.
        grid->SetCellSource([this](int column, long row, grid_cell& cell) {
            ++asked;
            const auto& field = fields[static_cast<std::size_t>(row)];
            if (column == 0) {
                cell.text = field.first;
                cell.read_only = true;
            } else if (column == 1) {
                cell.text = values[static_cast<std::size_t>(row)];
                cell.read_only = row == 0;
                if (row == 0)
                    cell.text_color = 0x7F7F7F;
                // The label lists the choices, each ended by a line break. The break after "Dirt"
                // adds no empty entry: the drop-down test counts exactly three.
                if (field.second == L"Coded") {
                    cell.cell_type = UGCT_DROPLIST;
                    cell.label = L"Paved\nGravel\nDirt\n";
                }
            } else {
                cell.text = field.second;
                cell.read_only = true;
                cell.text_color = 0x7F7F7F;
            }
        });
        // An edit reaches values only when it was not cancelled and belongs to the value column;
        // the handler answers true in either case.
        grid->SetEditFinish([this](int column, long row, const std::wstring& text, bool cancelled) {
            if (!cancelled && column == 1)
                values[static_cast<std::size_t>(row)] = text;
            return true;
        });
        // A pick from the drop list is stored here, and its message code is kept so that a test
        // can check this handler ran exactly once. The cast to void only silences the unused
        // parameter warning.
        grid->SetCellTypeNotify([this](int column, long row, int message, const std::wstring& chosen) {
            chosen_messages.push_back(message);
            values[static_cast<std::size_t>(row)] = chosen;
            (void)column;
            return true;
        });
        grid->SetMultiSelectMode(true);
        grid->BestFit(0, 2, true);
        // Must follow BestFit so that it settles the final widths: the first test expects the
        // three columns to add up to the viewport width to the pixel.
        grid->FitToWindow(0, 2);
        grid->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        grid.reset();
        ApplicationFixture::TearDown();
    }

    // One entry per row, in the same order as values. The type "Coded" is what turns the value
    // cell of row 2 into a drop list.
    std::vector<std::pair<std::wstring, std::wstring>> fields{
        {L"OBJECTID", L"Object ID"}, {L"NAME", L"String"}, {L"SURFACE", L"Coded"}, {L"LANES", L"Long Integer"}};
    std::vector<std::wstring> values{L"1", L"Main Street", L"Paved", L"2"};
    std::vector<int> chosen_messages;
    int asked = 0;
    std::unique_ptr<attribute_grid> grid;
};

TEST_F(AttributeGrid, AsksForCellsWhenTheyAreShownAndFitsTheWindow)
{
    // Checked before this test reads a cell itself, so the count can only come from the calls made
    // during SetUp.
    EXPECT_GT(asked, 0);
    EXPECT_EQ(grid->QuickGetText(1, 1), L"Main Street");
    EXPECT_EQ(grid->QuickGetText(2, -1), L"Type");
    EXPECT_EQ(grid->GetCell(1, 2).cell_type, UGCT_DROPLIST);
    int widths = 0;
    for (int c = 0; c < 3; ++c)
        widths += grid->columnWidth(c);
    EXPECT_EQ(widths, grid->viewport()->width());
    EXPECT_TRUE(velkor::test::save_widget_picture(*grid, "platform_ui_attribute_grid"));
}

// The first key goes to the grid and has to open the editor; the remaining keys go to the editor.
// For "Oak" the grid gets O, the line edit gets "ak", and Return commits "Oak" over "Main Street".
TEST_F(AttributeGrid, ATypedKeyStartsAnEditThatTheOwnerTakes)
{
    struct edit_case {
        long row;
        QString keys;
        std::wstring value_after;
    };
    const edit_case cases[] = {
        {1, "Oak", L"Oak"},  // the first key replaces the text
        {3, "4", L"4"},
        {0, "9", L"1"},  // read-only: no edit starts
    };
    for (const auto& c : cases) {
        grid->GotoCell(1, c.row);
        grid->setFocus();
        QTest::keyClick(grid.get(), c.keys.at(0).toLatin1());
        QApplication::processEvents();
        // Row 0 is read-only, so no editor is found, the typing is skipped and its value must
        // still be "1".
        if (auto* edit = open_editor<QLineEdit>(*grid)) {
            QTest::keyClicks(edit, c.keys.mid(1));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QApplication::processEvents();
        EXPECT_EQ(values[static_cast<std::size_t>(c.row)], c.value_after) << c.row;
    }
}

TEST_F(AttributeGrid, ACodedValueIsChosenFromItsDropDownList)
{
    grid->GotoCell(1, 2);
    ASSERT_TRUE(grid->StartEdit());
    auto* combo = open_editor<QComboBox>(*grid);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Dirt");
    combo->setCurrentIndex(1);
    // setCurrentIndex changes the combo without the activated signal that a user's pick would
    // emit, so Return is sent to finish the edit.
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(values[2], L"Gravel");
    EXPECT_EQ(chosen_messages, std::vector<int>{UGCT_DROPLISTSELECT});
}

TEST_F(AttributeGrid, CopiesTheSelectionWithTabsAndLineBreaks)
{
    struct copy_case {
        std::vector<std::pair<int, long>> cells;
        std::wstring text;
    };
    // Cells of one row are joined by tabs and rows by line breaks, with none at the end. In the
    // first case row 2 has only column 1 selected, and the missing column 0 leaves no leading tab
    // before "Paved".
    const copy_case cases[] = {
        {{{0, 1}, {1, 1}, {1, 2}}, L"NAME\tMain Street\nPaved"},
        {{{1, 3}}, L"2"},
        {{{0, 0}, {0, 1}, {0, 2}}, L"OBJECTID\nNAME\nSURFACE"},
    };
    for (const auto& c : cases) {
        // The ranges of one case add up, so the selection of the case before must go first;
        // otherwise the second case would copy more than "2".
        grid->ClearSelections();
        for (const auto& [column, row] : c.cells)
            grid->SelectRange(column, row, column, row);
        EXPECT_EQ(grid->CopySelected(), c.text);
        EXPECT_EQ(QApplication::clipboard()->text().toStdWString(), c.text);
    }
}

class GridList : public velkor::test::ApplicationFixture {
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        list = std::make_unique<grid_list>(nullptr, 15102);
        list->resize(340, 200);
        list->SetColumns({L"Name", L"Field Name", L"Type"});
        // Columns count from the check column, which is 0. The captions therefore start at 1, and
        // 2 is "Field Name".
        list->SetEditableColumn(2);
        const std::vector<std::vector<std::wstring>> rows{{L"Name", L"FIELD_NAME", L"Property"},
                                                          {L"Average", L"AVERAGE", L"Statistic"},
                                                          {L"Count", L"COUNT", L"Statistic"}};
        // The index doubles as item data, and the last argument is the check state: rows 0 and 2
        // start checked, row 1 does not.
        for (std::size_t i = 0; i < rows.size(); ++i)
            list->InsertItem(static_cast<int>(i), rows[i], i, i != 1);
        // Set after the rows are in, so nothing the inserts might report can end up in checks.
        list->SetCheckHandler([this](int row, int state) { checks.emplace_back(row, state); });
        // Despite the name of the setter, true accepts the new text; a text with a space is
        // refused. Refused texts are recorded too, because the push comes first.
        list->SetRenameVeto([this](int, const std::wstring& text) {
            renames.push_back(text);
            return text.find(L' ') == std::wstring::npos;
        });
        list->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        list.reset();
        ApplicationFixture::TearDown();
    }

    std::vector<std::pair<int, int>> checks;
    std::vector<std::wstring> renames;
    std::unique_ptr<grid_list> list;
};

TEST_F(GridList, AutosizesAroundATwentyPixelCheckColumn)
{
    struct size_case {
        int width;
        std::vector<int> columns;
    };
    list->resize(340, 200);
    QApplication::processEvents();
    const int client = list->viewport()->width();
    // The check column takes 20 pixels, the others share the rest evenly and the last also gets
    // the remainder. A client width of 340 would give 320 / 3 = 106, with 2 left over, so the last
    // column would be 108 wide.
    const int share = (client - 20) / 3;
    EXPECT_EQ(list->columnWidth(0), 20);
    EXPECT_EQ(list->columnWidth(1), share);
    EXPECT_EQ(list->columnWidth(3), share + (client - 20) % 3);
    EXPECT_TRUE(velkor::test::save_widget_picture(*list, "platform_ui_grid_list"));
    // No room for an even share: 20 pixels each.
    list->resize(60, 200);
    QApplication::processEvents();
    // A viewport at most 60 wide leaves a share of at most (60 - 20) / 3 = 13, which is below the
    // minimum of 20.
    EXPECT_EQ(list->columnWidth(2), 20);
    EXPECT_EQ(list->columnWidth(3), 20);
}

TEST_F(GridList, ReportsChecksInsertsAtPositionsAndSortsByCheckState)
{
    list->SetCheck(0, false);
    list->SetCheck(1, true);
    EXPECT_EQ(checks, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
    // Inserting at 1 pushes "Average" down to row 2, and the call returns the row that was used.
    EXPECT_EQ(list->InsertItem(1, {L"Sum", L"SUM", L"Statistic"}, 7), 1);
    EXPECT_EQ(list->GetItemData(1), 7u);
    EXPECT_EQ(list->GetItemText(2, 1), L"Average");

    list->SortByCheck(true);
    std::vector<std::wstring> order;
    for (int row = 0; row < list->GetItemCount(); ++row)
        order.push_back(list->GetItemText(row, 1));
    // Checked rows come first: "Average" was checked above and "Count" from the start, while
    // "Name" was unchecked and "Sum" was inserted without a check state.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"Average", L"Count", L"Name", L"Sum"}));
    EXPECT_EQ(checks.size(), 2u);  // sorting reports nothing
}

TEST_F(GridList, RenamesInPlaceUnlessTheOwnerRefuses)
{
    struct rename_case {
        QString typed;
        std::wstring after;
    };
    // The order matters: the refused second name must leave the text that the first case
    // committed, not the original "AVERAGE".
    const rename_case cases[] = {{"MEAN", L"MEAN"}, {"BAD NAME", L"MEAN"}};
    for (const auto& c : cases) {
        list->EditItem(1);
        QApplication::processEvents();
        auto* edit = open_editor<QLineEdit>(*list);
        ASSERT_NE(edit, nullptr);
        // The editor opens on the current text, so it is selected for the typed keys to replace
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(list->GetItemText(1, 2), c.after);
    }
    EXPECT_EQ(renames, (std::vector<std::wstring>{L"MEAN", L"BAD NAME"}));
    // Only the editable column edits.
    EXPECT_EQ(list->GetItemText(1, 1), L"Average");
}

}  // namespace

namespace {

class GridMenus : public velkor::test::ApplicationFixture {};

TEST_F(GridMenus, ARightClickAsksTheOwnerWithTheCellOrRowUnderIt)
{
    attribute_grid grid(nullptr, 14402);
    grid.resize(300, 160);
    grid.SetNumberCols(2);
    grid.SetNumberRows(3);
    grid.SetCellSource([](int column, long row, grid_cell& cell) { cell.text = std::to_wstring(column * 10 + row); });
    std::vector<std::pair<int, long>> grid_clicks;
    // The hook takes the column first and then the row; -1 for both means that no cell was hit.
    grid.SetMenuHook([&](int column, long row, const QPoint&) { grid_clicks.emplace_back(column, row); });

    grid_list list(nullptr, 15002);
    list.resize(300, 160);
    list.SetColumns({L"Name"});
    list.InsertItem(0, {L"AREA"});
    list.InsertItem(1, {L"PERIMETER"});
    std::vector<int> list_clicks;
    list.SetMenuHook([&](int row, const QPoint&) { list_clicks.push_back(row); });
    grid.show();
    list.show();
    QApplication::processEvents();

    // The context menu event is built by hand and sent straight to the viewport, so no mouse
    // button is involved. The point is in viewport coordinates, and the event also needs it in
    // screen coordinates.
    const auto right_click = [](QAbstractItemView& view, const QPoint& at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
    };
    // The model index is row first, so (2, 1) here must come back from the hook as {1, 2}.
    right_click(grid, grid.visualRect(grid.model()->index(2, 1)).center());
    right_click(grid, QPoint(5, 150));  // below the rows
    right_click(list, list.visualItemRect(list.topLevelItem(1)).center());
    EXPECT_EQ(grid_clicks, (std::vector<std::pair<int, long>>{{1, 2}, {-1, -1}}));
    EXPECT_EQ(list_clicks, std::vector<int>{1});
}

}  // namespace
