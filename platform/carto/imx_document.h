#pragma once
// The map document: its maps and focus map, the active view, the contents
// views with the selected item, the changed flag and the document events.
#include <string>

#include "platform/carto/icontents_view.h"
#include "platform/carto/imap.h"

VK_INTERFACE(IDocument);
VK_INTERFACE(IDocumentDirty);
VK_INTERFACE(IDocumentDirty2);
VK_INTERFACE(IDocumentEvents);

inline const IID IID_IMxDocument = com::guid_literal("{0522A5F1-487C-11D0-98BD-00805F7CED21}");
inline const IID IID_IDocumentEvents = com::guid_literal("{6DB7C4BD-0A7C-11D1-86AA-0000F8751720}");
inline const IID IID_IDocumentDirty = com::guid_literal("{B26DE0CF-5C0A-433D-9082-097004E13A0A}");

class IDocument : public virtual IUnknown {
public:
    virtual std::wstring Title() = 0;
    virtual void put_Title(const std::wstring& title) = 0;
    // The application the document belongs to (ask it for IApplication);
    // null for a document on its own.
    virtual IUnknownPtr Parent() = 0;
};

class IMxDocument : public virtual IUnknown {
public:
    virtual IMapsPtr Maps() = 0;
    virtual IMapPtr FocusMap() = 0;
    // Makes a map of the document the focus map (and the active view).
    virtual void putref_FocusMap(IMap* map) = 0;
    virtual IActiveViewPtr ActiveView() = 0;
    virtual void putref_ActiveView(IActiveView* view) = 0;

    virtual long ContentsViewCount() = 0;
    virtual IContentsViewPtr ContentsView(long index) = 0;
    virtual IContentsViewPtr CurrentContentsView() = 0;
    virtual void putref_CurrentContentsView(IContentsView* view) = 0;
    // The current contents view's selected item.
    virtual VARIANT SelectedItem() = 0;
    // The selected item when it is one layer, else null.
    virtual ILayerPtr SelectedLayer() = 0;
    // Tells the contents views that the maps' contents changed.
    virtual void UpdateContents() = 0;
    // Adds the layer to the focus map.
    virtual void AddLayer(ILayer* layer) = 0;

    // How near a click must be, in pixels and in map units.
    virtual long SearchTolerancePixels() = 0;
    virtual void put_SearchTolerancePixels(long pixels) = 0;
    virtual double SearchTolerance() = 0;
};

// The changed flag: set by edits of the document, cleared by a save.
class IDocumentDirty : public virtual IUnknown {
public:
    virtual void SetDirty() = 0;
};

class IDocumentDirty2 : public virtual IDocumentDirty {
public:
    virtual bool IsDirty() = 0;
    virtual void SetClean() = 0;
};

class IDocumentEvents : public virtual IUnknown {
public:
    virtual void ActiveViewChanged() = 0;
    virtual void MapsChanged() = 0;
    // True when the listener handled the context menu.
    virtual bool OnContextMenu(long x, long y) = 0;
    virtual void NewDocument() = 0;
    virtual void OpenDocument() = 0;
    // True keeps the document open.
    virtual bool BeforeCloseDocument() = 0;
    virtual void CloseDocument() = 0;
    // Around each save into a file; `copy` when the document keeps its own
    // file (save as copy). Listeners that do not care need not override.
    virtual void BeforeSaveDocument(const std::wstring& /*path*/, bool /*copy*/) {}
    virtual void AfterSaveDocument(const std::wstring& /*path*/, bool /*copy*/, bool /*saved*/) {}
};
