#pragma once
// The attribute grid of the identify window: field caption, value and type
// of the bound record, one row per shown field. Values are edited in place
// (a drop-down list for coded values); the grid asks before it leaves a
// record with unsaved edits.
#include <QTableWidget>

#include <functional>

#include "inspection/feature_info.h"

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
    FeatureInfo* feature_info() const { return record_; }

    // An edited value cell committed (as the cell editor does) and a code's
    // name chosen in a drop-down list.
    void edit_finish(int row, const std::wstring& text);
    void choose_code(int row, const std::wstring& name);
    // The context menu of a value cell, run as a right click runs it.
    void context_menu(int row, int column);

private:
    void copy_cells(bool selection_only, int row, int column);

    FeatureInfo* record_ = nullptr;
    bool filling_ = false;
};

}  // namespace velkor
