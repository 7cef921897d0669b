/*
 * Builds an XML tree behind the writer interface. The document creates each element, and the node
 * handed back both sets its attributes and text and serves as the parent for the next level.
 */
#include "exchange/dom_xml_writer.h"

#include <charconv>
#include <stdexcept>

namespace {

class DomNode final : public IXMLWriterNode {
public:
    explicit DomNode(xml::Element element) : element(element) {}

    void set_attribute(const std::wstring& name, const std::wstring& value) override
    {
        element.set_attribute(name, value);
    }
    void set_attribute(const std::wstring& name, double value) override
    {
        char buffer[64];
        // The output ignores the locale, and a double needs at most 24 characters, so the buffer
        // cannot run out.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        element.set_attribute(name, std::wstring(buffer, end));
    }
    void set_attribute(const std::wstring& name, std::int32_t value) override
    {
        element.set_attribute(name, std::to_wstring(value));
    }
    void set_text(const std::wstring& text) override { element.set_text(text); }

    xml::Element element;
};

}  // namespace

boost::shared_ptr<IXMLWriterNode> DomXMLWriter::add_element(IXMLWriterNode* parent, const std::wstring& tag)
{
    auto element = document_.create_element(tag);
    // A null parent makes the element the root; a node of another class is refused.
    if (!parent)
        document_.set_document_element(element);
    else if (auto* node = dynamic_cast<DomNode*>(parent))
        node->element.append_child(element);
    else
        throw std::invalid_argument("the parent is not an element of this writer");
    return boost::shared_ptr<IXMLWriterNode>(new DomNode(element));
}
