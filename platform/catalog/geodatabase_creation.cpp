/*
 * Builds the path of a new geodatabase from a folder and a typed name, and creates it. The
 * interactive flow runs the catalog dialog in save mode, refuses a name that is taken, and only
 * then passes folder and name to create_geodatabase. Path and creation both strip a typed
 * extension and add the kind's own, so the path tested is formed by the same naming rule as the
 * one created.
 */
#include "platform/catalog/geodatabase_creation.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "platform/catalog/gx_dialog.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/ui/message_box.h"

namespace catalog {
namespace {

const wchar_t* extension_of(gx_kind kind)
{
    // Every kind but file_gdb gets ".gpkg" here; create_geodatabase turns other kinds away through
    // workspace_kind before it asks for an extension.
    return kind == gx_kind::file_gdb ? L".gdb" : L".gpkg";
}

gdb::WorkspaceKind workspace_kind(gx_kind kind)
{
    if (kind == gx_kind::file_gdb)
        return gdb::WorkspaceKind::FileGdb;
    if (kind == gx_kind::personal_gdb)
        return gdb::WorkspaceKind::GeoPackage;
    throw _com_error(E_INVALIDARG, L"Only file and personal geodatabases can be created.");
}

// Strips one extension at most, ignoring the case of the name; the extension itself must be in
// lower case. "Roads.GDB" gives "Roads", "a.gdb.gdb" gives "a.gdb", and ".gdb" alone gives an
// empty stem.
std::wstring without_extension(std::wstring name, const std::wstring& extension)
{
    if (name.size() >= extension.size()) {
        bool same = true;
        for (std::size_t i = 0; i < extension.size(); ++i)
            same =
                same && static_cast<wchar_t>(std::towlower(name[name.size() - extension.size() + i])) == extension[i];
        if (same)
            name.resize(name.size() - extension.size());
    }
    return name;
}

}  // namespace

std::wstring new_geodatabase_path(gx_kind kind, const std::wstring& folder, const std::wstring& typed_name)
{
    const std::wstring extension = extension_of(kind);
    const std::wstring stem = without_extension(typed_name, extension);
    if (stem.empty())
        return {};
    return folder + (folder.ends_with(L'/') ? L"" : L"/") + stem + extension;
}

std::wstring create_geodatabase(gx_kind kind, const std::wstring& folder, const std::wstring& typed_name)
{
    const gdb::WorkspaceKind target = workspace_kind(kind);
    const std::wstring stem = without_extension(typed_name, extension_of(kind));
    // Control characters, such as a tab or line break pasted into the name, are refused before
    // anything is created.
    const bool bad_character = std::any_of(stem.begin(), stem.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
    if (stem.empty() || bad_character)
        throw _com_error(E_INVALIDARG, L"\"" + typed_name + L"\" is not a valid geodatabase name.");
    return gdb::create_workspace_at(target, folder, stem + extension_of(kind));
}

std::wstring create_geodatabase_interactively(gx_kind kind, const std::wstring& title, const std::wstring& refusal,
                                              const std::wstring& caption, QWidget* owner)
{
    const IGxDialogPtr dialog = new_gx_dialog();
    // The same dialog object through another interface, so the filter set here is the one the
    // dialog uses.
    const IGxObjectFilterCollectionPtr filters(dialog);
    filters->RemoveAllFilters();
    const CLSID filter =
        kind == gx_kind::file_gdb ? CLSID_GxFilterFileGeodatabases : CLSID_GxFilterPersonalGeodatabases;
    filters->AddFilter(new_gx_object_filter(filter), false);
    dialog->put_Title(title);
    if (!dialog->DoModalSave(owner))
        return {};
    const std::wstring path = new_geodatabase_path(kind, dialog->FinalLocation()->FullName(), dialog->Name());
    std::error_code error;
    // With an error code, exists answers false instead of throwing, and creation then reports what
    // is wrong with the path.
    if (dialog->ReplacingObject() || std::filesystem::exists(com::to_path(path), error)) {
        ui::message_box(owner, refusal, caption, MB_ICONEXCLAMATION);
        return {};
    }
    // A name that is empty or only an extension ends the flow without a message. Errors raised by
    // the creation below are not caught here and reach the caller.
    if (path.empty())
        return {};
    return create_geodatabase(kind, dialog->FinalLocation()->FullName(), dialog->Name());
}

}  // namespace catalog
