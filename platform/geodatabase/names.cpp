// Name objects of workspaces, tables, feature classes and feature datasets.
#include <filesystem>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_open.h"

namespace gdb {
namespace {

// Pairs a path with the factory that can open it; making one opens nothing. Both the constructor
// and put_PathName normalize the path, and IsEqual relies on that when it falls back to comparing
// the text.
class WorkspaceName final : public com::Object<IName, IWorkspaceName> {
public:
    WorkspaceName(IWorkspaceFactoryPtr factory, std::wstring path)
        : factory_(std::move(factory)), path_(normalized_path(path))
    {
    }

    IUnknownPtr Open() override
    {
        // A name may be made without a factory; that only becomes an error here, when something
        // has to be opened.
        if (!factory_)
            raise(E_FAIL, L"The workspace name '" + path_ + L"' has no factory.");
        return factory_->OpenFromFile(path_, 0);
    }
    std::wstring NameString() const override { return path_; }

    std::wstring PathName() const override { return path_; }
    void put_PathName(const std::wstring& path) override { path_ = normalized_path(path); }
    IWorkspaceFactoryPtr WorkspaceFactory() const override { return factory_; }
    // The last component of the path: "/data/roads.gdb" gives "roads.gdb".
    std::wstring BrowseName() const override { return com::path_text(com::to_path(path_).filename()); }
    bool IsEqual(IWorkspaceName* other) const override
    {
        // A name without a factory equals nothing, not even itself, because there is no class to
        // compare.
        if (!other || !factory_ || !other->WorkspaceFactory())
            return false;
        // Class ids are compared rather than pointers, so two factory objects of the same class
        // still match.
        if (factory_->GetClassID() != other->WorkspaceFactory()->GetClassID())
            return false;
        // The file system is asked first, so a link and its target count as the same workspace.
        // With an error code, equivalent gives false instead of throwing when the paths do not
        // exist, and the text comparison below then decides.
        std::error_code ec;
        if (std::filesystem::equivalent(com::to_path(path_), com::to_path(other->PathName()), ec))
            return true;
        return path_ == other->PathName();
    }

private:
    IWorkspaceFactoryPtr factory_;
    std::wstring path_;
};

// What the three dataset names share: the name, its workspace name and the way to the opened
// workspace. Each derived class adds the call that opens its own kind of dataset and the type it
// reports.
template <class Self>
class DatasetNameMixin : public virtual IName, public virtual IDatasetName {
public:
    std::wstring NameString() const override { return name_; }
    std::wstring Name() const override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    IWorkspaceNamePtr WorkspaceName() const override { return workspace_; }
    void putref_WorkspaceName(IWorkspaceName* name) override { workspace_ = name; }

protected:
    // Goes through the workspace name's Open on every call, keeping no workspace here. The two
    // errors tell apart a name that was given no workspace from a workspace that opened but does
    // not offer IFeatureWorkspace.
    IFeatureWorkspacePtr open_workspace() const
    {
        INamePtr name = workspace_;
        if (!name)
            raise(E_FAIL, L"The dataset name '" + name_ + L"' has no workspace.");
        IFeatureWorkspacePtr workspace = name->Open();
        if (!workspace)
            raise(E_FAIL, L"The workspace of '" + name_ + L"' holds no tables.");
        return workspace;
    }

    std::wstring name_;
    IWorkspaceNamePtr workspace_;
};

class TableName final : public com::Object<DatasetNameMixin<TableName>, ITableName> {
public:
    IUnknownPtr Open() override { return open_workspace()->OpenTable(name_); }
    esriDatasetType Type() const override { return esriDTTable; }
};

// The feature dataset name is only carried along: Open finds the class by its own name in the
// workspace and does not consult it.
class FeatureClassName final : public com::Object<DatasetNameMixin<FeatureClassName>, IFeatureClassName> {
public:
    IUnknownPtr Open() override { return open_workspace()->OpenFeatureClass(name_); }
    esriDatasetType Type() const override { return esriDTFeatureClass; }
    IDatasetNamePtr FeatureDatasetName() const override { return feature_dataset_; }
    void putref_FeatureDatasetName(IDatasetName* name) override { feature_dataset_ = name; }

private:
    IDatasetNamePtr feature_dataset_;
};

class FeatureDatasetName final : public com::Object<DatasetNameMixin<FeatureDatasetName>, IFeatureDatasetName> {
public:
    IUnknownPtr Open() override { return open_workspace()->OpenFeatureDataset(name_); }
    esriDatasetType Type() const override { return esriDTFeatureDataset; }
};

// Neither argument is checked: a null workspace is accepted and raises only when the finished name
// is opened.
template <class T>
IDatasetNamePtr make_name(IWorkspaceName* workspace, const std::wstring& name)
{
    auto object = com::make<T>();
    object->put_Name(name);
    object->putref_WorkspaceName(workspace);
    return object;
}

}  // namespace

IWorkspaceNamePtr new_workspace_name(IWorkspaceFactory* factory, const std::wstring& path)
{
    return com::make<WorkspaceName>(IWorkspaceFactoryPtr(factory), path);
}

IDatasetNamePtr new_table_name(IWorkspaceName* workspace, const std::wstring& name)
{
    return make_name<TableName>(workspace, name);
}

IDatasetNamePtr new_feature_class_name(IWorkspaceName* workspace, const std::wstring& name,
                                       IDatasetName* feature_dataset)
{
    IDatasetNamePtr result = make_name<FeatureClassName>(workspace, name);
    // make_name hands back the general dataset interface, so the feature class interface has to be
    // asked for before the feature dataset can be set.
    IFeatureClassNamePtr(result)->putref_FeatureDatasetName(feature_dataset);
    return result;
}

IDatasetNamePtr new_feature_dataset_name(IWorkspaceName* workspace, const std::wstring& name)
{
    return make_name<FeatureDatasetName>(workspace, name);
}

}  // namespace gdb
