/*
 * C entry points that forward to one shared CReportManager and turn whatever is thrown into
 * E_FAIL. Calls that work on the manager first ask Exists() and return E_FAIL without one, so
 * tsl_ReportManager_OnCreate has to run before them. A host that loads the library at run time
 * fetches the whole set through tsl_entries_table.
 */
#include "report/tessaline_exports.h"

#include <string>

#include "report/lx_resources.h"
#include "report/report_manager.h"

namespace {

// Catches everything because an exception must not cross the C interface into the caller.
template <class F>
HRESULT guarded(F&& f)
{
    try {
        return f();
    } catch (...) {
        return E_FAIL;
    }
}

// Constructing a std::wstring from a null pointer is undefined, so null becomes an empty string
// here.
std::wstring text_of(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

}  // namespace

extern "C" {

HRESULT tsl_ReportManager_OnCreate(IApplication* application)
{
    return guarded([&] {
        CReportManager::Instance(application);
        return S_OK;
    });
}

HRESULT tsl_ReportManager_SetRegistryKey(const wchar_t* key_path, const wchar_t* value_name)
{
    return guarded([&] {
        if (!CReportManager::Exists())
            return E_FAIL;
        CReportManager::Existing()->SetRegistryKey(text_of(key_path), text_of(value_name));
        return S_OK;
    });
}

HRESULT tsl_ReportManager_ClearFeatureList()
{
    return guarded([&] {
        if (!CReportManager::Exists())
            return E_FAIL;
        CReportManager::Existing()->ClearFeatureList();
        return S_OK;
    });
}

HRESULT tsl_ReportManager_AddFeature(IUnknown* feature, const wchar_t* name, IUnknown* layer)
{
    return guarded([&] {
        if (!CReportManager::Exists())
            return E_FAIL;
        CReportManager::Existing()->AddFeature(feature, text_of(name), layer);
        return S_OK;
    });
}

HRESULT tsl_ReportManager_OpenReport(const wchar_t* path)
{
    return guarded([&] {
        if (!CReportManager::Exists())
            return E_FAIL;
        const std::wstring chosen = text_of(path);
        // The manager gets null for a null path, not the empty string text_of makes of it, so the
        // two cases stay distinct. The pointer refers to a local and is valid only during the
        // call.
        CReportManager::Existing()->OpenReport(path ? &chosen : nullptr);
        return S_OK;
    });
}

// E_FAIL only when no manager is ready; otherwise 0 whatever the template
// gives: a template that cannot be read leaves the caller's presets standing,
// and the engine has already shown why, so the caller need not show it again.
HRESULT tsl_ReportManager_GetReportType(const wchar_t* path, int* tool, int* all_layers)
{
    return guarded([&] {
        if (!CReportManager::Exists())
            return E_FAIL;
        const std::wstring chosen = text_of(path);
        CReportManager::Existing()->GetReportType(path ? &chosen : nullptr, tool, all_layers);
        return S_OK;
    });
}

HRESULT tsl_ReportManager_OnMxDocumentChanged(int flag)
{
    return guarded([&] {
        if (!CReportManager::Exists())
            return E_FAIL;
        // The cast gives both returns of the lambda one type, which its deduced return type
        // requires.
        return static_cast<HRESULT>(CReportManager::Existing()->OnMxDocumentChanged(flag));
    });
}

// Needs no manager and does nothing, but keeps on_idle in the table callable.
HRESULT tsl_ReportManager_OnIdle()
{
    return S_OK;
}

HRESULT tsl_ReportManager_Destroy()
{
    return guarded([&] {
        CReportManager::DestroyInstance();
        return S_OK;
    });
}

HRESULT tsl_SetResourceHangle(void* module)
{
    lx::set_resource_module(module);
    return S_OK;
}

}  // extern "C"

extern "C" const tsl_entries* tsl_entries_table()
{
    // Designated initialisers must follow the member order of tsl_entries, and a member left out
    // would silently be null. Being static, the table outlives the call.
    static const tsl_entries table{
        .on_create = &tsl_ReportManager_OnCreate,
        .set_registry_key = &tsl_ReportManager_SetRegistryKey,
        .clear_feature_list = &tsl_ReportManager_ClearFeatureList,
        .add_feature = &tsl_ReportManager_AddFeature,
        .open_report = &tsl_ReportManager_OpenReport,
        .get_report_type = &tsl_ReportManager_GetReportType,
        .on_document_changed = &tsl_ReportManager_OnMxDocumentChanged,
        .on_idle = &tsl_ReportManager_OnIdle,
        .destroy = &tsl_ReportManager_Destroy,
        .set_resource_handle = &tsl_SetResourceHangle,
    };
    return &table;
}
