/*
 * Keeps a table, its data source and the display state laid over it in step, whether or not the
 * source opens. A table arrives through set_table, or by name through connect, which calls
 * set_table; both rebuild the field infos. Queries and selections by filter pass through combined,
 * so the definition query limits both. Reading fields by index first brings the infos up to date
 * with the table. With no table, load puts the stored infos and ids aside, and save writes them
 * back.
 */
#include "platform/carto/table_core.h"

#include "platform/carto/data_source.h"
#include "platform/carto/persist_object.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/where_clause.h"

namespace carto {

namespace {

bool same_table(ITable* a, ITable* b)
{
    // COM identity holds between IUnknown pointers, so both sides are converted before comparing.
    // Two separate objects opened on one dataset fail this test and are matched below by name and
    // workspace.
    if (IUnknownPtr(a) == IUnknownPtr(b))
        return true;
    IDatasetPtr da(a), db(b);
    return da && db && da->Name() == db->Name() && da->Workspace() == db->Workspace();
}

std::vector<long long> ids_of(ISelectionSet* selection)
{
    std::vector<long long> ids;
    if (!selection)
        return ids;
    // The enumeration ends at the first negative id, so 0 counts as an object id.
    auto enumeration = selection->IDs();
    for (long long id = enumeration->Next(); id >= 0; id = enumeration->Next())
        ids.push_back(id);
    return ids;
}

}  // namespace

void TableCore::set_table(ITable* table)
{
    table_ = table;
    selection_ = nullptr;
    kept_selection_.clear();
    // With a null table, source_ stays as it was, so that messages and save can still name the
    // data source.
    if (table_)
        source_ = name_of_dataset(table_);
    // Must follow the change of table_: it reads the new table's fields but still looks up infos
    // under the old table's names.
    build_field_infos();
}

bool TableCore::connect(IName* name, PersistContext* context)
{
    ITablePtr table(open_name(name, context));
    set_table(table);
    // Replaces the name set_table derived from the table, and keeps the given one when nothing
    // opened.
    source_ = name;
    return table_ != nullptr;
}

void TableCore::follow_fields() const
{
    if (!table_)
        return;
    IFieldsPtr fields = table_->Fields();
    // Count and names are compared in order, so an added, deleted, renamed or moved field starts a
    // rebuild. A renamed field finds no info under its new name and gets a default one.
    bool same = static_cast<std::size_t>(fields->FieldCount()) == info_names_.size();
    for (long i = 0; same && i < fields->FieldCount(); ++i)
        same = fields->Field(i)->Name() == info_names_[static_cast<std::size_t>(i)];
    if (!same)
        build_field_infos();
}

void TableCore::build_field_infos() const
{
    // The new lists are filled apart because the old ones are searched meanwhile. With infos for
    // A, B, C and a table now holding A, C, D, the infos of A and C are reused, B's is dropped and
    // D gets a default.
    std::vector<com::ptr<FieldInfo>> infos;
    std::vector<std::wstring> names;
    if (table_) {
        auto fields = table_->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i) {
            auto field = fields->Field(i);
            com::ptr<FieldInfo> info;
            for (std::size_t k = 0; k < info_names_.size() && !info; ++k) {
                if (info_names_[k] == field->Name())
                    info = infos_[k];
            }
            infos.push_back(info ? info : default_field_info(field));
            names.push_back(field->Name());
        }
    }
    infos_ = std::move(infos);
    info_names_ = std::move(names);
}

void TableCore::set_definition(const std::wstring& where)
{
    // The check comes before the assignment, so a clause that raises leaves the old definition in
    // place. An empty text skips the check and removes the definition.
    if (!where.empty())
        gdb::check_where_clause(where);
    definition_ = where;
}

IQueryFilterPtr TableCore::combined(IQueryFilter* filter) const
{
    IQueryFilterPtr result = filter ? filter->Clone() : IQueryFilterPtr(gdb::new_query_filter());
    result->put_WhereClause(gdb::combine_where_clauses(result->WhereClause(), definition_));
    return result;
}

ICursorPtr TableCore::search(IQueryFilter* filter, bool recycling) const
{
    if (!table_)
        _com_issue_errorex(E_FAIL, L"The data source " + describe_data_source(source_) + L" is missing.");
    return table_->Search(combined(filter), recycling);
}

ISelectionSetPtr TableCore::selection()
{
    if (!table_)
        return nullptr;
    // Made on first use and then handed out until it is replaced or dropped. Callers share this
    // very set, so what they change in it changes the selection here.
    if (!selection_)
        selection_ = table_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    return selection_;
}

void TableCore::set_selection(ISelectionSet* selection)
{
    if (!selection) {
        clear_selection();
        return;
    }
    // Object ids mean something only within their own table, so a set from another one is refused.
    if (!table_ || !same_table(selection->Target(), table_))
        _com_issue_errorex(E_INVALIDARG, L"The selection set is of another table.");
    selection_ = selection;
}

