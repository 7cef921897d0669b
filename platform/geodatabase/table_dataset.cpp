// What a table does as a dataset: its category and name object, copying,
// deleting and renaming.
#include <fcntl.h>
#include <gdal_priv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <string>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/system_error_text.h"
#include "platform/geodatabase/catalog_change.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/folder_access.h"
#include "platform/geodatabase/layer_index.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_read_back.h"
#include "platform/geodatabase/safety/shapefile_sync.h"
#include "platform/geodatabase/dataset_create.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {

std::wstring table_category(const TableCore& core)
{
    const bool spatial = core.is_spatial();
    switch (core.workspace().kind()) {
    case WorkspaceKind::FileGdb: return spatial ? L"File Geodatabase Feature Class" : L"File Geodatabase Table";
    case WorkspaceKind::GeoPackage:
        return spatial ? L"Personal Geodatabase Feature Class" : L"Personal Geodatabase Table";
    case WorkspaceKind::ShapefileFolder: return spatial ? L"Shapefile" : L"dBASE Table";
    case WorkspaceKind::RasterFolder: break;
    }
    return L"Table";
}

INamePtr table_full_name(const TableCore& core)
{
    IWorkspaceNamePtr workspace = INamePtr(IDatasetPtr(core.workspace().object())->FullName());
    if (!core.is_spatial())
        return INamePtr(new_table_name(workspace, core.name()));
    IDatasetNamePtr feature_dataset;
    const std::wstring fd = feature_dataset_of(core);
    if (!fd.empty())
        feature_dataset = new_feature_dataset_name(workspace, fd);
    return INamePtr(new_feature_class_name(workspace, core.name(), feature_dataset));
}

INamePtr copy_table(TableCore& core, const std::wstring& copy_name, IWorkspace* target)
{
    WorkspaceCore* destination = workspace_core_of(target);
    if (!destination)
        raise(E_INVALIDARG, L"No target workspace was given for the copy of '" + core.name() + L"'.");
    destination->open_for_update();
    GDALDataset& dataset = destination->dataset();
    const std::string name = to_utf8(copy_name);
    if (name.empty())
        raise(E_INVALIDARG, L"The copy of '" + core.name() + L"' needs a name.");
    if (layer_index(dataset, name) >= 0)
        raise(E_INVALIDARG,
              L"The dataset '" + copy_name + L"' already exists in '" + com::path_text(destination->path()) + L"'.");
    core.claim_layer(nullptr);
    destination->detach_streams();
    GdalErrorScope quiet;
    OGRLayer* copy = dataset.CopyLayer(&core.layer(), name.c_str(), nullptr);
    if (!copy) {
        const int index = layer_index(dataset, name);
        const std::wstring what = L"Cannot copy '" + core.name() + L"' to '" + copy_name + L"'";
        if (index >= 0)
            dataset.DeleteLayer(index);
        raise_gdal(E_FAIL, what);
    }
    destination->note_write();
    IWorkspaceNamePtr workspace = INamePtr(IDatasetPtr(target)->FullName());
    const std::wstring copied = from_utf8(copy->GetName());
    if (copy->GetLayerDefn()->GetGeomFieldCount() > 0)
        return INamePtr(new_feature_class_name(workspace, copied));
    return INamePtr(new_table_name(workspace, copied));
}

namespace {

// The driver removes a shapefile's files without a word when one stays
// (a folder turned read-only): a file left is named, and the delete fails.
void check_members_removed(const std::filesystem::path& folder, const std::wstring& name,
                           const std::wstring& cannot_delete)
{
    const auto left = shapefile_own_files(folder, name);
    if (left.empty())
        return;
    const int reason = ::access(folder.c_str(), W_OK) != 0 ? errno : 0;
    raise(E_FAIL, cannot_delete + L": '" + com::path_text(left.front()) + L"' could not be removed" +
                      (reason != 0 ? L": " + system_error_text(reason) : std::wstring()) + L".");
}

}  // namespace

void delete_table(TableCore& core)
{
    core.workspace().open_for_update();
    GDALDataset& dataset = core.workspace().dataset();
    const int index = layer_index(dataset, core.layer_name());
    if (index < 0)
        raise(E_FAIL, L"The table '" + core.name() + L"' no longer exists.");
    // The file geodatabase driver drops the table from its catalog before it
    // removes the files, and does not say when it cannot: they would stay
    // behind, out of reach, while the table stays visible to be deleted later.
    core.workspace().check_outside_session(core.name(), L"Cannot delete '" + core.name() + L"'");
    const std::filesystem::path folder = core.workspace().folder();
    if (core.workspace().kind() == WorkspaceKind::FileGdb && !folder_is_writable(folder))
        raise(E_FAIL, unwritable_folder_text(folder) + L". Cannot delete '" + core.name() + L"'.");
    core.workspace().detach_streams();
    const std::wstring cannot_delete = L"Cannot delete '" + core.name() + L"'";
    CatalogChange catalog(core.workspace(), cannot_delete, core.layer_name());
    {
        GdalErrorScope quiet;
        if (dataset.DeleteLayer(index) != OGRERR_NONE)
            catalog.fail();
    }
    catalog.check();
    if (core.workspace().kind() == WorkspaceKind::ShapefileFolder)
        check_members_removed(folder, core.name(), cannot_delete);
    catalog.commit();
    // A driver whose copy of the catalog failed drops the class in memory
    // only, and says nothing.
    if (core.workspace().kind() == WorkspaceKind::FileGdb && !core.workspace().in_transaction() &&
        !fresh_file_gdb_table_file(core.workspace().path(), core.layer_name()).empty())
        raise(E_FAIL, cannot_delete + L": the geodatabase still lists it after the change was saved.");
    core.mark_deleted();
    core.workspace().unregister_table(core);
}

