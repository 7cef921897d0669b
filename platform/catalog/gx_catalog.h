#pragma once
// The catalog object: its selection (the location the user is at, which the
// tree and the preview views follow), and the lookup of the catalog objects
// that a full name names.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/catalog/gx_object.h"
#include "platform/com/guid.h"

VK_INTERFACE(IGxCatalog);

class IGxCatalog : public virtual IUnknown {
public:
    // The objects named by a full name ("<folder>/roads.shp",
    // "<gdb>/<dataset>/<class>"); `count` receives how many (0 or 1 here).
    virtual IEnumGxObjectPtr GetObjectFromFullName(const std::wstring& name, long* count) = 0;

    // The selected object; null for none. Selecting another tells the
    // selection listeners.
    virtual IGxObjectPtr Location() = 0;
    virtual void put_Location(IGxObject* object) = 0;
    virtual std::uint32_t AdviseSelection(std::function<void(IGxObject* location)> listener) = 0;
    virtual void UnadviseSelection(std::uint32_t cookie) = 0;

    // A container's contents changed on disk (or an object went): the views
    // read it again.
    virtual void ObjectChanged(const std::wstring& full_name) = 0;
    virtual std::uint32_t AdviseChanges(std::function<void(const std::wstring& full_name)> listener) = 0;
    virtual void UnadviseChanges(std::uint32_t cookie) = 0;

    // Renaming in place: a tree that shows the object opens an editor on it
    // and hands the typed name to `commit` after Enter. False when no view
    // shows the object.
    using label_editor =
        std::function<bool(const std::wstring& full_name, std::function<void(const std::wstring&)> commit)>;
    virtual bool EditLabel(const std::wstring& full_name, std::function<void(const std::wstring&)> commit) = 0;
    virtual std::uint32_t AdviseLabelEditor(label_editor editor) = 0;
    virtual void UnadviseLabelEditor(std::uint32_t cookie) = 0;

    // A view asks its application for the context menu of the selection at
    // a screen position.
    virtual void ShowContextMenu(int x, int y) = 0;
    virtual void put_ContextMenuHandler(std::function<void(int x, int y)> handler) = 0;
};

namespace catalog {

extern const CLSID CLSID_GxCatalog;

IGxCatalogPtr new_gx_catalog();

}  // namespace catalog
