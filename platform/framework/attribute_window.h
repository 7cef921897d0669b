#pragma once
// The attribute table window of a layer or stand-alone table: a dockable
// window with the rows (read on demand), the selected rows shown and chosen
// from it, a record counter, and Refresh.
#include <vector>

#include <QDockWidget>

#include "platform/carto/imap.h"

class QLabel;
class QTableView;

namespace framework {

class AttributeTableModel;

class AttributeWindow final : public QDockWidget {
public:
    AttributeWindow(IUnknown* layer_or_table, IMap* map, QWidget* parent = nullptr);

    // The dockable window's id: the table's kind and its object.
    QString uid() const;
    bool shows(IUnknown* layer_or_table) const;
    AttributeTableModel* model() { return model_; }
    QTableView* view() { return view_; }
    // "(N out of M Selected)".
    QString counter_text() const;

    void refresh();
    // Refreshes when another program rewrote the table's files.
    void follow_files();
    const std::wstring& name() const { return name_; }
    // Shows another layer or table (the same one of a reopened document).
    void rebind_to(IUnknown* layer_or_table, IMap* map);
    // Widens the columns to their contents (within a limit); the size that
    // shows them and a few rows.
    QSize fit_columns();
    // Makes the rows the selection, as clicking them does.
    void select_rows(const std::vector<int>& rows);

private:
    void update_counter();

    IMapPtr map_;
    std::wstring name_;
    QString uid_;
    AttributeTableModel* model_;
    QTableView* view_;
    QLabel* counter_;
    bool syncing_ = false;
};

}  // namespace framework
