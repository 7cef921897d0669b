// Workspace objects: geodatabases (with edit sessions), shapefile folders
// and raster folders.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/dataset_create.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/open_file_limit.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/win/file_operations.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_core.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geodatabase/write_batch.h"

namespace gdb {
namespace {

// Turns a caller's table name into the layer name the driver knows. In a shapefile folder
// "Roads.SHP" and "roads.dbf" lose their last four characters and become "Roads" and "roads",
// while "roads.shx" stays whole; for the other kinds the name is only converted to UTF-8.
std::string layer_name_for(WorkspaceKind kind, const std::wstring& name)
{
    std::wstring base = name;
    // The length test keeps substr in range for short names and leaves a bare ".shp" as it is, so
    // a name that isn't empty does not become empty here.
    if (kind == WorkspaceKind::ShapefileFolder && base.size() > 4) {
        const std::wstring ext = to_upper_ascii(base.substr(base.size() - 4));
        if (ext == L".SHP" || ext == L".DBF")
            base.resize(base.size() - 4);
    }
    return to_utf8(base);
}

// The layer name as the shapefile's own files spell it: the .shp's, else
// the .dbf's; `layer_name` when it is one of them or there is none.
std::string spelling_on_disk(const std::vector<std::filesystem::path>& members, const std::string& layer_name)
{
    std::string found;
    // The outer loop goes by extension, so the .shp files are looked at before the .dbf files
    // whatever order the members come in. Asked for "roads" with "Roads.shp" and "ROADS.dbf" on
    // disk, this gives "Roads"; asked for "ROADS", the .dbf matches exactly and "ROADS" is
    // returned.
    for (const wchar_t* extension : {L".shp", L".dbf"})
        for (const auto& file : members) {
            if (!iequals(com::path_text(file.extension()), extension))
                continue;
            const std::string stem = file.stem().string();
            if (stem == layer_name)
                return layer_name;
            // Only the first differing stem is kept. The search still goes on, since a later file
            // may carry exactly the spelling asked for.
            if (found.empty())
                found = stem;
        }
    return found.empty() ? layer_name : found;
}

// Whether the .shp or .dbf the driver read a shapefile folder's layer from
// is still there (a look needing no descriptor).
bool table_files_exist(const WorkspaceCore& core, OGRLayer& layer)
{
    const std::string name = layer.GetName();
    const std::filesystem::path base = core.files_folder(name) / name;
    std::error_code error;
    // With the error code passed in, a failed look counts as a missing file instead of throwing.
    // OpenTable then rereads the folder before it gives the layer up.
    return std::filesystem::exists(base.string() + ".shp", error) ||
        std::filesystem::exists(base.string() + ".dbf", error);
}

// Self is the complete object that derives from this mixin. It must offer workspace_core() and
// workspace_factory(), which the private helpers reach by a static_cast, so the mixin works only
// as a base of Self.
template <class Self>
class WorkspaceMixin : public virtual IWorkspace, public virtual ISQLSyntax {
public:
    std::wstring PathName() const override { return com::path_text(core().path()); }
    esriWorkspaceType Type() const override
    {
        return core().kind() == WorkspaceKind::ShapefileFolder || core().kind() == WorkspaceKind::RasterFolder
            ? esriFileSystemWorkspace
            : esriLocalDatabaseWorkspace;
    }
    IWorkspaceFactoryPtr WorkspaceFactory() const override { return factory(); }
    IEnumDatasetNamePtr DatasetNames(esriDatasetType type) const override
    {
        return workspace_dataset_names(core(), type);
    }
    IEnumDatasetPtr Datasets(esriDatasetType type) const override { return workspace_datasets(core(), type); }
    // Asks the disk at each call, so a workspace deleted by another program gives false even while
    // this object is still open. This overload throws when the path's state cannot be determined.
    bool Exists() const override { return std::filesystem::exists(core().path()); }
    bool IsDirectory() const override { return std::filesystem::is_directory(core().path()); }
    void ExecuteSQL(const std::wstring& statement) override
    {
        // The order matters: the workspace must be writable before held rows can be written, and
        // those rows must be written before the statement runs, or it would work on tables that
        // lack them. The dataset is fetched only after these steps and after the streams are
        // detached.
        core().open_for_update();
        core().write_held_rows();
        GdalErrorScope quiet;
        core().detach_streams();
        GDALDataset& dataset = core().dataset();
        OGRLayer* result = dataset.ExecuteSQL(to_utf8(statement).c_str(), nullptr, nullptr);
        // A null result is no sign of failure, since GDAL also returns null for a statement that
        // yields no rows. A result set belongs to the dataset that made it and must be released
        // there, here before the error check can raise.
        if (result)
            dataset.ReleaseResultSet(result);
        if (CPLGetLastErrorType() >= CE_Failure)
            raise_gdal(E_FAIL, L"The statement failed in '" + PathName() + L"'");
    }

