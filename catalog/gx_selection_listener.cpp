/*
 * Carries the catalog's last location from one session to the next and reports selections to the
 * application. The constructor loads the saved full name, Attach() resolves it and subscribes, and
 * the destructor saves the latest name. Attach() can be repeated, because it disconnects first.
 */
#include "catalog/gx_selection_listener.h"

#include "catalog/catalog_settings.h"
#include "platform/com/class_registry.h"

namespace velkor {

namespace {

const com::ClassRegistrar listener_class{{CLSID_GxSelectionEventsListener,
                                          L"VelkorPro.GxSelectionEventsListe",
                                          L"VelkorPro.GxSelectionEventsLis.1",
                                          L"GxSelectionEventsListener Class",
                                          {},
                                          true,
                                          com::creator<CGxSelectionEventsListener>()}};

}  // namespace

CGxSelectionEventsListener::CGxSelectionEventsListener() : location_(catalog_settings::load_location()) {}

CGxSelectionEventsListener::~CGxSelectionEventsListener()
{
    catalog_settings::save_location(location_);
    Disconnect();
}

void CGxSelectionEventsListener::Attach(CGxMapApplication& application, IGxCatalog* catalog)
{
    Disconnect();
    application_ = &application;
    catalog_ = catalog;
    if (!catalog_)
        return;
    try {
        long count = 0;
        IEnumGxObjectPtr found = location_.empty() ? nullptr : catalog_->GetObjectFromFullName(location_, &count);
        // The name must match exactly one object; with none or two the application gets null,
        // while location_ keeps its text and is saved again unless a selection replaces it.
        application.set_location(found && count == 1 ? found->Next().get() : nullptr);
    } catch (...) {
        application.set_location(nullptr);
    }
    cookie_ = catalog_->AdviseSelection([this](IGxObject* location) {
        if (!location)
            return;
        // The application ignores this while a view is being activated, yet the name below is
        // still recorded.
        if (application_)
            application_->set_location(location);
        if (const std::wstring name = location->FullName(); !name.empty())
            location_ = name;
    });
}

void CGxSelectionEventsListener::Disconnect()
{
    // A cookie of 0 means no subscription, so a repeated call unsubscribes nothing.
    if (catalog_ && cookie_)
        catalog_->UnadviseSelection(cookie_);
    cookie_ = 0;
    catalog_ = nullptr;
    application_ = nullptr;
}

}  // namespace velkor