namespace {

// What the small file holds; nothing when it cannot be read.
std::optional<std::string> file_text(const std::filesystem::path& file)
{
    win::file_descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return fd.get() < 0 ? std::nullopt : win::read_at_most(fd.get(), 1 << 20);
}

// A shapefile layer the driver made learns its .prj's name when its
// coordinate system is set again, which writes the same text. The driver
// does not check that write: the text is read back, and put back when it
// differs. False, with errno, when the .prj cannot be read or put back.
bool learn_projection_file(OGRLayer& layer, const std::filesystem::path& prj)
{
    OGRSpatialReference* sr = layer.GetSpatialRef();
    if (!sr)
        return true;
    const auto before = file_text(prj);
    if (!before)
        return false;
    OGRGeomFieldDefn definition("", layer.GetGeomType());
    definition.SetSpatialRef(sr);
    {
        GdalErrorScope quiet;
        errno = 0;
        if (layer.AlterGeomFieldDefn(0, &definition, ALTER_GEOM_FIELD_DEFN_SRS_FLAG) != OGRERR_NONE)
            return false;
    }
    if (file_text(prj) == before)
        return true;
    errno = 0;
    std::ofstream out(prj, std::ios::binary | std::ios::trunc);
    out.write(before->data(), static_cast<std::streamsize>(before->size()));
    out.close();
    return out.good() && file_text(prj) == before;
}

}  // namespace

void rename_table(TableCore& core, const std::wstring& name)
{
    const std::string new_name = to_utf8(name);
    if (new_name.empty())
        raise(E_INVALIDARG, L"A dataset needs a name.");
    core.workspace().open_for_update();
    if (layer_index(core.workspace().dataset(), new_name) >= 0)
        raise(E_INVALIDARG, L"The dataset '" + name + L"' already exists.");
    core.workspace().check_outside_session(core.name(), L"Cannot rename '" + core.name() + L"'");
    if (core.workspace().kind() == WorkspaceKind::GeoPackage && listed_without_table(core.workspace(), new_name))
        raise(E_FAIL, L"Cannot rename '" + core.name() + L"' to '" + name + L"': " + listed_without_table_text(name));
    // The driver renames the index triggers it finds.
    core.workspace().complete_spatial_indexes();
    const std::wstring cannot_rename = L"Cannot rename '" + core.name() + L"' to '" + name + L"'";
    // It renames a shapefile's .prj only when it knows the file, which one it
    // made does not; refused inside an edit session, as it always was.
    const bool made_here = core.workspace().made_here(core.layer_name());
    if (made_here && core.workspace().is_being_edited())
        raise(E_FAIL, L"Cannot rename '" + core.name() + L"' to '" + name + L"' while '" +
                          com::path_text(core.workspace().path()) +
                          L"' is being edited: save or discard the edits first.");
    core.claim_layer(nullptr);
    if (made_here) {
        const auto prj = core.workspace().path() / com::to_path(from_utf8(core.layer_name()) + L".prj");
        if (!learn_projection_file(core.layer(), prj)) {
            const int error = errno;
            raise(E_FAIL, cannot_rename + L": its .prj could not be written again" +
                              (error != 0 ? L": " + system_error_text(error) : std::wstring()) + L".");
        }
        core.workspace().forget_made_here(core.layer_name());
    }
    if (core.workspace().kind() == WorkspaceKind::ShapefileFolder) {
        GdalErrorScope quiet;
        // Rows that never reached the files would be lost under the new name.
        if (core.layer().SyncToDisk() != OGRERR_NONE)
            raise_gdal(E_FAIL, cannot_rename);
        sync_shapefile_files(core.workspace().path(), from_utf8(core.layer_name()));
        // Nor may files that read back otherwise than the driver holds them.
        bool more_rows = false;
        if (const std::wstring problem =
                shapefile_read_back_problem(core.workspace().path(), core.layer_name(), core.layer(), &more_rows);
            !problem.empty())
            raise(E_FAIL, cannot_rename + L": " + problem +
                              (more_rows ? L": another program wrote it meanwhile." : L" (is the disk full?)."));
    }
    CatalogChange catalog(core.workspace(), cannot_rename, core.layer_name());
    {
        GdalErrorScope quiet;
        errno = 0;
        if (core.layer().Rename(new_name.c_str()) != OGRERR_NONE) {
            // The shapefile driver's words leave out the system's reason; a
            // geodatabase's catalog change knows its own.
            if (const int error = errno; error != 0 && core.workspace().kind() == WorkspaceKind::ShapefileFolder)
                raise(E_FAIL, cannot_rename + L": " + system_error_text(error) + L".");
            catalog.fail();
        }
    }
    catalog.check();
    catalog.commit();
    core.workspace().unregister_table(core);
    core.rename(new_name);
    core.workspace().register_table(core);
}

bool table_can_edit(const TableCore& core)
{
    if (core.deleted())
        return false;
    const WorkspaceCore& workspace = core.workspace();
    // Changes make files beside the data (journals, rewritten tables).
    if (!folder_is_writable(workspace.folder()))
        return false;
    auto writable = [](const std::filesystem::path& file) {
        return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
    };
    switch (workspace.kind()) {
    case WorkspaceKind::GeoPackage: return writable(workspace.path());
    case WorkspaceKind::ShapefileFolder: {
        const auto files = shapefile_own_files(workspace.path(), from_utf8(core.layer_name()));
        return !files.empty() && std::all_of(files.begin(), files.end(), writable);
    }
    case WorkspaceKind::FileGdb: return writable(workspace.path());
    default: return false;
    }
}

}  // namespace gdb