    // Splits from the right: "db.owner.roads" gives database "db", owner "owner" and table
    // "roads", and "owner.roads" leaves the database empty. With four parts, "a.b.c.d" gives
    // database "a.b", owner "c" and table "d".
    void ParseTableName(const std::wstring& full_name, std::wstring& database, std::wstring& owner,
                        std::wstring& table) const override
    {
        database.clear();
        owner.clear();
        table = full_name;
        const auto dot = full_name.rfind(L'.');
        // In a shapefile folder a dot may start a file extension, so "roads.shp" comes back whole
        // as the table, with no owner.
        const bool file_extension = core().kind() == WorkspaceKind::ShapefileFolder;
        if (dot != std::wstring::npos && !file_extension) {
            table = full_name.substr(dot + 1);
            owner = full_name.substr(0, dot);
            const auto first = owner.rfind(L'.');
            if (first != std::wstring::npos) {
                // The database must be taken before the owner is cut down, because both come from
                // the same string.
                database = owner.substr(0, first);
                owner = owner.substr(first + 1);
            }
        }
    }
    // The database and owner are ignored, so the parts ParseTableName split off are not joined
    // again.
    std::wstring QualifyTableName(const std::wstring&, const std::wstring&, const std::wstring& table) const override
    {
        return table;
    }

private:
    // Const methods still get a core they can change: the object holds it through a pointer, and
    // constness does not pass through that.
    WorkspaceCore& core() const { return static_cast<const Self*>(this)->workspace_core(); }
    const IWorkspaceFactoryPtr& factory() const { return static_cast<const Self*>(this)->workspace_factory(); }
};

// Presents the workspace itself as a dataset whose subsets are its contents. Copying, deleting and
// renaming are refused twice over: the Can methods answer false, and the operations raise
// E_NOTIMPL for callers that did not ask.
template <class Self>
class WorkspaceDatasetMixin : public virtual IDataset {
public:
    // The last part of the path with its extension, so "/data/town.gdb" is named "town.gdb".
    std::wstring Name() const override { return com::path_text(core().path().filename()); }
    std::wstring BrowseName() const override { return Name(); }
    // A new browse name is dropped without an error, and BrowseName keeps following the path.
    void put_BrowseName(const std::wstring&) override {}
    esriDatasetType Type() const override { return esriDTContainer; }
    std::wstring Category() const override { return factory()->WorkspaceDescription(false); }
    INamePtr FullName() const override
    {
        return INamePtr(new_workspace_name(factory(), com::path_text(core().path())));
    }
    IWorkspacePtr Workspace() const override { return IWorkspacePtr(core().object()); }
    IEnumDatasetPtr Subsets() const override { return workspace_datasets(core(), esriDTAny); }
    bool CanCopy() const override { return false; }
    INamePtr Copy(const std::wstring&, IWorkspace*) override
    {
        raise(E_NOTIMPL, L"Workspaces are not copied through the workspace itself.");
    }
    bool CanDelete() const override { return false; }
    void Delete() override { raise(E_NOTIMPL, L"Workspaces are not deleted through the workspace itself."); }
    bool CanRename() const override { return false; }
    void Rename(const std::wstring&) override { raise(E_NOTIMPL, L"Workspaces cannot be renamed."); }

private:
    WorkspaceCore& core() const { return static_cast<const Self*>(this)->workspace_core(); }
    const IWorkspaceFactoryPtr& factory() const { return static_cast<const Self*>(this)->workspace_factory(); }
};

template <class Self>
class FeatureWorkspaceMixin : public virtual IFeatureWorkspace {
public:
    IFeatureClassPtr OpenFeatureClass(const std::wstring& name) override
    {
        ITablePtr table = OpenTable(name);
        // The assignment asks the table for its feature class interface and leaves null when it
        // has none, which is how a plain table is told apart.
        IFeatureClassPtr feature_class = table;
        if (!feature_class)
            raise(E_INVALIDARG,
                  L"'" + name + L"' in '" + com::path_text(core().path()) + L"' is a table, not a feature class.");
        return feature_class;
    }
    // Looks the layer up in stages, each tried only while the ones before gave nothing: the layers
    // already read, the files read again, then a read-only layer. The checks after them only
    // choose which error explains the failure.
    ITablePtr OpenTable(const std::wstring& name) override
    {
        std::string layer_name = layer_name_for(core().kind(), name);
        // Remembers that a .shp or .dbf was there, which later separates a shapefile that cannot
        // be read from a name that does not exist.
        bool has_table_file = false;
        if (core().kind() == WorkspaceKind::ShapefileFolder) {
            const auto members = shapefile_member_files(core().path(), shapefile_base_name(name));
            has_table_file = std::any_of(members.begin(), members.end(), [](const std::filesystem::path& file) {
                const std::wstring extension = com::path_text(file.extension());
                return iequals(extension, L".shp") || iequals(extension, L".dbf");
            });
            // A shapefile folder is read without its FIFOs and devices: one
            // that is a file of the named shapefile is named as the reason.
            for (const auto& file : members)
                if (win::is_special_file(file))
                    raise(E_INVALIDARG,
                          L"'" + com::path_text(file.filename()) + L"' in '" + com::path_text(core().path()) +
                              L"' is not a regular file.");
            // Asked by a name in another letter case than its file's, the
            // driver opens the shapefile as one more layer at every request.
            layer_name = spelling_on_disk(members, layer_name);
        }
        GdalErrorScope quiet;
        // An empty name skips the driver and both rereads, and ends in one of the errors below.
        OGRLayer* layer = layer_name.empty() ? nullptr : core().dataset().GetLayerByName(layer_name.c_str());
        // Deleted outside the workspace since it read them, the driver would
        // go on reading the files through the descriptors it holds.
        if (layer && core().kind() == WorkspaceKind::ShapefileFolder && !table_files_exist(core(), *layer))
            layer = core().reread_files() ? core().dataset().GetLayerByName(layer_name.c_str()) : nullptr;
        // Made by another program since the workspace read its files.
        if (!layer && !layer_name.empty() && core().reread_if_changed())
            layer = core().dataset().GetLayerByName(layer_name.c_str());
        // Files this user may only read, in a folder they may write.
        if (!layer && has_table_file)
            layer = core().read_only_layer(layer_name);
        // Out of descriptors, the folder's listing and the driver find nothing.
        if (!layer)
            if (const auto limit = open_file_limit_reached())
                raise(E_FAIL, L"Cannot open '" + name + L"' in '" + com::path_text(core().path()) + L"': " + *limit +
                                  L".");
        // Must come after the descriptor check, since a lack of descriptors also makes a sound
        // shapefile unreadable, and before the next error, which would deny that the files exist.
        if (!layer && has_table_file)
            raise_gdal(E_FAIL,
                       L"The shapefile '" + name + L"' in '" + com::path_text(core().path()) + L"' cannot be read");
        if (!layer)
            raise(E_FAIL, L"The dataset '" + name + L"' does not exist in '" + com::path_text(core().path()) + L"'.");
        return table_object(core(), *layer);
    }
    IFeatureDatasetPtr OpenFeatureDataset(const std::wstring& name) override
    {
        return open_feature_dataset(core().object(), name);
    }
    // The class ids, the feature type and the last text argument are ignored; the name, the fields
    // and the shape field name decide what is made.
    IFeatureClassPtr CreateFeatureClass(const std::wstring& name, IFields* fields, const GUID&, const GUID&,
                                        esriFeatureType, const std::wstring& shape_field_name,
                                        const std::wstring&) override
    {
        WriteBatch batch(core());
        IFeatureClassPtr created = create_feature_class(core(), name, fields, shape_field_name, L"");
        // Reached only when the creation returned. If it raises, the batch is left through its
        // destructor without end().
        batch.end();
        return created;
    }
    ITablePtr CreateTable(const std::wstring& name, IFields* fields, const GUID&, const GUID&,
                          const std::wstring&) override
    {
        WriteBatch batch(core());
        ITablePtr created = create_table(core(), name, fields);
        batch.end();
        return created;
    }
    IFeatureDatasetPtr CreateFeatureDataset(const std::wstring& name, ISpatialReference* sr) override
    {
        return create_feature_dataset(core(), name, sr);
    }

private:
    WorkspaceCore& core() const { return static_cast<const Self*>(this)->workspace_core(); }
};

// Only geodatabase workspaces include this mixin, so shapefile and raster folders offer no edit
// sessions. The edit state lives in the core, and nothing is kept here.
template <class Self>
class WorkspaceEditMixin : public virtual IWorkspaceEdit {
public:
    bool IsBeingEdited() const override { return core().is_being_edited(); }
    // The flag is ignored: a session starts the same way for true and false.
    void StartEditing(bool) override { core().start_editing(); }
    void StopEditing(bool save_edits) override { core().stop_editing(save_edits); }
    void StartEditOperation() override { core().start_operation(); }
    void StopEditOperation() override { core().stop_operation(); }
    void AbortEditOperation() override { core().abort_operation(); }
    bool HasEdits() const override { return core().has_edits(); }

private:
    WorkspaceCore& core() const { return static_cast<const Self*>(this)->workspace_core(); }
};

// Declared in the unnamed namespace, so only objects built here can answer a query for it. That is
// how the functions below recognise our own workspaces among other COM objects.
class IWorkspaceCoreAccess : public virtual IUnknown {
public:
    virtual WorkspaceCore& workspace_core() const = 0;
    // Adds a reference only while the object still has one, and otherwise returns false. A plain
    // AddRef could hand out an object whose destructor is already waiting to remove it from the
    // registry.
    virtual bool add_ref_unless_gone() noexcept = 0;
};

template <template <class> class... Mixins>
class WorkspaceObject final : public com::Object<IWorkspaceCoreAccess, Mixins<WorkspaceObject<Mixins...>>...> {
public:
    WorkspaceObject(std::unique_ptr<WorkspaceCore> core, IWorkspaceFactoryPtr factory, open_circle circle)
        : core_(std::move(core)), factory_(std::move(factory)), circle_(circle)
    {
        // The core learns its object before the registration, because from then on another thread
        // may find the workspace and use its core.
        core_->set_object(static_cast<IWorkspace*>(this));
        register_open_workspace(core_->path(), static_cast<IWorkspace*>(this), circle_);
    }
    // Leaves the registry alone unless it holds this object.
    ~WorkspaceObject() override
    {
        // Needs the same path and circle as the registration, since together they form the key.
        // The core is still alive here, as members are destroyed after the destructor's body.
        unregister_open_workspace(core_->path(), static_cast<IWorkspace*>(this), circle_);
    }
    WorkspaceCore& workspace_core() const override { return *core_; }
    const IWorkspaceFactoryPtr& workspace_factory() const { return factory_; }

