/*
 * Puts an XML document behind the IXMLDOMDocument interface; the object owns the tree, so a
 * reference from Document() must not outlive it.
 */
#include "platform/xml/dom_document.h"

namespace xml {
namespace {

class DomDocument final : public com::Object<IXMLDOMDocument> {
public:
    // A null argument is replaced here, so Document() can dereference without a check.
    explicit DomDocument(std::unique_ptr<xml::Document> document)
        : document_(document ? std::move(document) : std::make_unique<xml::Document>())
    {
    }

    xml::Document& Document() override { return *document_; }

private:
    std::unique_ptr<xml::Document> document_;
};

}  // namespace

IXMLDOMDocumentPtr make_dom_document(std::unique_ptr<Document> document)
{
    return IXMLDOMDocumentPtr(com::make<DomDocument>(std::move(document)));
}

}  // namespace xml
