#pragma once
// Dockable windows: a definition that an extension registers in the
// dockable-windows category (its content window, name and caption), and the
// application's manager that finds a shown window by the definition's UID.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/uid.h"
#include "platform/com/unknown.h"

class QWidget;
VK_INTERFACE(IApplication);

VK_INTERFACE(IDockableWindowDef);
VK_INTERFACE(IDockableWindow);
VK_INTERFACE(IDockableWindowManager);

inline const GUID CATID_DockableWindows = com::guid_literal("{117623B5-F9D1-11D3-A67F-0008C7DF97B9}");
inline const GUID CATID_ContentsViews = com::guid_literal("{089874FC-CC18-11D2-9F39-00C04F6BC78E}");
inline const IID IID_IDockableWindowManager = com::guid_literal("{3EE6D0C2-E3F2-11D3-A679-0008C7DF97B9}");

class IDockableWindowDef : public virtual IUnknown {
public:
    virtual void OnCreate(IApplication* hook) = 0;
    // The content window; null when the definition has none.
    virtual QWidget* ChildHWND() = 0;
    virtual std::wstring Name() = 0;
    virtual std::wstring Caption() = 0;
    virtual void OnDestroy() = 0;
};

class IDockableWindow : public virtual IUnknown {
public:
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
    virtual std::wstring Caption() = 0;
};

class IDockableWindowManager : public virtual IUnknown {
public:
    // The window of the definition the UID names; null when there is none.
    virtual IDockableWindowPtr GetDockableWindow(IUID* uid) = 0;
};
