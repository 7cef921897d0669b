/*
 * Attaches a table entry to its data and gives it a name. Setting a table, setting a source name
 * and loading a record each update core_ first and then call adopt_table.
 */
#include "platform/carto/standalone_table.h"

#include "platform/carto/data_source.h"
#include "platform/geodatabase/table.h"

namespace carto {

namespace {
const PersistClassRegistrar<StandaloneTable> registrar(CLSID_StandaloneTable, L"StandaloneTable");
}

IStandaloneTablePtr make_standalone_table(ITable* table)
{
    auto entry = com::make<StandaloneTable>();
    entry->putref_Table(table);
    return IStandaloneTablePtr(entry.get());
}

void StandaloneTable::adopt_table()
{
    // Only an empty name is filled, so a name given by the user, or taken from an earlier table,
    // survives a change of table.
    if (name_.empty()) {
        if (auto data = dataset())
            name_ = data->BrowseName();
    }
}

void StandaloneTable::putref_Table(ITable* table)
{
    core_.set_table(table);
    adopt_table();
}

void StandaloneTable::put_DataSourceName(IName* name)
{
    if (!name)
        _com_issue_errorex(E_POINTER, L"No data source name.");
    core_.connect(name, nullptr);
    adopt_table();
}

bool StandaloneTable::Connect(IName* name)
{
    // Only tests whether the name opens as a table; core_ keeps its present source.
    return ITablePtr(open_name(name, nullptr)) != nullptr;
}

void StandaloneTable::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("name", name_);
    core_.save(record, context);
}

void StandaloneTable::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // The saved name must be read before adopt_table runs, which then fills it only if it is
    // empty.
    name_ = record.text_or("name", L"");
    core_.load(record, context);
    adopt_table();
}

}  // namespace carto
