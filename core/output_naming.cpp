/*
 * Turns a save dialog's location and typed name into an output path, and tells which kind of
 * geodatabase a chosen location is. The path functions work on text alone and differ in what they
 * do with an extension; the storage kind comes from the class of the location's workspace factory.
 */
#include "core/output_naming.h"

#include "core/field_utils_output.h"
#include "core/field_utils_text.h"
#include "core/workspace_utils_path.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace_factory.h"

namespace utils {
namespace {

std::wstring without_extension(const std::wstring& name, const std::wstring& extension)
{
    return detail::has_extension(name, extension) ? name.substr(0, name.size() - extension.size()) : name;
}

std::wstring lower_ascii(std::wstring text)
{
    for (auto& c : text)
        c = detail::ascii_lower(c);
    return text;
}

}  // namespace

std::wstring location_name_to_path(const std::wstring& location, const std::wstring& typed_name)
{
    return detail::join_path(location, typed_name);
}

std::wstring geodatabase_name_to_path(const std::wstring& location, const std::wstring& typed_name)
{
    // Only the personal geodatabase extension is cut; a typed ".gdb" stays in the name.
    return detail::join_path(location, without_extension(typed_name, personal_gdb_extension));
}

std::wstring new_geodatabase_path(const std::wstring& location, const std::wstring& typed_name,
                                  const std::wstring& extension)
{
    // Cut first and added again below, so "Roads.GDB" with ".gdb" gives "Roads" and then
    // "Roads.gdb". A name left empty by the cut gives an empty path too.
    const std::wstring name = without_extension(typed_name, extension);
    if (name.empty())
        return {};
    return detail::join_path(location, name + lower_ascii(extension));
}

int storage_type_of_name(IUnknown* location_name)
{
    IWorkspaceNamePtr workspace_name(location_name);
    // A feature dataset's name is no workspace name itself, so the kind is that of the workspace
    // holding it. Names of other datasets are not followed and end as the other kind.
    if (!workspace_name && IFeatureDatasetNamePtr(location_name))
        if (IDatasetNamePtr dataset_name = location_name)
            workspace_name = dataset_name->WorkspaceName();
    if (!workspace_name)
        return storage_kind_other;
    IWorkspaceFactoryPtr factory = workspace_name->WorkspaceFactory();
    if (!factory)
        return storage_kind_other;
    const CLSID factory_class = factory->GetClassID();
    if (factory_class == gdb::CLSID_AccessWorkspaceFactory)
        return storage_kind_personal_gdb;
    if (factory_class == gdb::CLSID_FileGDBWorkspaceFactory)
        return storage_kind_file_gdb;
    return storage_kind_other;
}

}  // namespace utils
