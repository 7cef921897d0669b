#pragma once
// Name objects: light descriptions of workspaces and datasets that open
// them on demand.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/geodatabase/dataset.h"

VK_INTERFACE(IWorkspaceFactory);
VK_INTERFACE(IWorkspaceName);
VK_INTERFACE(IDatasetName);
VK_INTERFACE(IFeatureClassName);
VK_INTERFACE(ITableName);
VK_INTERFACE(IFeatureDatasetName);
VK_INTERFACE(IEnumDatasetName);

class IName : public virtual IUnknown {
public:
    // Opens the object: a workspace, table, feature class or feature dataset.
    virtual IUnknownPtr Open() = 0;
    virtual std::wstring NameString() const = 0;
};

class IWorkspaceName : public virtual IUnknown {
public:
    virtual std::wstring PathName() const = 0;
    virtual void put_PathName(const std::wstring& path) = 0;
    virtual IWorkspaceFactoryPtr WorkspaceFactory() const = 0;
    virtual std::wstring BrowseName() const = 0;
    // Same workspace: same factory and the same folder or file on disk.
    virtual bool IsEqual(IWorkspaceName* other) const = 0;
};

class IDatasetName : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    virtual void put_Name(const std::wstring& name) = 0;
    virtual esriDatasetType Type() const = 0;
    virtual IWorkspaceNamePtr WorkspaceName() const = 0;
    virtual void putref_WorkspaceName(IWorkspaceName* name) = 0;
};

// Marks the name of a feature class; the feature dataset is set when the
// class lives inside one.
class IFeatureClassName : public virtual IUnknown {
public:
    virtual IDatasetNamePtr FeatureDatasetName() const = 0;
    virtual void putref_FeatureDatasetName(IDatasetName* name) = 0;
};

class ITableName : public virtual IUnknown {};

class IFeatureDatasetName : public virtual IUnknown {};

class IEnumDatasetName : public virtual IUnknown {
public:
    virtual IDatasetNamePtr Next() = 0;
    virtual void Reset() = 0;
};

namespace gdb {

IWorkspaceNamePtr new_workspace_name(IWorkspaceFactory* factory, const std::wstring& path);
IDatasetNamePtr new_table_name(IWorkspaceName* workspace, const std::wstring& name);
IDatasetNamePtr new_feature_class_name(IWorkspaceName* workspace, const std::wstring& name,
                                       IDatasetName* feature_dataset = nullptr);
IDatasetNamePtr new_feature_dataset_name(IWorkspaceName* workspace, const std::wstring& name);

}  // namespace gdb
