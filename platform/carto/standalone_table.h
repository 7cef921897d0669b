#pragma once
#include "platform/carto/persistent_object.h"
#include "platform/carto/table_core.h"
#include "platform/geodatabase/dataset.h"

inline const CLSID CLSID_StandaloneTable = com::guid_literal("{EE7C5047-E3DB-11D3-A096-00C04F6BC626}");

namespace carto {

// A table without shapes in a map's table list, with the same definition
// query, selection and field settings as feature layers.
class StandaloneTable final
    : public PersistentObject<StandaloneTable, IStandaloneTable, ITableDefinition, ITableSelection, IDisplayTable,
                              IAttributeTable, ITableFields, IDataLayer2, IDataset> {
public:
    std::wstring Name() override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    ITablePtr Table() override { return core_.table(); }
    void putref_Table(ITable* table) override;
    bool Valid() override { return core_.valid(); }
    std::wstring DisplayField() override { return core_.display_field(); }
    void put_DisplayField(const std::wstring& field) override { core_.set_display_field(field); }

    std::wstring DefinitionExpression() override { return core_.definition(); }
    void put_DefinitionExpression(const std::wstring& where) override { core_.set_definition(where); }

    ISelectionSetPtr SelectionSet() override { return core_.selection(); }
    void putref_SelectionSet(ISelectionSet* selection) override { core_.set_selection(selection); }
    void SelectRows(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one) override
    {
        core_.select(filter, method, just_one);
    }
    void Clear() override { core_.clear_selection(); }
    void SelectionChanged() override {}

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

    INamePtr DataSourceName() override { return core_.source(); }
    void put_DataSourceName(IName* name) override;
    bool Connect(IName* name) override;

    std::wstring Name() const override;
    std::wstring BrowseName() const override;
    void put_BrowseName(const std::wstring& name) override;
    esriDatasetType Type() const override { return esriDTTable; }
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

    CLSID GetClassID() override { return CLSID_StandaloneTable; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    IDatasetPtr dataset() const { return IDatasetPtr(core_.table()); }
    void adopt_table();

    std::wstring name_;
    TableCore core_;
};

// A new stand-alone table named after the dataset (its browse name).
IStandaloneTablePtr make_standalone_table(ITable* table);

}  // namespace carto
