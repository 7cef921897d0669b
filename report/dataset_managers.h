#pragma once
// The groups of the data-source list that detail bands draw their rows from:
// the user's standalone tables, and the fixed kinds bound to the reported
// features. Each answers by position, as its designer would ask.
#include <string>
#include <utility>
#include <vector>

#include "platform/geodatabase/table.h"

class QWidget;

class IDatasetManager {
public:
    virtual ~IDatasetManager() = default;
    virtual std::wstring GroupName() const = 0;
    virtual long DatasetCount() const = 0;
    virtual std::wstring DatasetName(long index) const = 0;
    // Asks the user for one more data set; its index, or -1 when none was added.
    virtual long AddDataset(QWidget* owner) = 0;
    // True for a list the user fills and edits, false for a fixed kind.
    virtual bool Editable() const = 0;
    virtual std::wstring AddCaption() const = 0;
    virtual int ImageIndex() const = 0;
    // The detail band kind whose rows this group gives.
    virtual int Kind() const = 0;
    virtual void Clear() = 0;
    virtual long ColumnCount(long dataset) const = 0;
    virtual std::wstring ColumnName(long dataset, long column) const = 0;
    virtual std::wstring ColumnCaption(long dataset, long column) const = 0;
    virtual bool ColumnOffered(long dataset, long column) const = 0;
};

// "Map Data": standalone tables offered to detail bands of the dataset kind.
class CArcDatasetManager : public IDatasetManager {
public:
    std::wstring GroupName() const override { return L"Map Data"; }
    long DatasetCount() const override { return TableCount(); }
    std::wstring DatasetName(long index) const override { return TableName(index); }
    // The catalog dialog "Select Table" over table sources.
    long AddDataset(QWidget* owner) override;
    bool Editable() const override { return true; }
    std::wstring AddCaption() const override { return L"Add Dataset"; }
    int ImageIndex() const override { return 0; }
    int Kind() const override { return 5; }
    void Clear() override { tables_.clear(); }
    // 0 for a bad index; a failure of the table shows the engine's error box.
    long ColumnCount(long dataset) const override;
    std::wstring ColumnName(long dataset, long column) const override;
    std::wstring ColumnCaption(long dataset, long column) const override;
    // Geometry and blob fields are not offered.
    bool ColumnOffered(long dataset, long column) const override;

    long TableCount() const { return static_cast<long>(tables_.size()); }
    std::wstring TableName(long index) const;
    // Appends a table; returns its index.
    long AddTable(ITable* table);
    // The table whose dataset name equals `name` exactly; null when none.
    ITablePtr FindTable(const std::wstring& name) const;

private:
    IFieldPtr field(long dataset, long column) const;

    std::vector<ITablePtr> tables_;
};

// A fixed kind: one data set named as the group, with a fixed column table.
class CStdDatasetManager : public IDatasetManager {
public:
    using column = std::pair<std::wstring, std::wstring>;  // name, caption

    CStdDatasetManager(std::wstring name, std::vector<column> columns, int image_index, int kind)
        : name_(std::move(name)), columns_(std::move(columns)), image_index_(image_index), kind_(kind)
    {
    }
    std::wstring GroupName() const override { return name_; }
    long DatasetCount() const override { return 1; }
    std::wstring DatasetName(long) const override { return name_; }
    long AddDataset(QWidget*) override { return -1; }
    bool Editable() const override { return false; }
    std::wstring AddCaption() const override { return {}; }
    int ImageIndex() const override { return image_index_; }
    int Kind() const override { return kind_; }
    void Clear() override {}
    long ColumnCount(long) const override { return static_cast<long>(columns_.size()); }
    std::wstring ColumnName(long, long column) const override;
    std::wstring ColumnCaption(long, long column) const override;
    bool ColumnOffered(long, long) const override { return true; }

private:
    std::wstring name_;
    std::vector<column> columns_;
    int image_index_;
    int kind_;
};

// The fixed kinds in the data-source list's order: selected feature, its
// fields, its geometries, the points of a geometry.
std::vector<CStdDatasetManager> standard_dataset_managers();
