#pragma once
// The report engine (libTessaline.so beside the core library) is loaded on
// first use, so that programs without windows never load it and the Qt
// GUI libraries under it. Each function is the engine's export of the same
// name; it returns E_FAIL when the engine cannot be loaded.
#include <string>

#include "platform/com/hresult.h"

class IApplication;
class IUnknown;

namespace velkor::report_engine {

HRESULT OnCreate(IApplication* application);
HRESULT SetRegistryKey(const wchar_t* key_path, const wchar_t* value_name);
HRESULT ClearFeatureList();
HRESULT AddFeature(IUnknown* feature, const wchar_t* name, IUnknown* layer);
HRESULT OpenReport(const wchar_t* path);
HRESULT GetReportType(const wchar_t* path, int* tool, int* all_layers);
HRESULT OnMxDocumentChanged(int flag);
HRESULT OnIdle();
// Does not load the engine: one never loaded has nothing to destroy.
HRESULT Destroy();

}  // namespace velkor::report_engine