    bool add_ref_unless_gone() noexcept override { return this->add_ref_unless_released(); }

private:
    std::unique_ptr<WorkspaceCore> core_;
    IWorkspaceFactoryPtr factory_;
    open_circle circle_;
};

using GeodatabaseWorkspace =
    WorkspaceObject<WorkspaceMixin, WorkspaceDatasetMixin, FeatureWorkspaceMixin, WorkspaceEditMixin>;
using ShapefileWorkspace = WorkspaceObject<WorkspaceMixin, WorkspaceDatasetMixin, FeatureWorkspaceMixin>;
using RasterFolderWorkspace = WorkspaceObject<WorkspaceMixin, WorkspaceDatasetMixin>;

}  // namespace

// The pointer is borrowed from the workspace object, so the caller must hold a reference to the
// workspace for as long as it uses the core.
WorkspaceCore* workspace_core_of(IUnknown* workspace)
{
    auto* access = com::query<IWorkspaceCoreAccess>(workspace);
    return access ? &access->workspace_core() : nullptr;
}

// For pointers taken from the registry, which holds no references. Callers keep the registry's
// mutex locked during the call, so that the destructor cannot finish and free the object
// meanwhile.
IWorkspacePtr reference_unless_gone(IWorkspace* workspace)
{
    auto* access = com::query<IWorkspaceCoreAccess>(workspace);
    if (!access || !access->add_ref_unless_gone())
        return nullptr;
    // Takes over the reference just counted. Adding another would leave the count one too high,
    // and the workspace would not be destroyed.
    return IWorkspacePtr::attach(workspace);
}

IWorkspacePtr new_workspace_object(std::unique_ptr<WorkspaceCore> core, IWorkspaceFactoryPtr factory,
                                   open_circle circle)
{
    // The kind fixes which interfaces the object has: geodatabases get tables and editing,
    // shapefile folders tables without editing, raster folders neither. A new kind without a case
    // here would fall through to the raster object.
    switch (core->kind()) {
    case WorkspaceKind::FileGdb:
    case WorkspaceKind::GeoPackage:
        return com::make<GeodatabaseWorkspace>(std::move(core), std::move(factory), circle);
    case WorkspaceKind::ShapefileFolder:
        return com::make<ShapefileWorkspace>(std::move(core), std::move(factory), circle);
    case WorkspaceKind::RasterFolder: break;
    }
    return com::make<RasterFolderWorkspace>(std::move(core), std::move(factory), circle);
}

}  // namespace gdb
