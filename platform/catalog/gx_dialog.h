#pragma once
// The catalog dialog: browse folders, file geodatabases and GeoPackages,
// then name a new object (save) or pick existing ones (open).
#include <string>

#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_object.h"
#include "platform/catalog/gx_object_filter.h"

class QWidget;

VK_INTERFACE(IGxDialog);
VK_INTERFACE(IGxObjectFilterCollection);

class IGxObjectFilterCollection : public virtual IUnknown {
public:
    virtual void RemoveAllFilters() = 0;
    // The first filter added as default is the one shown first.
    virtual void AddFilter(IGxObjectFilter* filter, bool default_filter) = 0;
};

class IGxDialog : public virtual IUnknown {
public:
    virtual std::wstring Title() const = 0;
    virtual void put_Title(const std::wstring& title) = 0;
    virtual std::wstring ButtonCaption() const = 0;
    virtual void put_ButtonCaption(const std::wstring& caption) = 0;
    virtual bool AllowMultiSelect() const = 0;
    virtual void put_AllowMultiSelect(bool allow) = 0;
    // Where browsing starts; the last browse location when not set.
    virtual void put_StartingLocation(const std::wstring& path) = 0;
    // The name proposed in save mode, and the one typed afterwards.
    virtual std::wstring Name() const = 0;
    virtual void put_Name(const std::wstring& name) = 0;

    // Modal; true when the user confirmed. Without a display nothing is
    // shown: the reason goes to stderr and the answer is false.
    virtual bool DoModalSave(QWidget* owner) = 0;
    virtual bool DoModalOpen(QWidget* owner, IEnumGxObjectPtr* selection) = 0;

    // After a confirmed save: the chosen location, and whether the name
    // names an object that exists there.
    virtual IGxObjectPtr FinalLocation() const = 0;
    virtual bool ReplacingObject() const = 0;
    // The filter shown when the user confirmed; null before.
    virtual IGxObjectFilterPtr ObjectFilter() const = 0;
};

namespace catalog {

extern const CLSID CLSID_GxDialog;

// The dialog also answers IGxObjectFilterCollection. It lists what it shows
// from disk, or from `source` where one is given.
IGxDialogPtr new_gx_dialog();
IGxDialogPtr new_gx_dialog(children_source source);

}  // namespace catalog
