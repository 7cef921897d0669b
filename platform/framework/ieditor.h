#pragma once
// The Editor extension: one edit session at a time on a workspace, the
// layer new features go to, and edit operations.
#include "platform/carto/ifeature_layer.h"
#include "platform/com/guid.h"

VK_INTERFACE(IEditor);
VK_INTERFACE(IEditLayers);
VK_INTERFACE(IWorkspace);

inline const CLSID CLSID_Editor = com::guid_literal("{F8842F20-BB23-11D0-802B-0000F8037368}");

enum esriEditState {
    esriStateNotEditing = 0,
    esriStateEditing = 1,
    esriStateEditingUnfocused = 2,
};

class IEditor : public virtual IUnknown {
public:
    virtual esriEditState EditState() = 0;
    // Null when nothing is edited.
    virtual IWorkspacePtr EditWorkspace() = 0;
    // Whether the session changed data that is not saved yet.
    virtual bool HasEdits() = 0;
    // A workspace without edit sessions (a shapefile folder) raises E_FAIL;
    // so does a session open already.
    virtual void StartEditing(IWorkspace* workspace) = 0;
    virtual void StopEditing(bool save) = 0;
    virtual void StartOperation() = 0;
    virtual void StopOperation(const std::wstring& name) = 0;
    virtual void AbortOperation() = 0;
};

class IEditLayers : public virtual IUnknown {
public:
    // The layer edits go to; null when none.
    virtual IFeatureLayerPtr CurrentLayer() = 0;
    virtual long CurrentSubtype() = 0;
    virtual void SetCurrentLayer(IFeatureLayer* layer, long subtype) = 0;
};
