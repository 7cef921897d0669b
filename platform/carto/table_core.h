#pragma once
// What feature layers and stand-alone tables do over their table: the data
// source (and whether it opened), the definition query, the selection, the
// field infos and the display field, with their records.
#include <string>
#include <vector>

#include "platform/carto/field_info.h"
#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/name.h"

namespace carto {

class TableCore {
public:
    ITablePtr table() const { return table_; }
    INamePtr source() const { return source_; }
    bool valid() const { return table_ != nullptr; }

    // Shows the table (null: none); the definition query stays, the selection
    // starts empty, field infos of fields that remain are kept.
    void set_table(ITable* table);
    // Takes the data source: opens it when it can, else keeps the name and
    // is broken. True when it opened.
    bool connect(IName* name, PersistContext* context);

    const std::wstring& definition() const { return definition_; }
    void set_definition(const std::wstring& where);
    // A new filter: the caller's (copied, or a plain one) with the
    // definition query joined to its where clause, each side bracketed.
    IQueryFilterPtr combined(IQueryFilter* filter) const;
    ICursorPtr search(IQueryFilter* filter, bool recycling) const;

    ISelectionSetPtr selection();
    void set_selection(ISelectionSet* selection);
    void select(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one);
    void clear_selection();

    long field_count() const;
    IFieldPtr field(long index) const;
    IFieldInfoPtr field_info(long index) const;
    long find_field(const std::wstring& name) const;

    const std::wstring& display_field() const { return display_field_; }
    void set_display_field(const std::wstring& field) { display_field_ = field; }

    // The members "source", "definition_expression", "display_field",
    // "field_infos" and "selection". A broken source keeps the stored field
    // infos and selection so that saving again loses nothing.
    void save(PersistNode& record, PersistContext& context);
    void load(const PersistReader& record, PersistContext& context);

private:
    void build_field_infos() const;
    // Builds the infos again when a tool added or deleted fields of the
    // table in place since they were built: new fields get default infos,
    // the others keep theirs.
    void follow_fields() const;
    void apply_stored_infos(const PersistNode& infos, PersistContext& context);

    ITablePtr table_;
    INamePtr source_;
    std::wstring definition_;
    ISelectionSetPtr selection_;
    // In step with the table's fields (follow_fields).
    mutable std::vector<com::ptr<FieldInfo>> infos_;
    mutable std::vector<std::wstring> info_names_;
    std::wstring display_field_;
    PersistNode kept_infos_;
    std::vector<long long> kept_selection_;
};

}  // namespace carto
