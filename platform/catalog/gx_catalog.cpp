/*
 * Keeps the catalog's current location and passes events between views that do not know each
 * other. Views register callbacks and get a cookie to leave with; selection and change events go
 * to all listeners, while a label edit goes to one editor after another until one accepts it.
 * Looking up an object by its full name is separate and leaves the location alone.
 */
#include "platform/catalog/gx_catalog.h"

#include <map>

#include "platform/catalog/catalog_listing.h"

namespace catalog {

const CLSID CLSID_GxCatalog = com::guid_literal("{BDBBB40C-D0B2-11D1-AED9-080009EC734B}");

namespace {

template <class Listener>
class Listeners {
public:
    // Cookies count up from 1 and are not reused after a removal, so an old cookie cannot remove a
    // newer listener. The map also keeps listeners in the order they were added.
    std::uint32_t add(Listener listener)
    {
        listeners_.emplace(++last_, std::move(listener));
        return last_;
    }
    void remove(std::uint32_t cookie) { listeners_.erase(cookie); }
    // The first listener that answers true ends the asking.
    template <class... Args>
    bool ask(Args&&... args) const
    {
        // Asks a copy, so an editor may add or remove listeners while it answers. With no listener
        // registered the answer is false.
        const auto copy = listeners_;
        for (const auto& [cookie, listener] : copy)
            if (listener(args...))
                return true;
        return false;
    }
    template <class... Args>
    void tell(Args&&... args) const
    {
        // A listener may leave while it is told.
        const auto copy = listeners_;
        // The round runs over the copy: a listener removed during it is still called this once,
        // and one added during it is first called next time. The arguments are not forwarded,
        // since a move would empty them for later listeners.
        for (const auto& [cookie, listener] : copy)
            listener(args...);
    }

private:
    std::map<std::uint32_t, Listener> listeners_;
    std::uint32_t last_ = 0;
};

class GxCatalog final : public com::Object<IGxCatalog> {
public:
    IEnumGxObjectPtr GetObjectFromFullName(const std::wstring& name, long* count) override
    {
        std::vector<IGxObjectPtr> found;
        if (const auto entry = describe_path(name))
            found.push_back(new_gx_object(*entry));
        if (count)
            *count = static_cast<long>(found.size());
        return new_enum_gx_object(found);
    }

    IGxObjectPtr Location() override { return location_; }
    void put_Location(IGxObject* object) override
    {
        // Objects are compared by full name, so another object for the same place neither replaces
        // the held one nor tells anyone.
        const bool same = object && location_ && object->FullName() == location_->FullName();
        if (same || (!object && !location_))
            return;
        // Stored before the listeners are told, so that one calling Location() sees the new
        // object. They receive null when the selection is cleared.
        location_ = object;
        selection_.tell(object);
    }
    std::uint32_t AdviseSelection(std::function<void(IGxObject*)> listener) override
    {
        return selection_.add(std::move(listener));
    }
    void UnadviseSelection(std::uint32_t cookie) override { selection_.remove(cookie); }

    void ObjectChanged(const std::wstring& full_name) override { changes_.tell(full_name); }
    std::uint32_t AdviseChanges(std::function<void(const std::wstring&)> listener) override
    {
        return changes_.add(std::move(listener));
    }
    void UnadviseChanges(std::uint32_t cookie) override { changes_.remove(cookie); }

    bool EditLabel(const std::wstring& full_name, std::function<void(const std::wstring&)> commit) override
    {
        return labels_.ask(full_name, commit);
    }
    std::uint32_t AdviseLabelEditor(label_editor editor) override { return labels_.add(std::move(editor)); }
    void UnadviseLabelEditor(std::uint32_t cookie) override { labels_.remove(cookie); }

    void ShowContextMenu(int x, int y) override
    {
        if (context_menu_)
            context_menu_(x, y);
    }
    // There is one handler, not a list: a new one replaces the last, and an empty one makes
    // ShowContextMenu do nothing.
    void put_ContextMenuHandler(std::function<void(int, int)> handler) override { context_menu_ = std::move(handler); }

private:
    IGxObjectPtr location_;
    Listeners<std::function<void(IGxObject*)>> selection_;
    Listeners<std::function<void(const std::wstring&)>> changes_;
    Listeners<label_editor> labels_;
    std::function<void(int, int)> context_menu_;
};

}  // namespace

IGxCatalogPtr new_gx_catalog()
{
    return com::make<GxCatalog>();
}

}  // namespace catalog
