#pragma once
// IXMLWriter over an xml::Document; numeric attributes use the shortest text
// that reads back to the same value.
#include "exchange/ixml_writer.h"
#include "platform/xml/document.h"

class DomXMLWriter final : public IXMLWriter {
public:
    explicit DomXMLWriter(xml::Document& document) : document_(document) {}

    boost::shared_ptr<IXMLWriterNode> add_element(IXMLWriterNode* parent, const std::wstring& tag) override;

private:
    xml::Document& document_;
};
