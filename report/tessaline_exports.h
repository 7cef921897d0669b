#pragma once
// The report engine's exports: the core library drives the engine only
// through these C functions. They never raise; each returns an HRESULT.
#include "platform/com/hresult.h"

class IApplication;
class IUnknown;

extern "C" {
HRESULT tsl_ReportManager_OnCreate(IApplication* application);
HRESULT tsl_ReportManager_SetRegistryKey(const wchar_t* key_path, const wchar_t* value_name);
HRESULT tsl_ReportManager_ClearFeatureList();
HRESULT tsl_ReportManager_AddFeature(IUnknown* feature, const wchar_t* name, IUnknown* layer);
HRESULT tsl_ReportManager_OpenReport(const wchar_t* path);
HRESULT tsl_ReportManager_GetReportType(const wchar_t* path, int* tool, int* all_layers);
HRESULT tsl_ReportManager_OnMxDocumentChanged(int flag);
HRESULT tsl_ReportManager_OnIdle();
HRESULT tsl_ReportManager_Destroy();
HRESULT tsl_SetResourceHangle(void* module);
}

// The same functions as one table, for the core library, which loads the
// engine at run time.
struct tsl_entries {
    decltype(&tsl_ReportManager_OnCreate) on_create;
    decltype(&tsl_ReportManager_SetRegistryKey) set_registry_key;
    decltype(&tsl_ReportManager_ClearFeatureList) clear_feature_list;
    decltype(&tsl_ReportManager_AddFeature) add_feature;
    decltype(&tsl_ReportManager_OpenReport) open_report;
    decltype(&tsl_ReportManager_GetReportType) get_report_type;
    decltype(&tsl_ReportManager_OnMxDocumentChanged) on_document_changed;
    decltype(&tsl_ReportManager_OnIdle) on_idle;
    decltype(&tsl_ReportManager_Destroy) destroy;
    decltype(&tsl_SetResourceHangle) set_resource_handle;
};

inline constexpr const char* tsl_library = "libTessaline.so";
inline constexpr const char* tsl_entries_name = "tsl_entries_table";

// Every member set; lives as long as the library.
extern "C" const tsl_entries* tsl_entries_table();
