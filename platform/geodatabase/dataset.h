#pragma once
// What every stored dataset (workspace, table, feature class, feature
// dataset) shares, and the spatial side of the spatial ones.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/geometry/fwd.h"

enum esriDatasetType {
    esriDTAny = 1,
    esriDTContainer = 2,
    esriDTGeo = 3,
    esriDTFeatureDataset = 4,
    esriDTFeatureClass = 5,
    esriDTPlanarGraph = 6,
    esriDTGeometricNetwork = 7,
    esriDTText = 9,
    esriDTTable = 10,
    esriDTRelationshipClass = 11,
    esriDTRasterDataset = 12,
    esriDTRasterBand = 13,
    esriDTTin = 14,
    esriDTCadDrawing = 15,
    esriDTRasterCatalog = 16,
};

VK_INTERFACE(IDataset);
VK_INTERFACE(IGeoDataset);
VK_INTERFACE(IWorkspace);
VK_INTERFACE(IName);
VK_INTERFACE(IEnumDataset);
VK_INTERFACE(IDatasetEditInfo);

class IDataset : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    virtual std::wstring BrowseName() const = 0;
    virtual void put_BrowseName(const std::wstring& name) = 0;
    virtual esriDatasetType Type() const = 0;
    virtual std::wstring Category() const = 0;
    // The name object that reopens this dataset.
    virtual INamePtr FullName() const = 0;
    virtual IWorkspacePtr Workspace() const = 0;
    virtual IEnumDatasetPtr Subsets() const = 0;
    virtual bool CanCopy() const = 0;
    // A copy named copy_name in the given workspace; returns its name object.
    virtual INamePtr Copy(const std::wstring& copy_name, IWorkspace* target) = 0;
    virtual bool CanDelete() const = 0;
    virtual void Delete() = 0;
    virtual bool CanRename() const = 0;
    virtual void Rename(const std::wstring& name) = 0;
};

// Whether a dataset's data can be changed here at all: a read-only file or
// folder cannot be, whatever an edit session would allow.
class IDatasetEditInfo : public virtual IUnknown {
public:
    virtual bool CanEdit() const = 0;
};

class IEnumDataset : public virtual IUnknown {
public:
    virtual IDatasetPtr Next() = 0;
    virtual void Reset() = 0;
};

class IGeoDataset : public virtual IUnknown {
public:
    virtual ISpatialReferencePtr SpatialReference() const = 0;
    virtual IEnvelopePtr Extent() const = 0;
};
