#include "report/word_publisher.h"

#include <memory>
#include <stdexcept>

#include "platform/com/class_factory.h"
#include "platform/com/com_error.h"
#include "platform/com/unknown.h"
#include "platform/win/module.h"
#include "platform/xml/document.h"

namespace lx {
namespace {

using get_class_object_function = HRESULT (*)(const CLSID&, const IID&, void**);

constexpr const char* publisher_library = "libQuillfen.so";

// Objects of the library may live until the process ends, so the library
// stays loaded once it was found.
const win::shared_library& publisher_module()
{
    static win::shared_library library;
    if (!library.is_loaded())
        library = win::shared_library(win::module_folder(reinterpret_cast<const void*>(&create_word_publisher)) /
                                      publisher_library);
    return library;
}

class DomDocument final : public com::Object<IXMLDOMDocument> {
public:
    explicit DomDocument(std::unique_ptr<xml::Document> document) : document_(std::move(document)) {}
    const xml::Document& document() override { return *document_; }

private:
    std::unique_ptr<xml::Document> document_;
};

}  // namespace

ILxExportPtr create_word_publisher()
{
    get_class_object_function get_class_object = nullptr;
    try {
        get_class_object = reinterpret_cast<get_class_object_function>(publisher_module().find_symbol("DllGetClassObject"));
    } catch (const std::exception&) {
        _com_issue_error(REGDB_E_CLASSNOTREG);
    }
    if (!get_class_object)
        _com_issue_error(REGDB_E_CLASSNOTREG);
    void* object = nullptr;
    com::check(get_class_object(CLSID_LxToWord, IID_IClassFactory, &object));
    IClassFactoryPtr factory = IClassFactoryPtr::attach(static_cast<IClassFactory*>(object));
    if (!factory)
        _com_issue_error(CLASS_E_CLASSNOTAVAILABLE);
    ILxExportPtr publisher(factory->CreateInstance(nullptr));
    if (!publisher)
        _com_issue_error(E_NOINTERFACE);
    return publisher;
}

IXMLDOMDocumentPtr make_dom_document(std::unique_ptr<xml::Document> document)
{
    return IXMLDOMDocumentPtr(com::make<DomDocument>(std::move(document)).get());
}

}  // namespace lx
