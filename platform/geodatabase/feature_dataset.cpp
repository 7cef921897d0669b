// Feature datasets of file geodatabases.
#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/dataset_create.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/list_enum.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geodatabase/workspace_object.h"

namespace gdb {
namespace {

std::vector<std::string> feature_dataset_names(WorkspaceCore& core)
{
    if (core.kind() != WorkspaceKind::FileGdb)
        return {};
    GdalErrorScope quiet;
    auto root = core.dataset().GetRootGroup();
    return root ? root->GetGroupNames() : std::vector<std::string>{};
}

std::vector<std::string> classes_in(WorkspaceCore& core, const std::string& feature_dataset)
{
    GdalErrorScope quiet;
    auto root = core.dataset().GetRootGroup();
    if (!root)
        return {};
    auto group = root->OpenGroup(feature_dataset);
    return group ? group->GetVectorLayerNames() : std::vector<std::string>{};
}

class FeatureDataset final : public com::Object<IFeatureDataset, IDataset> {
public:
    FeatureDataset(IWorkspacePtr workspace, WorkspaceCore& core, std::string name)
        : workspace_(std::move(workspace)), core_(core), name_(std::move(name))
    {
    }

    IFeatureClassPtr CreateFeatureClass(const std::wstring& name, IFields* fields, const GUID&, const GUID&,
                                        esriFeatureType, const std::wstring& shape_field_name,
                                        const std::wstring&) override
    {
        return create_feature_class(core_, name, fields, shape_field_name, from_utf8(name_));
    }

    std::wstring Name() const override { return from_utf8(name_); }
    std::wstring BrowseName() const override { return Name(); }
    void put_BrowseName(const std::wstring&) override {}
    esriDatasetType Type() const override { return esriDTFeatureDataset; }
    std::wstring Category() const override { return L"File Geodatabase Feature Dataset"; }
    INamePtr FullName() const override
    {
        return INamePtr(new_feature_dataset_name(
            new_workspace_name(new_file_gdb_workspace_factory(), com::path_text(core_.path())), Name()));
    }
    IWorkspacePtr Workspace() const override { return workspace_; }
    IEnumDatasetPtr Subsets() const override
    {
        std::vector<IDatasetPtr> items;
        GdalErrorScope quiet;
        for (const std::string& layer_name : classes_in(core_, name_))
            if (OGRLayer* layer = core_.dataset().GetLayerByName(layer_name.c_str()))
                items.emplace_back(table_object(core_, *layer));
        return make_list_enum<IEnumDataset, IDataset>(std::move(items));
    }
    bool CanCopy() const override { return false; }
    INamePtr Copy(const std::wstring&, IWorkspace*) override
    {
        raise(E_NOTIMPL, L"Feature datasets are copied class by class.");
    }
    bool CanDelete() const override { return false; }
    void Delete() override { raise(E_NOTIMPL, L"Feature datasets are not deleted here."); }
    bool CanRename() const override { return false; }
    void Rename(const std::wstring&) override { raise(E_NOTIMPL, L"Feature datasets cannot be renamed."); }

private:
    IWorkspacePtr workspace_;
    WorkspaceCore& core_;
    std::string name_;
};

}  // namespace

std::wstring feature_dataset_of(const TableCore& core)
{
    WorkspaceCore& workspace = core.workspace();
    for (const std::string& name : feature_dataset_names(workspace))
        for (const std::string& layer : classes_in(workspace, name))
            if (EQUAL(layer.c_str(), core.layer_name().c_str()))
                return from_utf8(name);
    return {};
}

IFeatureDatasetPtr open_feature_dataset(IWorkspace* workspace, const std::wstring& name)
{
    WorkspaceCore* core = workspace_core_of(workspace);
    if (!core)
        raise(E_INVALIDARG, L"The workspace holds no feature datasets.");
    for (const std::string& existing : feature_dataset_names(*core))
        if (iequals(from_utf8(existing), name))
            return com::make<FeatureDataset>(IWorkspacePtr(workspace), *core, existing);
    raise(E_FAIL, L"The feature dataset '" + name + L"' does not exist in '" + com::path_text(core->path()) + L"'.");
}

std::vector<std::wstring> workspace_feature_datasets(WorkspaceCore& core)
{
    std::vector<std::wstring> names;
    for (const std::string& name : feature_dataset_names(core))
        names.push_back(from_utf8(name));
    return names;
}

}  // namespace gdb
