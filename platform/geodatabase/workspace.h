#pragma once
// Workspaces: the container behind a path, its datasets and edit sessions.
#include <string>

#include "platform/com/guid.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/table.h"

enum esriWorkspaceType {
    esriFileSystemWorkspace = 0,
    esriLocalDatabaseWorkspace = 1,
    esriRemoteDatabaseWorkspace = 2,
};

VK_INTERFACE(IWorkspaceFactory);
VK_INTERFACE(IFeatureWorkspace);
VK_INTERFACE(IWorkspaceEdit);

class IWorkspace : public virtual IUnknown {
public:
    virtual std::wstring PathName() const = 0;
    virtual esriWorkspaceType Type() const = 0;
    virtual IWorkspaceFactoryPtr WorkspaceFactory() const = 0;
    virtual IEnumDatasetNamePtr DatasetNames(esriDatasetType type) const = 0;
    virtual IEnumDatasetPtr Datasets(esriDatasetType type) const = 0;
    virtual bool Exists() const = 0;
    virtual bool IsDirectory() const = 0;
    virtual void ExecuteSQL(const std::wstring& statement) = 0;
};

class IFeatureWorkspace : public virtual IUnknown {
public:
    // In folder workspaces a name may carry its ".shp" or ".dbf" extension.
    virtual IFeatureClassPtr OpenFeatureClass(const std::wstring& name) = 0;
    virtual ITablePtr OpenTable(const std::wstring& name) = 0;
    virtual IFeatureDatasetPtr OpenFeatureDataset(const std::wstring& name) = 0;
    virtual IFeatureClassPtr CreateFeatureClass(const std::wstring& name, IFields* fields, const GUID& clsid,
                                                const GUID& ext_clsid, esriFeatureType type,
                                                const std::wstring& shape_field_name,
                                                const std::wstring& config_keyword) = 0;
    virtual ITablePtr CreateTable(const std::wstring& name, IFields* fields, const GUID& clsid, const GUID& ext_clsid,
                                  const std::wstring& config_keyword) = 0;
    virtual IFeatureDatasetPtr CreateFeatureDataset(const std::wstring& name, ISpatialReference* sr) = 0;
};

// Edit sessions and operations. Shapefile and dBASE workspaces have none.
class IWorkspaceEdit : public virtual IUnknown {
public:
    virtual bool IsBeingEdited() const = 0;
    virtual void StartEditing(bool with_undo_redo) = 0;
    virtual void StopEditing(bool save_edits) = 0;
    virtual void StartEditOperation() = 0;
    virtual void StopEditOperation() = 0;
    virtual void AbortEditOperation() = 0;
    virtual bool HasEdits() const = 0;
};

// Splits qualified names; our formats have neither database nor owner.
class ISQLSyntax : public virtual IUnknown {
public:
    virtual void ParseTableName(const std::wstring& full_name, std::wstring& database, std::wstring& owner,
                                std::wstring& table) const = 0;
    virtual std::wstring QualifyTableName(const std::wstring& database, const std::wstring& owner,
                                          const std::wstring& table) const = 0;
};
VK_SMARTPTR(ISQLSyntax);

class IWorkspaceFactory : public virtual IUnknown {
public:
    virtual CLSID GetClassID() const = 0;
    // Opens the workspace at the path; throws _com_error when the path is
    // not a workspace of this kind.
    virtual IWorkspacePtr OpenFromFile(const std::wstring& path, long parent_window = 0) = 0;
    // Creates the workspace name in the folder; returns its name object.
    virtual IWorkspaceNamePtr Create(const std::wstring& parent_directory, const std::wstring& name,
                                     long parent_window = 0) = 0;
    virtual bool IsWorkspace(const std::wstring& path) const = 0;
    virtual std::wstring WorkspaceDescription(bool plural) const = 0;
};
