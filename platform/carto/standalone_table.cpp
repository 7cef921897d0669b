#include "platform/carto/standalone_table.h"

#include "platform/carto/data_source.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"

namespace carto {

namespace {

const PersistClassRegistrar<StandaloneTable> registrar(CLSID_StandaloneTable, L"StandaloneTable");

[[noreturn]] void not_here(const wchar_t* what)
{
    _com_issue_errorex(E_NOTIMPL, std::wstring(what) + L" the dataset itself, not through its table entry.");
}

}  // namespace

IStandaloneTablePtr make_standalone_table(ITable* table)
{
    auto entry = com::make<StandaloneTable>();
    entry->putref_Table(table);
    return IStandaloneTablePtr(entry.get());
}

void StandaloneTable::adopt_table()
{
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
    return ITablePtr(open_name(name, nullptr)) != nullptr;
}

std::wstring StandaloneTable::Name() const
{
    if (auto data = dataset())
        return data->Name();
    IDatasetNamePtr name(core_.source());
    return name ? name->Name() : L"";
}

std::wstring StandaloneTable::BrowseName() const
{
    auto data = dataset();
    return data ? data->BrowseName() : Name();
}

void StandaloneTable::put_BrowseName(const std::wstring& name)
{
    if (auto data = dataset())
        data->put_BrowseName(name);
}

std::wstring StandaloneTable::Category() const
{
    auto data = dataset();
    return data ? data->Category() : L"";
}

IWorkspacePtr StandaloneTable::Workspace() const
{
    auto data = dataset();
    return data ? data->Workspace() : nullptr;
}

INamePtr StandaloneTable::Copy(const std::wstring&, IWorkspace*)
{
    not_here(L"Copy");
}

void StandaloneTable::Delete()
{
    not_here(L"Delete");
}

void StandaloneTable::Rename(const std::wstring&)
{
    not_here(L"Rename");
}

void StandaloneTable::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("name", name_);
    core_.save(record, context);
}

void StandaloneTable::LoadProperties(const PersistReader& record, PersistContext& context)
{
    name_ = record.text_or("name", L"");
    core_.load(record, context);
    adopt_table();
}

}  // namespace carto
