#pragma once
// Catalog objects: what the catalog dialog hands back (its final location,
// the picked objects), each naming one object on disk.
#include <string>
#include <vector>

#include "platform/catalog/gx_entry.h"
#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

VK_INTERFACE(IGxObject);
VK_INTERFACE(IGxFolder);
VK_INTERFACE(IGxDatabase);
VK_INTERFACE(IGxDataset);
VK_INTERFACE(IGxObjectEdit);
VK_INTERFACE(IEnumGxObject);
VK_INTERFACE(IName);
VK_INTERFACE(IWorkspace);
VK_INTERFACE(IDatasetName);

class IGxObject : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    // The path of the object ("<gdb>/<class>" inside a geodatabase).
    virtual std::wstring FullName() const = 0;
    virtual std::wstring Category() const = 0;
    // The name object of the workspace, feature dataset or dataset; for a
    // folder, the name of the folder as a shapefile workspace.
    virtual INamePtr InternalObjectName() const = 0;
    virtual const catalog::gx_entry& Entry() const = 0;
};

// A plain file-system folder.
class IGxFolder : public virtual IUnknown {};

// A file or personal geodatabase.
class IGxDatabase : public virtual IUnknown {
public:
    virtual IWorkspacePtr Workspace() const = 0;
};

// A feature class, table, feature dataset or raster.
class IGxDataset : public virtual IUnknown {
public:
    // Null for rasters, which have no dataset name here.
    virtual IDatasetNamePtr DatasetName() const = 0;
};

class IGxObjectEdit : public virtual IUnknown {
public:
    virtual bool CanDelete() const = 0;
    // Removes the object from disk; raises _com_error when it cannot.
    virtual void Delete() = 0;
};

class IEnumGxObject : public virtual IUnknown {
public:
    virtual IGxObjectPtr Next() = 0;
    virtual void Reset() = 0;
};

namespace catalog {

IGxObjectPtr new_gx_object(const gx_entry& entry);
IEnumGxObjectPtr new_enum_gx_object(const std::vector<IGxObjectPtr>& objects);

}  // namespace catalog
