/*
 * Runs the application without a window: it owns the document, the loaded extensions and the
 * status bar, and reports its start and end to the status event sinks. Opening reads the file
 * first, asks the listeners whether the old document may close, swaps the contents, hands stored
 * streams to the extensions and then fires the event. Saving collects the extensions' streams back
 * into the contents before it writes. Problems that do not stop the work are gathered as notes.
 * Shutdown takes effect once, whether called directly or by the destructor.
 */
#include "platform/framework/headless_application.h"

#include <cstdlib>

#include <unistd.h>
#include <stdexcept>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/carto/document_file.h"
#include "platform/com/class_registry.h"
#include "platform/com/memory_stream.h"
#include "platform/com/persist_stream.h"
#include "platform/com/uid.h"
#include "platform/framework/running_application.h"

namespace framework {

namespace {

namespace fs = std::filesystem;

class ApplicationTemplates final : public com::Object<ITemplates> {
public:
    explicit ApplicationTemplates(std::vector<std::wstring> items) : items_(std::move(items)) {}
    long Count() override { return static_cast<long>(items_.size()); }
    std::wstring Item(long index) override
    {
        // Valid indexes run from 0 to Count() - 1; checked here because the vector's own access is
        // unchecked.
        if (index < 0 || index >= Count())
            _com_issue_errorex(E_INVALIDARG, L"There is no template " + std::to_wstring(index) + L".");
        return items_[index];
    }

private:
    std::vector<std::wstring> items_;
};

class ApplicationStatusBar final : public com::Object<IStatusBar> {
public:
    std::wstring Message(long pane) override
    {
        const auto found = messages_.find(pane);
        // A pane that was never written reads as empty text and gets no entry.
        return found == messages_.end() ? std::wstring() : found->second;
    }
    void put_Message(long pane, const std::wstring& text) override
    {
        messages_[pane] = text;
        // Called after the text is stored, so a listener that reads the pane back sees the new
        // message.
        if (listener_)
            listener_(pane, text);
    }
    void set_listener(std::function<void(long, const std::wstring&)> listener) { listener_ = std::move(listener); }

private:
    std::map<long, std::wstring> messages_;
    std::function<void(long, const std::wstring&)> listener_;
};

fs::path default_untitled_folder()
{
    // A relative XDG_STATE_HOME is ignored, as it would depend on the working folder. With "/s"
    // the folder is "/s/velkorpro/untitled"; unset, it lies under ".local/state" in the home
    // folder.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && fs::path(state).is_absolute())
        return fs::path(state) / "velkorpro" / "untitled";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".local" / "state" / "velkorpro" / "untitled";
}

}  // namespace

HeadlessApplication::HeadlessApplication(ApplicationOptions options)
    : options_(std::move(options)), document_(com::make<carto::MxDocument>()),
      status_bar_(com::make<ApplicationStatusBar>()),
      status_events_(com::make<com::ConnectionPoint<IApplicationStatusEvents>>(IID_IApplicationStatusEvents))
{
    // The folder is settled first because the default template path below is built from it.
    if (options_.untitled_folder.empty())
        options_.untitled_folder = default_untitled_folder();
    if (options_.normal_template.empty())
        options_.normal_template = options_.untitled_folder / "Normal.mxt";
    document_->set_parent(static_cast<IApplication*>(this));
    // The first application becomes the running one; a later one does not displace it.
    if (!running_application())
        set_running_application(this);
    if (options_.load_extensions)
        load_registered_extensions();
    // Fires inside the constructor, so it reaches just the sinks connected by now, such as one
    // that an extension connects in its Startup.
    status_events_->fire([](IApplicationStatusEvents& sink) { sink.Initialized(); });
}

HeadlessApplication::~HeadlessApplication()
{
    if (!shut_down_) {
        try {
            Shutdown();
        } catch (...) {
            // A destructor never throws; Shutdown is best effort here.
        }
    }
    // The document is reference counted and may outlive the application, so its pointer back is
    // cut here.
    document_->set_parent(nullptr);
}

fs::path HeadlessApplication::document_file() const
{
    if (!document_->path().empty())
        return document_->path();
    // The process id keeps two running applications from sharing a name: process 4711 gets
    // "Untitled-4711.mxd".
    return options_.untitled_folder / ("Untitled-" + std::to_string(::getpid()) + ".mxd");
}

ITemplatesPtr HeadlessApplication::Templates()
{
    // An untitled document's path points into this folder, so it is created on demand and limited
    // to its owner. Failures are ignored here; the paths are returned either way.
    if (document_->path().empty()) {
        std::error_code error;
        fs::create_directories(options_.untitled_folder, error);
        fs::permissions(options_.untitled_folder, fs::perms::owner_all, error);
    }
    // The order is part of the result: item 0 is the normal template, item 1 the document's file.
    return com::make<ApplicationTemplates>(
        std::vector<std::wstring>{com::path_text(options_.normal_template), com::path_text(document_file())});
}

void HeadlessApplication::set_status_listener(std::function<void(long, const std::wstring&)> listener)
{
    // The member holds the interface, which has no listener, so the cast goes back to the class
    // that has one.
    if (auto* bar = dynamic_cast<ApplicationStatusBar*>(status_bar_.get()))
        bar->set_listener(std::move(listener));
}

void HeadlessApplication::load_registered_extensions()
{
    for (const auto& clsid : com::class_registry().classes_in_category(CATID_Extensions)) {
        // The try is inside the loop, so one extension that raises becomes a note and the next
        // ones still load.
        try {
            IExtensionPtr extension(com::create_instance(clsid));
            if (extension)
                add_extension(clsid, extension);
        } catch (const _com_error& error) {
            notes_.push_back(L"The extension " + com::to_wstring(clsid) + L" did not start: " + com::reason_of(error));
        }
    }
}

void HeadlessApplication::add_extension(const CLSID& clsid, IExtension* extension, esriExtensionState state)
{
    if (!extension)
        _com_issue_errorex(E_POINTER, L"No extension.");
    // Startup comes before the entry is added: an extension that fails here is not listed, cannot
    // be found and gets no Shutdown.
    extension->Startup(VARIANT(IApplicationPtr(static_cast<IApplication*>(this))));
    extensions_.push_back({clsid, IExtensionPtr(extension)});
    // Extensions without IExtensionConfig have no state to set and are simply loaded.
    if (IExtensionConfigPtr config{extension})
        config->put_State(state);
}

std::vector<IExtensionPtr> HeadlessApplication::extensions() const
{
    std::vector<IExtensionPtr> list;
    for (const auto& entry : extensions_)
        list.push_back(entry.extension);
    return list;
}

IExtensionPtr HeadlessApplication::FindExtensionByCLSID(IUID* clsid)
{
    if (!clsid)
        return nullptr;
    const VARIANT value = clsid->Value();
    if (value.vt() != VT_BSTR)
        return nullptr;
    // Text that is no GUID gives an empty result, which matches no entry, so the answer is null.
    const auto wanted = com::parse_guid(value.bstrVal());
    for (const auto& entry : extensions_) {
        if (wanted && entry.clsid == *wanted)
            return entry.extension;
    }
    return nullptr;
}

IExtensionPtr HeadlessApplication::FindExtensionByName(const std::wstring& name)
{
    for (const auto& entry : extensions_) {
        if (entry.extension->Name() == name)
            return entry.extension;
    }
    return nullptr;
}

bool HeadlessApplication::close_document()
{
    // True from the listeners means that one of them refuses the closing. The close event then
    // stays unfired and the document stays open.
    if (document_->fire_before_close_document())
        return false;
    document_->fire_close_document();
    return true;
}

bool HeadlessApplication::NewDocument(bool, const std::wstring& template_path)
{
    // Without a window nobody picks a template: the one given, else the
    // normal template when there is one.
    carto::DocumentContents contents;
    const fs::path chosen = template_path.empty() ? options_.normal_template : com::to_path(template_path);
    std::error_code error;
    // A missing normal template is no error and gives empty contents. Another path is passed on
    // even when it does not exist, so that the reading deals with it instead of an empty document
    // hiding the mistake.
    if (fs::exists(chosen, error) || chosen != options_.normal_template)
        contents = carto::read_map_document(chosen);
    // Closing comes after the reading: a template that cannot be read raises while the old
    // document is still in place.
    if (!close_document())
        return false;
    // A new document does not take over the template's title.
    contents.title.clear();
    // Replaces the notes of the previous document; load_extension_streams then adds its own, so it
    // has to run later.
    notes_ = std::move(contents.notes);
    // Copied out first, because the contents are moved into the document next.
    const auto streams = contents.extension_streams;
    document_->replace_contents(std::move(contents));
    document_->set_path({});
    // Runs before the event, so listeners find the extensions with their data loaded.
    load_extension_streams(streams);
    document_->fire_new_document();
    return true;
}

bool HeadlessApplication::OpenDocument(const std::wstring& path)
{
    // Read before anything closes, so a file that raises leaves the current document open.
    auto contents = carto::read_map_document(com::to_path(path));
    if (!close_document())
        return false;
    const fs::path file = fs::absolute(com::to_path(path)).lexically_normal();
    // A document stored without a title is named after its file: "/maps/City.mxd" becomes "City".
    if (contents.title.empty())
        contents.title = com::path_text(file.stem());
    notes_ = std::move(contents.notes);
    const auto streams = contents.extension_streams;
    document_->replace_contents(std::move(contents));
    document_->set_path(file);
    load_extension_streams(streams);
    document_->fire_open_document();
    return true;
}

void HeadlessApplication::load_extension_streams(const std::vector<carto::ExtensionStream>& streams)
{
    for (const auto& stored : streams) {
        for (const auto& entry : extensions_) {
            if (entry.clsid != stored.clsid)
                continue;
            // An extension that does not persist has no use for the bytes, so the search for this
            // stream ends.
            IPersistStreamPtr persist(entry.extension);
            if (!persist)
                break;
            try {
                persist->Load(com::make<com::MemoryStream>(stored.bytes));
            } catch (const _com_error& error) {
                // Unreadable data costs that extension its data but does not stop the document
                // from opening.
                notes_.push_back(L"The data of the extension \"" + entry.extension->Name() + L"\" could not be read: " +
                                 error.Description());
            }
            break;
        }
    }
}

std::vector<carto::ExtensionStream> HeadlessApplication::extension_streams(bool clear_dirty)
{
    std::vector<carto::ExtensionStream> streams;
    for (const auto& entry : extensions_) {
        IPersistStreamPtr persist(entry.extension);
        if (!persist)
            continue;
        auto stream = com::make<com::MemoryStream>();
        try {
            persist->Save(stream, clear_dirty);
        } catch (const _com_error& error) {
            // Unlike loading, a failure here stops the save: a file written without the stream
            // would lose the extension's data. The error code is kept and the extension's name
            // added.
            _com_issue_errorex(error.Error(),
                               L"The extension \"" + entry.extension->Name() + L"\" could not save its data: " +
                                   error.Description());
        }
        streams.push_back({entry.clsid, stream->bytes()});
    }
    // Data of extensions that are not loaded goes back as it came.
    for (const auto& stored : document_->stored_extension_streams()) {
        // Compared by class id alone. An extension that is loaded but does not persist counts as
        // loaded, so its old stream is not carried over.
        bool loaded = false;
        for (const auto& entry : extensions_)
            loaded = loaded || entry.clsid == stored.clsid;
        if (!loaded)
            streams.push_back(stored);
    }
    return streams;
}

void HeadlessApplication::SaveAsDocument(const std::wstring& path, bool save_as_copy)
{
    document_->fire_before_save_document(path, save_as_copy);
    try {
        // An optional hook; when unset, the document keeps the dockable windows it already holds.
        if (dockable_windows_to_save)
            document_->set_dockable_windows(dockable_windows_to_save());
        auto contents = document_->contents();
        // Saving a copy leaves the extensions' dirty marks alone, because the document itself is
        // still unsaved.
        contents.extension_streams = extension_streams(!save_as_copy);
        carto::write_map_document(com::to_path(path), contents);
    } catch (...) {
        // Every before event gets its after event, with false on failure, and then the error goes
        // on to the caller.
        document_->fire_after_save_document(path, save_as_copy, false);
        throw;
    }
    // After a real save the document belongs to the new file. A copy changes neither path, title
    // nor the changed state.
    if (!save_as_copy) {
        const fs::path file = fs::absolute(com::to_path(path)).lexically_normal();
        document_->set_path(file);
        document_->put_Title(com::path_text(file.stem()));
        // Last of the three, so that setting the path and title cannot leave the saved document
        // marked as changed.
        document_->SetClean();
    }
    document_->fire_after_save_document(path, save_as_copy, true);
}

void HeadlessApplication::SaveDocument()
{
    // An untitled document has no path to write to, and the proposed name from document_file() is
    // not used in its place.
    if (document_->path().empty())
        _com_issue_errorex(E_FAIL, L"The document has no file yet: save it as a file first.");
    SaveAsDocument(com::path_text(document_->path()), false);
}

void HeadlessApplication::Shutdown()
{
    if (shut_down_)
        return;
    // Set before anything is fired, so a handler that calls Shutdown again returns at once.
    shut_down_ = true;
    // Fired while the extensions are still loaded, so sinks can still use them.
    status_events_->fire([](IApplicationStatusEvents& sink) { sink.BeforeShutdown(); });
    for (const auto& entry : extensions_) {
        try {
            entry.extension->Shutdown();
        } catch (const _com_error&) {
            // One extension's failure must not keep the others from shutting down.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
    }
    // Cleared after the loop, not during it, so an extension can still find the others while it
    // shuts down.
    extensions_.clear();
    current_tool_ = nullptr;
    clear_running_application(this);
}

IConnectionPointPtr HeadlessApplication::FindConnectionPoint(const IID& iid)
{
    if (iid == IID_IApplicationStatusEvents)
        return IConnectionPointPtr(status_events_.get());
    _com_issue_errorex(CONNECT_E_NOCONNECTION, L"The application fires only its status events.");
}

std::vector<IConnectionPointPtr> HeadlessApplication::EnumConnectionPoints()
{
    return {IConnectionPointPtr(status_events_.get())};
}

}  // namespace framework
