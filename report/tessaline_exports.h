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
