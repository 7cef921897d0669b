#pragma once
// The attribute grid of the identify window: field caption, value and type
// of the bound record, one row per shown field. Values are edited in place
// (a drop-down list for coded values); the grid asks before it leaves a
// record with unsaved edits.
#include <QTableWidget>

#include <functional>
#include <vector>

#include "identify/feature_info.h"
#include "identify/field_layout.h"

namespace velkor {

class CFeatureInfoGrid : public QTableWidget {
public:
    explicit CFeatureInfoGrid(QWidget* parent);

    // Told whenever the bound record's modified state may have changed.
    std::function<void()> notify_owner;

    void set_feature_info(FeatureInfo* record);
    // False when the user cancelled the save question.
    bool release_feature_info(bool skip_prompt);
    bool query_save_changes();
    void refill();
    // Columns as wide as their contents and headings need, then widened or
    // narrowed together to fill the grid's width.
    void fit_columns();
    FeatureInfo* feature_info() const { return record_; }

    // The field shown in a grid row; -1 for none.
    long field_of_row(int row) const;

    // An edited value cell committed (as the cell editor does) and a code's
    // name chosen in a drop-down list; rows as shown.
    void edit_finish(int row, const std::wstring& text);
    void choose_code(int row, const std::wstring& name);
    // Every cell to the clipboard: a tab between the cells of a row, a line
    // break between rows.
    void copy_all();
    // The context menu of a value cell, run as a right click runs it.
    void context_menu(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TableLayout {
        ITablePtr table;
        FieldLayout layout;
    };

    void copy_cells(bool selection_only, int row, int column);
    FieldLayout* layout_of_record();
    void forget_plain_layout();
    void inverse_selection();

    FeatureInfo* record_ = nullptr;
    bool filling_ = false;
    // "Sort Fields" holds for every table the grid shows.
    bool sorted_ = false;
    std::vector<TableLayout> layouts_;
};

}  // namespace velkor