void TableCore::select(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one)
{
    if (!table_)
        _com_issue_errorex(E_FAIL, L"The data source " + describe_data_source(source_) + L" is missing.");
    auto found = table_->Select(combined(filter), esriSelectionTypeIDSet,
                                just_one ? esriSelectionOptionOnlyOne : esriSelectionOptionNormal, nullptr);
    // Goes through selection() so that a set exists to combine with, even when nothing was
    // selected before.
    auto current = selection();
    // With 1, 2, 3 selected and 2, 4 found: New gives 2, 4; Add 1, 2, 3, 4; Subtract 1, 3; And 2;
    // XOR 1, 3, 4. New swaps in another set object, while the others work on the current one.
    switch (method) {
    case esriSelectionResultNew: selection_ = found; return;
    case esriSelectionResultAdd: current->Combine(found, esriSetUnion); return;
    case esriSelectionResultSubtract: current->Combine(found, esriSetDifference); return;
    case esriSelectionResultAnd: current->Combine(found, esriSetIntersection); return;
    case esriSelectionResultXOR: current->Combine(found, esriSetSymDifference); return;
    }
    _com_issue_errorex(E_INVALIDARG, L"A selection method is given by a code from 0 to 4.");
}

void TableCore::clear_selection()
{
    selection_ = nullptr;
    kept_selection_.clear();
}

long TableCore::field_count() const
{
    follow_fields();
    return static_cast<long>(infos_.size());
}

IFieldPtr TableCore::field(long index) const
{
    // Without a table the count is 0, so every index is refused before table_ is used.
    if (index < 0 || index >= field_count())
        _com_issue_errorex(E_INVALIDARG, L"There is no field " + std::to_wstring(index) + L".");
    return table_->Fields()->Field(index);
}

IFieldInfoPtr TableCore::field_info(long index) const
{
    // field_count() also refreshes infos_, so the index is checked against the list that is read
    // below.
    if (index < 0 || index >= field_count())
        _com_issue_errorex(E_INVALIDARG, L"There is no field " + std::to_wstring(index) + L".");
    return IFieldInfoPtr(infos_[index].get());
}

long TableCore::find_field(const std::wstring& name) const
{
    return table_ ? table_->Fields()->FindField(name) : -1;
}

void TableCore::save(PersistNode& record, PersistContext& context)
{
    record.set("source", save_data_source(source_, context));
    if (!definition_.empty())
        record.set("definition_expression", definition_);
    if (!display_field_.empty())
        record.set("display_field", display_field_);
    if (table_) {
        auto infos = PersistNode::list();
        auto fields = table_->Fields();
        follow_fields();
        for (long i = 0; i < field_count(); ++i) {
            auto info = save_object(infos_[i].get(), context);
            // The field's name goes with its info because load matches by name: an info still
            // finds its field after the fields change order.
            info.set("field", fields->Field(i)->Name());
            infos.append(std::move(info));
        }
        record.set("field_infos", std::move(infos));
    } else if (kept_infos_.kind() == PersistNode::Kind::list) {
        record.set("field_infos", kept_infos_);
    }
    const auto ids = table_ ? ids_of(selection_) : kept_selection_;
    if (!ids.empty()) {
        auto list = PersistNode::list();
        for (const long long id : ids)
            list.append(id);
        record.set("selection", std::move(list));
    }
}

void TableCore::apply_stored_infos(const PersistNode& infos, PersistContext& context)
{
    const PersistReader reader(infos, L"field_infos");
    for (const auto& item : reader.items()) {
        const long index = find_field(item.text("field"));
        // A stored info whose field has gone from the table is skipped, not treated as a fault.
        if (index < 0)
            continue;
        IUnknownPtr object = load_object(item, context);
        auto* info = dynamic_cast<FieldInfo*>(object.get());
        if (!info)
            item.fail(L"is not a field info");
        // The index comes from the table's fields, and infos_ has the same order because connect
        // has just built it.
        infos_[index] = com::ptr<FieldInfo>(info);
    }
}

void TableCore::load(const PersistReader& record, PersistContext& context)
{
    const auto name = record.has("source") ? load_data_source(record.child("source"), context) : nullptr;
    const auto definition = record.text_or("definition_expression", L"");
    if (!definition.empty()) {
        try {
            gdb::check_where_clause(definition);
        } catch (const _com_error& error) {
            record.fail(L"\"definition_expression\" is no where clause: " + error.Description());
        }
    }
    std::vector<long long> ids;
    {
        const std::vector<double> numbers = record.numbers("selection");
        ids.reserve(numbers.size());
        for (const double id : numbers) {
            // The negated range test also refuses NaN, and it runs before the cast, which is
            // undefined for values out of range. 7.5 casts to 7, differs and fails.
            if (!(id >= 0 && id < 0x1p63) || id != static_cast<double>(static_cast<long long>(id)))
                record.list_item("selection", ids.size()).fail(L"is not an object id");
            ids.push_back(static_cast<long long>(id));
        }
    }
    const PersistNode* infos = record.node().find("field_infos");
    if (infos && infos->kind() != PersistNode::Kind::list && !infos->is_null())
        record.fail(L"\"field_infos\" must be a list");

    // The checks above come first, so a record that fails them leaves the present table and
    // settings alone.
    connect(name, &context);
    definition_ = definition;
    display_field_ = record.text_or("display_field", L"");
    if (table_) {
        if (infos && infos->kind() == PersistNode::Kind::list)
            apply_stored_infos(*infos, context);
        if (!ids.empty())
            selection()->AddList(ids);
    } else {
        // Stored after connect, because set_table clears kept_selection_.
        kept_infos_ = infos ? *infos : PersistNode();
        kept_selection_ = std::move(ids);
    }
}

}  // namespace carto
