/*
 * Turns a gx_entry into a catalog object that can name, open or delete what the entry stands for.
 * new_gx_object picks the class by kind, and the shared base forwards to free functions that
 * switch on the kind again: internal_name_of and dataset_name_of build name objects, delete_entry
 * removes data. The objects hold just their entry, so names are built afresh on each call and the
 * entry stays as it was after a deletion. Failures found here are raised as _com_error.
 */
#include "platform/catalog/gx_object.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <memory>

#include "platform/catalog/catalog_listing.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/shapefile/edit_session_check.h"
#include "platform/geodatabase/gdal_drivers.h"
#include "platform/geodatabase/safety/geopackage_lock_probe.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geodatabase/workspace_open.h"

namespace catalog {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void raise(HRESULT hr, const std::wstring& text)
{
    throw _com_error(hr, text);
}

// Folders, shapefiles and dBASE tables all fall to the default, since a plain folder is treated as
// a shapefile workspace. Feature datasets and geodatabase classes must not be passed here; their
// callers pass the kind of the geodatabase that holds them.
gdb::WorkspaceKind workspace_kind_of(gx_kind kind)
{
    switch (kind) {
    case gx_kind::file_gdb: return gdb::WorkspaceKind::FileGdb;
    case gx_kind::personal_gdb: return gdb::WorkspaceKind::GeoPackage;
    case gx_kind::raster_grid:
    case gx_kind::raster_tiff:
    case gx_kind::raster_imagine: return gdb::WorkspaceKind::RasterFolder;
    default: return gdb::WorkspaceKind::ShapefileFolder;
    }
}

std::wstring parent_path(const std::wstring& full_name)
{
    return com::path_text(com::to_path(full_name).parent_path());
}

// Drops the last extension: "roads.shp" gives "roads", the name by which the class is known in its
// folder workspace.
std::wstring stem(const std::wstring& name)
{
    return com::path_text(com::to_path(name).stem());
}

IWorkspaceNamePtr workspace_name(gx_kind kind, const std::wstring& path)
{
    return gdb::new_workspace_name(gdb::factory_of(workspace_kind_of(kind)), path);
}

// The geodatabase holding a class or feature dataset.
gx_entry geodatabase_of(const gx_entry& entry)
{
    // The search may find nothing, and the callers need a real geodatabase path, so that case is
    // raised here instead of being checked by each of them.
    const auto gdb = geodatabase_holding(entry);
    if (!gdb)
        raise(E_FAIL, L"No geodatabase holds '" + entry.full_name + L"'.");
    return *gdb;
}

// Deleter for unique_ptr, so that the dataset is released with GDALClose on every way out,
// exceptions included.
struct dataset_closer {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

// Lets GDAL find the driver from the file itself and delete the dataset through it, so that the
// driver can remove the files that belong together. No driver found counts as a failed deletion.
void delete_with_driver(const std::wstring& path)
{
    // GDALIdentifyDriver searches only the registered drivers, so registration comes first.
    gdb::register_gdal_drivers();
    // The quiet handler keeps GDAL from printing the error, but the last message is still recorded
    // and can be put into the exception.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    const std::string utf8 = com::utf8_from_wide(path);
    GDALDriverH driver = GDALIdentifyDriver(utf8.c_str(), nullptr);
    const bool deleted = driver && GDALDeleteDataset(driver, utf8.c_str()) == CE_None;
    // The text is copied into a string of our own, because GDAL owns the returned buffer and later
    // calls may overwrite it.
    const std::string message = CPLGetLastErrorMsg();
    CPLPopErrorHandler();
    if (!deleted)
        raise(E_FAIL,
              L"Cannot delete '" + path + L"'" +
                  (message.empty() ? L"." : L": " + com::wide_from_utf8(message).value_or(L"")));
}

// Deletes one class or table inside a geodatabase by opening the whole geodatabase for update and
// dropping the layer of that name. A failed open, a name not found and a refused deletion all end
// in the same error.
void delete_class(const gx_entry& entry)
{
    const gx_entry gdb = geodatabase_of(entry);
    // The driver would wait half a minute on another program's lock and
    // then fail without a reason.
    if (gdb.kind == gx_kind::personal_gdb)
        if (const auto reason = gdb::geopackage_lock_reason(com::to_path(gdb.full_name)))
            raise(STG_E_LOCKVIOLATION,
                  L"Cannot delete '" + entry.full_name + L"': the GeoPackage '" + gdb.full_name +
                      L"' is locked by another program (" + *reason + L").");
    CPLPushErrorHandler(CPLQuietErrorHandler);
    std::unique_ptr<GDALDataset, dataset_closer> dataset(
        GDALDataset::Open(com::utf8_from_wide(gdb.full_name).c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    bool deleted = false;
    if (dataset) {
        const std::string name = com::utf8_from_wide(entry.name);
        // DeleteLayer takes an index, so the layer is looked up by its exact name first. The loop
        // stops at the match, because the indexes of later layers shift once one is removed.
        for (int i = 0; i < dataset->GetLayerCount(); ++i) {
            if (name == dataset->GetLayer(i)->GetName()) {
                deleted = dataset->DeleteLayer(i) == OGRERR_NONE;
                break;
            }
        }
    }
    // Popped before the raise below, so that the quiet handler does not outlive this function.
    CPLPopErrorHandler();
    if (!deleted)
        raise(E_FAIL, L"Cannot delete '" + entry.full_name + L"'.");
}

// Builds the name from which a dataset can be opened, as a workspace name plus the dataset's own
// name. "/d/roads.shp" becomes workspace "/d" with class "roads", while names inside a geodatabase
// are used unchanged.
INamePtr dataset_name_of(const gx_entry& entry)
{
    switch (entry.kind) {
    case gx_kind::shapefile:
        return gdb::new_feature_class_name(workspace_name(gx_kind::folder, parent_path(entry.full_name)),
                                           stem(entry.name));
    case gx_kind::dbase_table:
        return gdb::new_table_name(workspace_name(gx_kind::folder, parent_path(entry.full_name)), stem(entry.name));
    case gx_kind::feature_dataset: {
        const gx_entry gdb = geodatabase_of(entry);
        return gdb::new_feature_dataset_name(workspace_name(gdb.kind, gdb.full_name), entry.name);
    }
    case gx_kind::gdb_feature_class:
    case gx_kind::gdb_table: {
        const gx_entry gdb = geodatabase_of(entry);
        const IWorkspaceNamePtr workspace = workspace_name(gdb.kind, gdb.full_name);
        if (entry.kind == gx_kind::gdb_table)
            return gdb::new_table_name(workspace, entry.name);
        // A class directly under the geodatabase leaves feature_dataset null; only a class inside
        // a feature dataset passes that dataset's name along.
        const auto parent = parent_of(entry);
        IDatasetNamePtr feature_dataset;
        if (parent && parent->kind == gx_kind::feature_dataset)
            feature_dataset = gdb::new_feature_dataset_name(workspace, parent->name);
        return gdb::new_feature_class_name(workspace, entry.name, feature_dataset.get());
    }
    // Containers other than feature datasets, rasters and layer files have no dataset name, so
    // callers must expect null.
    default: return nullptr;
    }
}

INamePtr internal_name_of(const gx_entry& entry)
{
    switch (entry.kind) {
    case gx_kind::folder:
    case gx_kind::file_gdb:
    case gx_kind::personal_gdb: return workspace_name(entry.kind, entry.full_name);
    case gx_kind::raster_grid:
    case gx_kind::raster_tiff:
    // A raster is represented by the workspace of the folder it lies in, not by a name of its own.
    case gx_kind::raster_imagine: return workspace_name(entry.kind, parent_path(entry.full_name));
    default: return dataset_name_of(entry);
    }
}

// Chooses the way of deletion by what the kind is on disk. The file system branches leave the
// switch with break and share the error check at the end; the others raise their own errors and
// return.
void delete_entry(const gx_entry& entry)
{
    std::error_code error;
    switch (entry.kind) {
    case gx_kind::folder:
    case gx_kind::feature_dataset: raise(E_NOTIMPL, L"'" + entry.full_name + L"' cannot be deleted here.");
    // Both kinds are folders, so the whole tree goes. A path that is already gone sets no error
    // and counts as deleted.
    case gx_kind::file_gdb:
    case gx_kind::raster_grid: fs::remove_all(com::to_path(entry.full_name), error); break;
    case gx_kind::personal_gdb:
    case gx_kind::layer_file: fs::remove(com::to_path(entry.full_name), error); break;
    case gx_kind::gdb_feature_class:
    case gx_kind::gdb_table: delete_class(entry); return;
    case gx_kind::shapefile:
    case gx_kind::dbase_table:
        // Checked before any file is touched, as the deletion cannot be undone.
        gdb::check_outside_edit_session(com::to_path(parent_path(entry.full_name)), stem(entry.name),
                                        L"Cannot delete '" + entry.name + L"'");
        delete_with_driver(entry.full_name);
        // The map's workspace of the folder lets go of the deleted files.
        gdb::reread_shared_workspace(parent_path(entry.full_name));
        return;
    // TIFF and IMAGINE rasters end up here.
    default: delete_with_driver(entry.full_name); return;
    }
    if (error)
        raise(E_FAIL,
              L"Cannot delete '" + entry.full_name + L"': " + com::wide_from_utf8(error.message()).value_or(L""));
}

// What every catalog object shares; Extra are the interfaces of its kind.
template <class... Extra>
class GxObjectBase : public com::Object<IGxObject, IGxObjectEdit, Extra...> {
public:
    std::wstring Name() const override { return entry_.name; }
    std::wstring FullName() const override { return entry_.full_name; }
    std::wstring Category() const override { return category_of(entry_.kind); }
    const gx_entry& Entry() const override { return entry_; }
    INamePtr InternalObjectName() const override { return internal_name_of(entry_); }
    bool CanDelete() const override
    {
        // Names the same two kinds that delete_entry refuses; the two must be changed together.
        return entry_.kind != gx_kind::folder && entry_.kind != gx_kind::feature_dataset;
    }
    void Delete() override { delete_entry(entry_); }

protected:
    explicit GxObjectBase(gx_entry entry) : entry_(std::move(entry)) {}
    gx_entry entry_;
};

// Adds no methods: callers recognise a folder by asking the object for IGxFolder.
class GxFolderObject final : public GxObjectBase<IGxFolder> {
public:
    explicit GxFolderObject(gx_entry entry) : GxObjectBase(std::move(entry)) {}
};

class GxDatabaseObject final : public GxObjectBase<IGxDatabase> {
public:
    explicit GxDatabaseObject(gx_entry entry) : GxObjectBase(std::move(entry)) {}
    IWorkspacePtr Workspace() const override
    {
        // The workspace is not kept in the object; every call asks for it again.
        return gdb::open_workspace_at(workspace_kind_of(entry_.kind), entry_.full_name);
    }
};

// Also stands for rasters and layer files, for which DatasetName gives null.
class GxDatasetObject final : public GxObjectBase<IGxDataset> {
public:
    explicit GxDatasetObject(gx_entry entry) : GxObjectBase(std::move(entry)) {}
    IDatasetNamePtr DatasetName() const override { return dataset_name_of(entry_); }
};

class EnumGxObject final : public com::Object<IEnumGxObject> {
public:
    explicit EnumGxObject(std::vector<IGxObjectPtr> objects) : objects_(std::move(objects)) {}
    // Gives null once the end is reached and goes on doing so until Reset.
    IGxObjectPtr Next() override { return next_ < objects_.size() ? objects_[next_++] : nullptr; }
    void Reset() override { next_ = 0; }

private:
    std::vector<IGxObjectPtr> objects_;
    std::size_t next_ = 0;
};

}  // namespace

// Any kind that is neither a folder nor a geodatabase becomes a dataset object, so a new container
// kind needs a branch of its own here.
IGxObjectPtr new_gx_object(const gx_entry& entry)
{
    if (entry.kind == gx_kind::folder)
        return com::make<GxFolderObject>(entry);
    if (is_geodatabase(entry.kind))
        return com::make<GxDatabaseObject>(entry);
    return com::make<GxDatasetObject>(entry);
}

IEnumGxObjectPtr new_enum_gx_object(const std::vector<IGxObjectPtr>& objects)
{
    // The enumerator keeps its own copy of the list, so later changes to the caller's vector do
    // not disturb it.
    return com::make<EnumGxObject>(objects);
}

}  // namespace catalog
