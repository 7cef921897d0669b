/*
 * Drives the reading and writing of the KML object tree. The read loop hands each child element to
 * the virtual read_child, a container answers by creating the matching child and reading it the
 * same way, and so the recursion follows the nesting of the file. Overrides ask their base first
 * and return false for a tag that no level knows. Writing mirrors this, attributes first and then
 * children.
 */
#include "exchange/kml_object.h"

#include "exchange/kml_container.h"
#include "exchange/kml_network_link.h"
#include "exchange/kml_placemark.h"
#include "exchange/kml_values.h"

using namespace velkor::kml;

void KMLObject::read_attributes(IXMLReader& reader)
{
    id = reader.attribute(L"id");
}

bool KMLObject::read_child(IXMLReader&, const std::wstring&)
{
    return false;
}

void KMLObject::read_text(IXMLReader&, const std::wstring&) {}

void KMLObject::write_attributes(IXMLWriterNode& element) const
{
    if (!id.empty())
        element.set_attribute(L"id", id);
}

void KMLObject::write_children(IXMLWriter&, IXMLWriterNode&) const {}

void KMLObject::read(IXMLReader& reader)
{
    read_attributes(reader);
    reader.enter();
    // next() returning false ends the loop with the reader back on this element, so each
    // read_child must likewise leave the reader on the child it was given; otherwise the siblings
    // after it would be lost.
    while (reader.next()) {
        // The result is ignored on purpose: an element that nobody recognises is skipped and the
        // file still loads.
        if (reader.is_element())
            read_child(reader, reader.name());
        else if (reader.is_text())
            read_text(reader, reader.name());
    }
}

void KMLObject::write(IXMLWriter& writer, IXMLWriterNode* parent) const
{
    auto element = writer.add_element(parent, element_name());
    write_attributes(*element);
    write_children(writer, *element);
}

bool KMLFeature::read_child(IXMLReader& reader, const std::wstring& tag)
{
    // Maps each tag to the member it fills. A repeated element overwrites the earlier text, and an
    // empty one clears it.
    const struct {
        const wchar_t* tag;
        std::wstring KMLFeature::*field;
    } texts[] = {
        {L"name", &KMLFeature::name},
        {L"address", &KMLFeature::address},
        {L"description", &KMLFeature::description},
        {L"Snippet", &KMLFeature::snippet},
        {L"styleUrl", &KMLFeature::style_url},
        {L"StyleSelector", &KMLFeature::style_selector},
    };
    for (const auto& text : texts)
        if (tag == text.tag) {
            this->*text.field = velkor::kml::read_text(reader);
            return true;
        }
    if (tag == L"visibility") {
        // An element without text leaves the flag at its default of true.
        read_bool(reader, visibility);
        return true;
    }
    if (tag == L"open") {
        read_bool(reader, open);
        return true;
    }
    return false;
}

void KMLFeature::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    write_text_element(writer, element, L"name", name);
    write_text_element(writer, element, L"address", address);
    // Both flags default to true on reading, so only false needs an element.
    if (!visibility)
        write_text_element(writer, element, L"visibility", L"0");
    if (!open)
        write_text_element(writer, element, L"open", L"0");
    write_text_element(writer, element, L"description", description);
    write_text_element(writer, element, L"Snippet", snippet);
    write_text_element(writer, element, L"styleUrl", style_url);
    write_text_element(writer, element, L"StyleSelector", style_selector);
}

bool KMLContainer::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLFeature::read_child(reader, tag))
        return true;
    boost::shared_ptr<KMLFeature> child;
    if (tag == L"Placemark")
        child.reset(new KMLPlacemark);
    else if (tag == L"Folder")
        child.reset(new KMLFolder);
    else if (tag == L"Document")
        child.reset(new KMLDocument);
    else if (tag == L"NetworkLink")
        child.reset(new KMLNetworkLink);
    else
        return false;
    // Children keep the order of the file, which is also the order they are written in.
    children.push_back(child);
    child->read(reader);
    return true;
}

void KMLContainer::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLFeature::write_children(writer, element);
    write_child_features(writer, element);
}

void KMLContainer::write_child_features(IXMLWriter& writer, IXMLWriterNode& element) const
{
    for (const auto& child : children)
        child->write(writer, &element);
}

void KMLRootDocument::read_attributes(IXMLReader& reader)
{
    // An absent or empty attribute keeps the member's default; otherwise the first character alone
    // decides, "0" being false.
    auto flag = [&](const wchar_t* name, bool& value) {
        if (auto text = reader.attribute(name); !text.empty())
            value = text.front() != L'0';
    };
    // Takes the leading whole number, so "12000" gives 12000 and a text without digits gives 0.
    auto number = [&](const wchar_t* name, std::int32_t& value) {
        if (auto text = reader.attribute(name); !text.empty())
            value = static_cast<std::int32_t>(integer_prefix(text));
    };
    flag(L"objallways", objallways);
    flag(L"lblallways", lblallways);
    number(L"lblscale", lblscale);
    number(L"objscale", objscale);
}

void KMLRootDocument::write_attributes(IXMLWriterNode& element) const
{
    element.set_attribute(L"xmlns", std::wstring(L"http://earth.google.com/kml/2.1"));
    element.set_attribute(L"objallways", std::wstring(objallways ? L"1" : L"0"));
    element.set_attribute(L"lblallways", std::wstring(lblallways ? L"1" : L"0"));
    element.set_attribute(L"lblscale", lblscale);
    element.set_attribute(L"objscale", objscale);
}

void KMLRootDocument::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    // Skips the container's version, so name, description and the other feature fields are not
    // written on the root element.
    write_child_features(writer, element);
}
