#pragma once
// A grid whose cells are asked for when they are drawn: the owner answers
// each cell's text and settings (read-only, grey text, bold, a drop-down
// list). Typing a character or double-clicking starts an edit, the owner
// checks the finished edit, cells can be selected in several ranges and
// copied as text (tabs between cells, "\n" between rows), and a right click
// asks the owner for its context menu.
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

inline constexpr int UGCT_NORMAL = 0;
inline constexpr int UGCT_DROPLIST = 1;
// The drop-down list reports the chosen text with this message.
inline constexpr int UGCT_DROPLISTSELECT = 101;

struct grid_cell {
    std::wstring text;
    bool read_only = false;
    std::uint32_t text_color = 0;  // 0x00BBGGRR
    bool bold = false;
    int cell_type = UGCT_NORMAL;
    // For UGCT_DROPLIST: the choices, each followed by "\n".
    std::wstring label;
};

class attribute_grid : public QTableView {
public:
    // Fills the cell at (column, row).
    using cell_source = std::function<void(int column, long row, grid_cell& cell)>;
    // A finished edit: false keeps the old text.
    using edit_finish = std::function<bool(int column, long row, const std::wstring& text, bool cancelled)>;
    // A drop-down choice (message UGCT_DROPLISTSELECT with the chosen text).
    using cell_type_notify = std::function<bool(int column, long row, int message, const std::wstring& chosen)>;
    using menu_hook = std::function<void(int column, long row, const QPoint& global)>;

    attribute_grid(QWidget* parent, int ctrl_id);
    ~attribute_grid() override;

    void SetNumberCols(int columns);
    void SetNumberRows(long rows);
    int GetNumberCols() const;
    long GetNumberRows() const;
    // Row −1 is the top heading.
    void QuickSetText(int column, long row, const std::wstring& text);
    // The text the owner gives for a cell.
    std::wstring QuickGetText(int column, long row) const;
    grid_cell GetCell(int column, long row) const;

    void SetCellSource(cell_source source);
    void SetEditFinish(edit_finish finish) { edit_finish_ = std::move(finish); }
    void SetCellTypeNotify(cell_type_notify notify) { cell_type_notify_ = std::move(notify); }
    void SetMenuHook(menu_hook hook) { menu_hook_ = std::move(hook); }

    // Column widths fitting the headings (and the cells unless
    // headings_only), then stretched or shrunk to fill the window.
    void BestFit(int first_column, int last_column, bool headings_only);
    void FitToWindow(int first_column, int last_column);

    // Makes the cell the current one.
    void GotoCell(int column, long row);
    // Starts editing the current cell; a typed key becomes its first text.
    bool StartEdit(wchar_t key = 0);
    void SetMultiSelectMode(bool multi);
    void SelectRange(int first_column, long first_row, int last_column, long last_row);
    void ClearSelections();
    // Selected cells, row by row and left to right.
    std::vector<std::pair<int, long>> selected_cells() const;
    // The selected cells as text; put on the clipboard as well.
    std::wstring CopySelected();
    // Asks the owner for every cell again.
    void RedrawAll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class cell_model;
    class delegate;
    friend class delegate;

    std::unique_ptr<cell_model> model_;
    QString pending_key_;  // the key that started an edit
    edit_finish edit_finish_;
    cell_type_notify cell_type_notify_;
    menu_hook menu_hook_;
};

}  // namespace ui
