#pragma once
// Property pages that extensions add to the host's layer properties: the
// host asks each registered page whether it applies to the layer, gives it
// the layer, shows its window in a tab of its own and passes Apply and
// Cancel on.
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

class QWidget;

VK_INTERFACE(IPropertyPageSite);
VK_INTERFACE(IPropertyPage);
VK_INTERFACE(IPropertyPageContext);

// The category in which extensions register their layer property pages.
inline const GUID CATID_LayerPropertyPages = com::guid_literal("{1476C782-6F57-11D2-A2C6-080009B6F22B}");

inline constexpr unsigned PROPPAGESTATUS_DIRTY = 0x1;

// The host's side of a page.
class IPropertyPageSite : public virtual IUnknown {
public:
    // PROPPAGESTATUS_DIRTY: the page has changes to apply.
    virtual void OnStatusChange(unsigned flags) = 0;
};

struct PROPPAGEINFO {
    std::wstring title;
    // The page's size in pixels.
    int width = 100;
    int height = 100;
    std::wstring help_file;
};

class IPropertyPage : public virtual IUnknown {
public:
    virtual void SetPageSite(IPropertyPageSite* site) = 0;
    // Makes the page's window; the host places it inside `parent`.
    // E_UNEXPECTED when the window exists, E_FAIL when it cannot be made.
    virtual QWidget* Activate(QWidget* parent) = 0;
    // Destroys the window (E_UNEXPECTED without one).
    virtual void Deactivate() = 0;
    virtual PROPPAGEINFO GetPageInfo() = 0;
    virtual void SetObjects(const std::vector<IUnknownPtr>& objects) = 0;
    // The page is shown (its tab chosen) or hidden.
    virtual void Show(bool show) = 0;
    virtual bool IsPageDirty() = 0;
    // E_FAIL when the page refused to apply (it said why and stays dirty).
    virtual void Apply() = 0;
};

class IPropertyPageContext : public virtual IUnknown {
public:
    // Pages are shown in ascending priority.
    virtual long Priority() = 0;
    virtual bool Applies(const std::vector<IUnknownPtr>& objects) = 0;
    // The host's dialog was cancelled.
    virtual void Cancel() = 0;
};
