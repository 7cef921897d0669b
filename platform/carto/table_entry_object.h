#pragma once
// The part feature layers and stand-alone tables answer alike over their
// TableCore: the table as shown, the fields, and the dataset behind them.
// Copying, deleting and renaming belong to the dataset itself, not to the
// entry that shows it.
#include <string>

#include "platform/carto/itable_layer.h"
#include "platform/carto/table_core.h"
#include "platform/geodatabase/dataset.h"

namespace carto {

class TableEntryObject : public IDisplayTable, public IAttributeTable, public virtual ITableFields, public IDataset {
public:
    ITablePtr DisplayTable() override { return core_.table(); }
    ISelectionSetPtr DisplaySelectionSet() override { return core_.selection(); }
    ICursorPtr SearchDisplayTable(IQueryFilter* filter, bool recycling) override
    {
        return core_.search(filter, recycling);
    }
    ITablePtr AttributeTable() override { return core_.table(); }

    long FieldCount() override { return core_.field_count(); }
    IFieldPtr Field(long index) override { return core_.field(index); }
    IFieldInfoPtr FieldInfo(long index) override { return core_.field_info(index); }
    long FindField(const std::wstring& name) override { return core_.find_field(name); }

    std::wstring Name() const override;
    std::wstring BrowseName() const override;
    void put_BrowseName(const std::wstring& name) override;
    std::wstring Category() const override;
    INamePtr FullName() const override { return core_.source(); }
    IWorkspacePtr Workspace() const override;
    IEnumDatasetPtr Subsets() const override { return nullptr; }
    bool CanCopy() const override { return false; }
    INamePtr Copy(const std::wstring&, IWorkspace*) override;
    bool CanDelete() const override { return false; }
    void Delete() override;
    bool CanRename() const override { return false; }
    void Rename(const std::wstring&) override;

protected:
    // What the entry is called in messages: "layer", "table entry".
    virtual const wchar_t* entry_kind() const = 0;
    IDatasetPtr dataset() const { return IDatasetPtr(core_.table()); }

    TableCore core_;

private:
    [[noreturn]] void not_here(const wchar_t* what) const;
};

}  // namespace carto
