#include "core/report_engine.h"

#include <mutex>

#include <dlfcn.h>

#include "core/resource_source.h"
#include "platform/win/module.h"
#include "report/tessaline_exports.h"

namespace velkor::report_engine {

namespace {

struct entries {
    decltype(&tsl_ReportManager_OnCreate) on_create = nullptr;
    decltype(&tsl_ReportManager_SetRegistryKey) set_registry_key = nullptr;
    decltype(&tsl_ReportManager_ClearFeatureList) clear_feature_list = nullptr;
    decltype(&tsl_ReportManager_AddFeature) add_feature = nullptr;
    decltype(&tsl_ReportManager_OpenReport) open_report = nullptr;
    decltype(&tsl_ReportManager_GetReportType) get_report_type = nullptr;
    decltype(&tsl_ReportManager_OnMxDocumentChanged) on_document_changed = nullptr;
    decltype(&tsl_ReportManager_OnIdle) on_idle = nullptr;
    decltype(&tsl_ReportManager_Destroy) destroy = nullptr;
    decltype(&tsl_SetResourceHangle) set_resource_handle = nullptr;
};

std::mutex engine_mutex;
entries engine;

template <class F>
bool find(void* handle, const char* name, F& entry)
{
    entry = reinterpret_cast<F>(::dlsym(handle, name));
    return entry != nullptr;
}

// The engine's entries, loading it on the first call; null when it cannot be
// loaded or lacks one of them.
const entries* loaded(bool load)
{
    const std::lock_guard lock(engine_mutex);
    if (engine.on_create || !load)
        return engine.on_create ? &engine : nullptr;
    const auto path = win::module_folder(reinterpret_cast<const void*>(&loaded)) / "libTessaline.so";
    // Kept loaded: its windows live in Qt's state.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        return nullptr;
    entries found;
    const bool complete = find(handle, "tsl_ReportManager_OnCreate", found.on_create) &&
                          find(handle, "tsl_ReportManager_SetRegistryKey", found.set_registry_key) &&
                          find(handle, "tsl_ReportManager_ClearFeatureList", found.clear_feature_list) &&
                          find(handle, "tsl_ReportManager_AddFeature", found.add_feature) &&
                          find(handle, "tsl_ReportManager_OpenReport", found.open_report) &&
                          find(handle, "tsl_ReportManager_GetReportType", found.get_report_type) &&
                          find(handle, "tsl_ReportManager_OnMxDocumentChanged", found.on_document_changed) &&
                          find(handle, "tsl_ReportManager_OnIdle", found.on_idle) &&
                          find(handle, "tsl_ReportManager_Destroy", found.destroy) &&
                          find(handle, "tsl_SetResourceHangle", found.set_resource_handle);
    if (!complete)
        return nullptr;
    // The engine's dialogs and texts come from the same place as ours.
    const resource_source& source = resource_source::current();
    if (source.is_resource_library())
        found.set_resource_handle(source.native_handle());
    engine = found;
    return &engine;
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
    const entries* e = loaded(false);
    return e ? e->destroy() : S_OK;
}

}  // namespace velkor::report_engine
