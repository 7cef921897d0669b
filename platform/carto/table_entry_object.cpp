/*
 * Answers dataset questions for an entry by passing them to the dataset behind core_'s table. When
 * no table is open, the name comes from the stored source and the other answers are empty or null.
 */
#include "platform/carto/table_entry_object.h"

#include "platform/geodatabase/workspace.h"

namespace carto {

void TableEntryObject::not_here(const wchar_t* what) const
{
    // For a layer, Copy gives "Copy the dataset itself, not through its layer."
    _com_issue_errorex(E_NOTIMPL, std::wstring(what) + L" the dataset itself, not through its " + entry_kind() + L".");
}

std::wstring TableEntryObject::Name() const
{
    if (auto data = dataset())
        return data->Name();
    IDatasetNamePtr name(core_.source());
    return name ? name->Name() : L"";
}

std::wstring TableEntryObject::BrowseName() const
{
    auto data = dataset();
    return data ? data->BrowseName() : Name();
}

void TableEntryObject::put_BrowseName(const std::wstring& name)
{
    // Without an open dataset the new name is dropped without an error.
    if (auto data = dataset())
        data->put_BrowseName(name);
}

std::wstring TableEntryObject::Category() const
{
    auto data = dataset();
    return data ? data->Category() : L"";
}

IWorkspacePtr TableEntryObject::Workspace() const
{
    auto data = dataset();
    return data ? data->Workspace() : nullptr;
}

INamePtr TableEntryObject::Copy(const std::wstring&, IWorkspace*)
{
    not_here(L"Copy");
}

void TableEntryObject::Delete()
{
    not_here(L"Delete");
}

void TableEntryObject::Rename(const std::wstring&)
{
    not_here(L"Rename");
}

}  // namespace carto
