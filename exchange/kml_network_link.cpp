/*
 * Reads the target address of a network link on top of the common feature fields, and writes it
 * back under "Link" even when it came from "Url".
 */
#include "exchange/kml_network_link.h"

#include "exchange/kml_values.h"

bool KMLNetworkLink::read_child(IXMLReader& reader, const std::wstring& tag)
{
    // A link holds no features of its own in the file.
    if (KMLFeature::read_child(reader, tag))
        return true;
    if (tag != L"Link" && tag != L"Url")
        return false;
    reader.enter();
    // The last "href" wins; other children of the link are passed over.
    while (reader.next())
        if (reader.is_element() && reader.name() == L"href")
            href = velkor::kml::read_text(reader);
    return true;
}

void KMLNetworkLink::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLFeature::write_children(writer, element);
    if (!href.empty())
        velkor::kml::write_text_element(writer, *writer.add_element(&element, L"Link"), L"href", href);
}
