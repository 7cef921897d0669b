/*
 * Forwards calls to a table of functions that a separately loaded library exports. Each function
 * first gets the table from loaded(), which looks it up under a mutex and keeps it for later
 * calls. A failed load is not remembered, so the next call tries again.
 */
#include "core/report_engine.h"

#include <mutex>
#include <stdexcept>

#include "core/resource_source.h"
#include "platform/win/module.h"
#include "report/tessaline_exports.h"

namespace velkor::report_engine {

namespace {

using entries = tsl_entries;

// Guards the pointer and the loading, not the engine's own work: the lock is released before a
// forwarded call starts.
std::mutex engine_mutex;
const entries* engine = nullptr;

// The engine's entries, loading it on the first call; null when it cannot be
// loaded.
const entries* loaded(bool load)
{
    const std::lock_guard lock(engine_mutex);
    // With load false this returns whatever is there, possibly null, and never starts a load.
    if (engine || !load)
        return engine;
    const entries* found = nullptr;
    try {
        found = &win::our_library_table<entries>(tsl_library, tsl_entries_name);
    } catch (const std::runtime_error&) {
        // Each call then answers E_FAIL.
        return nullptr;
    }
    // The engine's dialogs and texts come from the same place as ours.
    const resource_source& source = resource_source::current();
    // Runs before the pointer is stored, so no thread can call the engine while it still lacks the
    // resource handle. With built-in resources there is no handle to pass.
    if (source.is_resource_library())
        found->set_resource_handle(source.native_handle());
    engine = found;
    return engine;
}

}  // namespace

HRESULT OnCreate(IApplication* application)
{
    const entries* e = loaded(true);
    return e ? e->on_create(application) : E_FAIL;
}

HRESULT SetRegistryKey(const wchar_t* key_path, const wchar_t* value_name)
{
    const entries* e = loaded(true);
    return e ? e->set_registry_key(key_path, value_name) : E_FAIL;
}

HRESULT ClearFeatureList()
{
    const entries* e = loaded(true);
    return e ? e->clear_feature_list() : E_FAIL;
}

HRESULT AddFeature(IUnknown* feature, const wchar_t* name, IUnknown* layer)
{
    const entries* e = loaded(true);
    return e ? e->add_feature(feature, name, layer) : E_FAIL;
}

HRESULT OpenReport(const wchar_t* path)
{
    const entries* e = loaded(true);
    return e ? e->open_report(path) : E_FAIL;
}

HRESULT GetReportType(const wchar_t* path, int* tool, int* all_layers)
{
    const entries* e = loaded(true);
    return e ? e->get_report_type(path, tool, all_layers) : E_FAIL;
}

HRESULT OnMxDocumentChanged(int flag)
{
    const entries* e = loaded(true);
    return e ? e->on_document_changed(flag) : E_FAIL;
}

HRESULT OnIdle()
{
    const entries* e = loaded(true);
    return e ? e->on_idle() : E_FAIL;
}

HRESULT Destroy()
{
    // Passing false makes null mean "never loaded", which is why the answer below is S_OK and not
    // E_FAIL.
    const entries* e = loaded(false);
    return e ? e->destroy() : S_OK;
}

}  // namespace velkor::report_engine
