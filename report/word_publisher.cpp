/*
 * Loads the publisher library from this module's folder, asks its DllGetClassObject for a class
 * factory and has that create the exporter. Each step that yields nothing raises its own error
 * code instead of returning a null pointer.
 */
#include "report/word_publisher.h"

#include <stdexcept>

#include "platform/com/class_factory.h"
#include "platform/com/com_error.h"
#include "platform/win/module.h"

namespace lx {
namespace {

using get_class_object_function = HRESULT (*)(const CLSID&, const IID&, void**);

// Objects of the library may live until the process ends, so the library
// stays loaded once it was found.
const win::shared_library& publisher_module()
{
    // The address of a function in this library identifies the module whose folder is searched.
    return win::kept_library(
        win::module_folder(reinterpret_cast<const void*>(&create_word_publisher)) / quillfen::library_file_name, {});
}

}  // namespace

ILxExportPtr create_word_publisher()
{
    get_class_object_function get_class_object = nullptr;
    try {
        get_class_object =
            reinterpret_cast<get_class_object_function>(publisher_module().find_symbol("DllGetClassObject"));
    } catch (const std::exception&) {
        // Loading and lookup failures arrive as standard exceptions; callers are promised
        // _com_error, so they are translated here.
        _com_issue_error(REGDB_E_CLASSNOTREG);
    }
    if (!get_class_object)
        _com_issue_error(REGDB_E_CLASSNOTREG);
    void* object = nullptr;
    com::check(get_class_object(quillfen::CLSID_LxToWord, IID_IClassFactory, &object));
    IClassFactoryPtr factory = IClassFactoryPtr::attach(static_cast<IClassFactory*>(object));
    if (!factory)
        _com_issue_error(CLASS_E_CLASSNOTAVAILABLE);
    ILxExportPtr publisher(factory->CreateInstance(nullptr));
    if (!publisher)
        _com_issue_error(E_NOINTERFACE);
    return publisher;
}

}  // namespace lx
