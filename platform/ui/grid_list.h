#pragma once
// A list of rows with a check box in column 0 and text columns after it:
// rows are inserted at positions and carry item data, a check change is
// reported with the row and its new state, columns autosize with a 20-pixel
// check column, rows sort by their check state, one column can be edited in
// place (the owner may refuse a new text), and a right click asks the owner
// for its context menu.
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class grid_list : public QTreeWidget {
public:
    using check_handler = std::function<void(int row, int state)>;
    // Asked with the row and the typed text: false refuses the edit.
    using rename_veto = std::function<bool(int row, const std::wstring& text)>;
    // Right click over `row` (−1 below the rows) at a global position.
    using menu_hook = std::function<void(int row, const QPoint& global)>;

    grid_list(QWidget* parent, int ctrl_id);

    static constexpr int check_column_width = 20;

    // Columns: 0 is the check column (empty header).
    void SetColumns(const std::vector<std::wstring>& headers);
    int GetColumnCount() const { return columnCount(); }
    // A row at `position` (appended past the end) with the texts of columns
    // 1..n; returns its index.
    int InsertItem(int position, const std::vector<std::wstring>& texts, std::uintptr_t data = 0, bool checked = false);
    void DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }
    std::wstring GetItemText(int row, int column) const;
    void SetItemData(int row, std::uintptr_t data);
    std::uintptr_t GetItemData(int row) const;
    // 1 checked, 0 not.
    int GetCheck(int row) const;
    // Changes the state and reports it, as a click would.
    void SetCheck(int row, bool checked);
    // Highlighted rows, in row order.
    std::vector<int> GetSelectedRows() const;

    // 20 pixels for the check column, the rest shared evenly, the last
    // column taking the remainder; 20 pixels each when there is no room.
    void AutoSizeColumns();
    // Checked rows first (ascending) or last.
    void SortByCheck(bool checked_first);
    // Lets `column` be edited in place.
    void SetEditableColumn(int column) { editable_column_ = column; }
    // Starts the in-place edit of a row's editable cell.
    void EditItem(int row);
    // Suspends painting while many rows change.
    void SetRedraw(bool redraw) { setUpdatesEnabled(redraw); }

    void SetCheckHandler(check_handler handler) { on_check_ = std::move(handler); }
    void SetRenameVeto(rename_veto veto) { rename_veto_ = std::move(veto); }
    void SetMenuHook(menu_hook hook) { menu_hook_ = std::move(hook); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void item_changed(QTreeWidgetItem* item, int column);

    int editable_column_ = -1;
    check_handler on_check_;
    rename_veto rename_veto_;
    menu_hook menu_hook_;
    bool updating_ = false;
};

}  // namespace ui
