#pragma once
// The Word publisher `LxToWord`, made from libQuillfen.so beside the
// engine's own library through its class factory.
#include <memory>

#include "report/lx_export.h"

namespace lx {

// Raises _com_error when the library is missing, serves no class factory or
// its object does not answer ILxExport.
ILxExportPtr create_word_publisher();

// The DOM document object over a rendered report, for Publish.
IXMLDOMDocumentPtr make_dom_document(std::unique_ptr<xml::Document> document);

}  // namespace lx
