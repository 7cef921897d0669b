/*
 * Creates the classes registered under the component categories for extensions, command bars,
 * contents views, dockable windows and layer property pages, and hands them to the application or
 * the window. In the three loaders a class that cannot be created costs a note in the returned
 * list, and the loop goes on to the next class. Property pages differ: they are made later, when
 * the window calls the stored function, and their failures are dropped.
 */
#include "host/velkormap_extensions.h"

#include <stdexcept>

#include "platform/com/com_error.h"
#include "platform/com/guid.h"
#include "platform/com/text_encoding.h"
#include "platform/com/class_registry.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/headless_application.h"
#include "platform/framework/icommand.h"
#include "platform/framework/idockable_window.h"
#include "platform/framework/iproperty_page.h"
#include "platform/framework/main_window.h"
#include "platform/win/registry_key.h"
#include "platform/geoprocessing/registered_classes.h"

namespace velkormap {

namespace {

// The classes of a category; none, with a note, when the registry cannot be
// read (a damaged HKEY_CLASSES_ROOT file): the window starts without them.
std::vector<CLSID> classes_or_note(const CATID& category, const wchar_t* what, std::vector<std::wstring>& notes)
{
    try {
        return gp::registered_classes_in_category(category);
    } catch (const std::exception& error) {
        notes.push_back(std::wstring(L"No ") + what + L" were loaded: " +
                        com::wide_from_utf8(error.what()).value_or(L"the registry cannot be read") + L".");
        // The empty list makes the caller's loop do nothing, so the note is the only sign that the
        // category was not read.
        return {};
    }
}

}  // namespace

std::vector<std::wstring> load_registered_extensions(framework::HeadlessApplication& application)
{
    std::vector<std::wstring> notes;
    for (const CLSID& clsid : classes_or_note(CATID_Extensions, L"extensions", notes)) {
        try {
            IExtensionPtr extension(gp::create_registered_instance(clsid));
            // A class that does not offer the extension interface leaves the pointer null and is
            // passed over without a note.
            if (extension)
                application.add_extension(clsid, extension);
        } catch (const _com_error& error) {
            notes.push_back(L"The extension " + com::to_wstring(clsid) + L" did not start: " + com::reason_of(error));
        } catch (const std::exception& error) {
            notes.push_back(L"The extension " + com::to_wstring(clsid) + L" could not be loaded: " +
                            com::wide_from_utf8(error.what()).value_or(L"(a text that is not UTF-8)"));
        }
    }
    return notes;
}

namespace {

// The class of a ProgID: from the classes loaded already, else from the
// registry store's HKEY_CLASSES_ROOT\ProgID\CLSID.
IUnknownPtr command_of(const std::wstring& prog_id)
{
    std::optional<CLSID> clsid = com::class_registry().clsid_from_prog_id(prog_id);
    if (!clsid) {
        auto key = win::registry_key::open_existing(HKEY_CLASSES_ROOT, prog_id + L"\\CLSID");
        const auto text = key ? key->string_value(L"") : std::nullopt;
        if (!text)
            return nullptr;
        // Registry text that is not a GUID ends like an unknown ProgID, with null; a class that is
        // known but cannot be created fails inside create_registered_instance instead.
        clsid = com::parse_guid(*text);
        if (!clsid)
            return nullptr;
    }
    return gp::create_registered_instance(*clsid);
}

}  // namespace

std::vector<std::wstring> load_registered_command_bars(framework::MainWindow& window)
{
    std::vector<std::wstring> notes;
    for (const CLSID& clsid : classes_or_note(CATID_MxCommandBars, L"command bars", notes)) {
        try {
            IUnknownPtr definition = gp::create_registered_instance(clsid);
            // The window calls command_of to turn the ProgIDs of the bar into commands. One bar
            // can return several notes, for example for two items that failed, and still be added.
            for (auto& note : window.add_command_bar(definition, command_of))
                notes.push_back(std::move(note));
        } catch (const _com_error& error) {
            notes.push_back(L"The command bar " + com::to_wstring(clsid) + L" could not be made: " +
                            error.Description());
        } catch (const std::exception&) {
            notes.push_back(L"The command bar " + com::to_wstring(clsid) + L" could not be loaded.");
        }
    }
    return notes;
}

std::vector<std::wstring> load_registered_windows(framework::MainWindow& window)
{
    std::vector<std::wstring> notes;
    // Creates one class for both loops below. Null means that the failure is already noted, so the
    // loops only skip it; what names the kind of class at the start of the note.
    const auto made = [&notes](const CLSID& clsid, const wchar_t* what) -> IUnknownPtr {
        try {
            return gp::create_registered_instance(clsid);
        } catch (const _com_error& error) {
            notes.push_back(std::wstring(what) + L" " + com::to_wstring(clsid) + L" could not be made: " +
                            com::reason_of(error));
        } catch (const std::exception&) {
            notes.push_back(std::wstring(what) + L" " + com::to_wstring(clsid) + L" could not be loaded.");
        }
        return nullptr;
    };
    for (const CLSID& clsid : classes_or_note(CATID_ContentsViews, L"contents views", notes))
        if (IContentsViewPtr view{made(clsid, L"The contents view")})
            window.add_contents_view(view.get());
    for (const CLSID& clsid : classes_or_note(CATID_DockableWindows, L"dockable windows", notes)) {
        IDockableWindowDefPtr definition{made(clsid, L"The dockable window")};
        // Also null when the object was created but is not a dockable window definition; that case
        // leaves no note.
        if (!definition)
            continue;
        // The helper above guards only the creation. Adding the definition can fail on its own
        // afterwards, so it has its own handler, and the remaining windows are still tried.
        try {
            window.add_dockable_window_def(clsid, definition.get());
        } catch (const _com_error& error) {
            notes.push_back(L"The dockable window " + com::to_wstring(clsid) + L" did not start: " +
                            com::reason_of(error));
        }
    }
    return notes;
}

void use_registered_property_pages(framework::MainWindow& window)
{
    // The function is stored, not run here: each call reads the category again and creates new
    // page objects, so no page is shared between two calls.
    window.layer_property_pages = [] {
        std::vector<IUnknownPtr> pages;
        // Collects the note of an unreadable registry only because classes_or_note needs a list;
        // the pages are returned without it.
        std::vector<std::wstring> unused;
        for (const CLSID& clsid : classes_or_note(CATID_LayerPropertyPages, L"property pages", unused)) {
            try {
                if (IUnknownPtr page = gp::create_registered_instance(clsid))
                    pages.push_back(page);
            } catch (const _com_error&) {
                // A page that cannot be made is left out; the dialog still opens.
            } catch (const std::runtime_error&) {
                // Likewise.
            }
        }
        return pages;
    };
}

}  // namespace velkormap
