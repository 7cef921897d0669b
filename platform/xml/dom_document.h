#pragma once
// An XML document as an object that can be handed between libraries through
// an interface pointer (the report engine's rendered report goes to the
// document publisher this way).
#include <memory>

#include "platform/com/dispatch.h"
#include "platform/xml/document.h"

class IXMLDOMDocument : public virtual IDispatch {
public:
    virtual xml::Document& Document() = 0;
};
VK_SMARTPTR(IXMLDOMDocument);

namespace xml {

// A document object that owns `document` (a new empty one when null).
IXMLDOMDocumentPtr make_dom_document(std::unique_ptr<Document> document);

}  // namespace xml
