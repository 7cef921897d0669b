// Feature datasets of file geodatabases.
#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/dataset_create.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/filegdb/file_gdb_catalog.h"
#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geodatabase/list_enum.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geometry/geometry_factory.h"

namespace gdb {
namespace {

// Presents a feature dataset of a file geodatabase as an object, and looks such datasets up for a
// workspace. The object holds the name, the spatial reference and the workspace, but not its
// member classes: Subsets and Extent both go through classes(), which opens a FileGdbCatalog on
// the workspace path at each call. The free functions at the end check that the workspace is a
// file geodatabase before they open the same catalog. open_feature_dataset is where a catalog
// entry becomes an object.
class FeatureDataset final : public com::Object<IFeatureDataset, IDataset, IGeoDataset> {
public:
    FeatureDataset(IWorkspacePtr workspace, WorkspaceCore& core, std::string name, ISpatialReferencePtr sr)
        : workspace_(std::move(workspace)), core_(core), name_(std::move(name)), sr_(std::move(sr))
    {
    }

    IFeatureClassPtr CreateFeatureClass(const std::wstring& name, IFields* fields, const GUID&, const GUID&,
                                        esriFeatureType, const std::wstring& shape_field_name,
                                        const std::wstring&) override
    {
        // The dataset's own name goes along as the last argument, which ties the new class to this
        // dataset. Both GUIDs, the feature type and the last string are unnamed parameters and
        // have no effect.
        return create_feature_class(core_, name, fields, shape_field_name, from_utf8(name_));
    }

    std::wstring Name() const override { return from_utf8(name_); }
    std::wstring BrowseName() const override { return Name(); }
    void put_BrowseName(const std::wstring&) override {}
    esriDatasetType Type() const override { return esriDTFeatureDataset; }
    std::wstring Category() const override { return L"File Geodatabase Feature Dataset"; }
    INamePtr FullName() const override
    {
        // Built from the inside out: a workspace factory, a workspace name made from the path,
        // then the dataset name on top. It uses the path, not the open workspace_.
        return INamePtr(new_feature_dataset_name(
            new_workspace_name(new_file_gdb_workspace_factory(), com::path_text(core_.path())), Name()));
    }
    IWorkspacePtr Workspace() const override { return workspace_; }
    IEnumDatasetPtr Subsets() const override { return make_list_enum<IEnumDataset, IDataset>(classes()); }
    bool CanCopy() const override { return false; }
    INamePtr Copy(const std::wstring&, IWorkspace*) override
    {
        raise(E_NOTIMPL, L"Feature datasets are copied class by class.");
    }
    bool CanDelete() const override { return false; }
    void Delete() override { raise(E_NOTIMPL, L"Feature datasets are not deleted here."); }
    bool CanRename() const override { return false; }
    void Rename(const std::wstring&) override { raise(E_NOTIMPL, L"Feature datasets cannot be renamed."); }

    ISpatialReferencePtr SpatialReference() const override { return sr_; }
    // The envelope of its classes' extents.
    IEnvelopePtr Extent() const override
    {
        IEnvelopePtr extent = create_geometry(esriGeometryEnvelope);
        extent->put_SpatialReference(sr_);
        // Members without IGeoDataset, and those with a null or empty extent, are passed over.
        // Parts spanning x 0..10 and 5..20 give 0..20. With no usable member the caller gets the
        // newly created envelope, not null.
        for (const IDatasetPtr& item : classes())
            if (IGeoDatasetPtr geo = item)
                if (IEnvelopePtr part = geo->Extent(); part && !part->IsEmpty())
                    extent->Union(part);
        return extent;
    }

private:
    std::vector<IDatasetPtr> classes() const
    {
        std::vector<IDatasetPtr> items;
        // The catalog stays in scope as long as entry is used, because find hands back a plain
        // pointer.
        const FileGdbCatalog catalog(core_.path());
        const FeatureDatasetEntry* entry = catalog.find(name_);
        // A dataset that the catalog does not list has no classes; this is not an error.
        if (!entry)
            return items;
        GdalErrorScope quiet;
        // The catalog gives names only, so each is looked up in the open GDAL dataset.
        // GetLayerByName returns null for an unknown name, and that entry is left out of the
        // result.
        for (const std::string& layer_name : entry->classes)
            if (OGRLayer* layer = core_.dataset().GetLayerByName(layer_name.c_str()))
                items.emplace_back(table_object(core_, *layer));
        return items;
    }

    // Holds a reference to the workspace that core_ was obtained from; core_ itself is a plain
    // reference and keeps nothing alive.
    IWorkspacePtr workspace_;
    WorkspaceCore& core_;
    // Kept in UTF-8, as the catalog lookup takes it, and converted to wide text for callers.
    std::string name_;
    ISpatialReferencePtr sr_;
};

}  // namespace

std::wstring feature_dataset_of(const TableCore& core)
{
    // For other kinds of workspace the answer is an empty string, and no catalog is opened.
    WorkspaceCore& workspace = core.workspace();
    if (workspace.kind() != WorkspaceKind::FileGdb)
        return {};
    return from_utf8(FileGdbCatalog(workspace.path()).feature_dataset_of(core.layer_name()));
}

IFeatureDatasetPtr open_feature_dataset(IWorkspace* workspace, const std::wstring& name)
{
    // Failures are told apart: no core behind the workspace gives E_INVALIDARG, while a name that
    // is not found gives E_FAIL.
    WorkspaceCore* core = workspace_core_of(workspace);
    if (!core)
        raise(E_INVALIDARG, L"The workspace holds no feature datasets.");
    if (core->kind() == WorkspaceKind::FileGdb) {
        const FileGdbCatalog catalog(core->path());
        // The object takes entry->name, the catalog's spelling, instead of the text the caller
        // passed.
        if (const FeatureDatasetEntry* entry = catalog.find(to_utf8(name)))
            return com::make<FeatureDataset>(IWorkspacePtr(workspace), *core, entry->name,
                                             spatial_reference_from_ogr(entry->spatial_reference.get()));
    }
    // Also reached when the workspace is not a file geodatabase, so the caller sees the same error
    // for both cases.
    raise(E_FAIL, L"The feature dataset '" + name + L"' does not exist in '" + com::path_text(core->path()) + L"'.");
}

std::vector<std::wstring> workspace_feature_datasets(WorkspaceCore& core)
{
    std::vector<std::wstring> names;
    if (core.kind() != WorkspaceKind::FileGdb)
        return names;
    const FileGdbCatalog catalog(core.path());
    for (const FeatureDatasetEntry& entry : catalog.feature_datasets())
        names.push_back(from_utf8(entry.name));
    return names;
}

}  // namespace gdb
