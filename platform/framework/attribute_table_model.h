#pragma once
// The rows of a layer's or stand-alone table's display table (through its
// definition query) as a Qt table model. Row ids are read once per refresh;
// the values of rows are read in blocks when the view asks for them.
// Selected rows carry the selection colour. Rows sort by a column's values
// (numbers as numbers, empty values first) and keep that order on refresh.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/field.h"

namespace framework {

class AttributeTableModel final : public QAbstractTableModel {
public:
    explicit AttributeTableModel(IUnknown* layer_or_table, QObject* parent = nullptr);

    IUnknownPtr source() const { return source_; }
    // Reads the row ids and the selection again; the fields too when the
    // source shows another table than before.
    void refresh();
    // Whether another program rewrote the table's files since the rows were read.
    bool files_changed() const;
    // Takes another layer or table (the same window shows it).
    void rebind(IUnknown* layer_or_table);
    // Called, once the view's paint is over, when the view asked for rows of
    // a table whose files or fields changed since they were read; refresh()
    // by default.
    std::function<void()> on_stale;

    long long oid_at(int row) const { return oids_.at(static_cast<std::size_t>(row)); }
    int row_of(long long oid) const;
    bool is_selected(int row) const;
    long selected_count() const { return static_cast<long>(selected_.size()); }
    // Makes the rows the selection of the layer or table.
    void select_rows(const std::vector<int>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column below 0 gives the table's own order back.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Column {
        long field;
        QString title;
        bool geometry;
    };
    const std::vector<QString>& block(int row) const;
    // The texts of one row; empty where its value cannot be read.
    std::vector<QString> row_texts(long long oid, IFields* fields) const;
    void refresh_after_paint() const;
    // The table the source shows now, and its visible fields.
    void read_fields();
    void read_selection();
    void order_rows();

    IUnknownPtr source_;
    ITablePtr table_;
    std::vector<Column> columns_;
    // The table's fields when the columns were read.
    std::vector<std::wstring> field_names_;
    std::vector<long long> oids_;
    std::set<long long> selected_;
    mutable std::map<int, std::vector<std::vector<QString>>> blocks_;
    unsigned long files_read_ = 0;
    mutable bool refresh_queued_ = false;
    int sort_column_ = -1;
    Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace framework
