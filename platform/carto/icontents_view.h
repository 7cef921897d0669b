#pragma once
// Contents views: the table of contents and other views of a document's
// contents. The selected item is a VARIANT: VT_NULL for nothing, a layer or
// a stand-alone table (VT_UNKNOWN), or a set of several (VT_UNKNOWN, ISet).
#include <string>

#include "platform/com/guid.h"
#include "platform/com/variant.h"

class QWidget;

VK_INTERFACE(IContentsView);
VK_INTERFACE(ISet);
VK_INTERFACE(IMxDocument);

inline const IID IID_ISet = com::guid_literal("{33848E02-983B-11D1-8463-0000F875B9C6}");

class ISet : public virtual IUnknown {
public:
    virtual void Add(IUnknown* item) = 0;
    virtual void Remove(IUnknown* item) = 0;
    virtual void RemoveAll() = 0;
    virtual bool Find(IUnknown* item) = 0;
    virtual long Count() = 0;
    virtual void Reset() = 0;
    // The next item, null at the end.
    virtual IUnknownPtr Next() = 0;
};

class IContentsView : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    // The view's window; null for views without one.
    virtual QWidget* hWnd() = 0;
    virtual void Activate(QWidget* parent, IMxDocument* document) = 0;
    virtual void Deactivate() = 0;
    // Shows the item again (or everything, for an empty or null item).
    virtual void Refresh(const VARIANT& item) = 0;
    virtual VARIANT SelectedItem() = 0;
    // A layer, a stand-alone table, a set of them, or VT_NULL / VT_EMPTY
    // for nothing; anything else raises E_INVALIDARG.
    virtual void put_SelectedItem(const VARIANT& item) = 0;
    virtual void AddToSelectedItems(const VARIANT& item) = 0;
    virtual void RemoveFromSelectedItems(const VARIANT& item) = 0;
    // The item a context menu is shown for.
    virtual VARIANT ContextItem() = 0;
    virtual void put_ContextItem(const VARIANT& item) = 0;
    virtual bool ShowLines() = 0;
    virtual void put_ShowLines(bool show) = 0;
    virtual void put_ProcessEvents(bool process) = 0;
};
