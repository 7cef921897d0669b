// The in-process server of the test tools.
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/geoprocessing/registered_classes.h"
#include "tests/geoprocessing/append_rows_function.h"

namespace {

// The initialiser runs while the library is being loaded, so the factory is registered before a
// caller can reach DllGetClassObject.
const bool registered = [] {
    register_test_function_factory();
    return true;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,
                                                                            void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The result is already null here, so a refused class or interface leaves the caller no stale
    // pointer.
    if (clsid != CLSID_TestFunctionFactory)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (iid != IID_IClassFactory && iid != IID_IUnknown)
        return E_NOINTERFACE;
    // A _com_error is turned into its HRESULT here instead of crossing the C entry point.
    try {
        *object = static_cast<IClassFactory*>(com::class_registry().class_object(clsid).detach());
        return S_OK;
    } catch (const _com_error& error) {
        return error.Error();
    }
}
