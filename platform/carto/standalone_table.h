/*
 * Presents one table through the interfaces for its name, definition query, selection, source and
 * storage. Most calls go straight to the inherited core_, which holds the table and its settings,
 * while this class adds only the name. The members that bring in data are defined out of line
 * because they must also fill an empty name afterwards.
 */
#pragma once
#include "platform/carto/persistent_object.h"
#include "platform/carto/table_entry_object.h"

inline const CLSID CLSID_StandaloneTable = com::guid_literal("{EE7C5047-E3DB-11D3-A096-00C04F6BC626}");

namespace carto {

// A table without shapes in a map's table list, with the same definition
// query, selection and field settings as feature layers.
class StandaloneTable final : public PersistentObject<StandaloneTable, IStandaloneTable, ITableDefinition,
                                                      ITableSelection, TableEntryObject, IDataLayer2> {
public:
    std::wstring Name() override { return name_; }
    // Any text is accepted, and the table itself is not renamed. An empty name stays empty until
    // the next change of table or source fills it from the dataset.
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
    // Does nothing, so calling it after editing a selection set has no effect on this entry.
    void SelectionChanged() override {}

    INamePtr DataSourceName() override { return core_.source(); }
    // Connects core_ to the named source and raises E_POINTER for null, whereas Connect below only
    // reports whether a name can be opened.
    void put_DataSourceName(IName* name) override;
    bool Connect(IName* name) override;

    esriDatasetType Type() const override { return esriDTTable; }
    using TableEntryObject::Name;

    CLSID GetClassID() override { return CLSID_StandaloneTable; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    const wchar_t* entry_kind() const override { return L"table entry"; }
    // Call it after core_ has changed, not before, or the name would not come from the new table.
    void adopt_table();

    std::wstring name_;
};

// A new stand-alone table named after the dataset (its browse name).
IStandaloneTablePtr make_standalone_table(ITable* table);

}  // namespace carto
