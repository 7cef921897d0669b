/*
 * Reads a placemark's angle and geometry after the common feature fields, and writes both back
 * after them.
 */
#include "exchange/kml_placemark.h"

#include "exchange/kml_values.h"

bool KMLPlacemark::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLFeature::read_child(reader, tag))
        return true;
    if (tag == L"angle") {
        velkor::kml::read_int(reader, angle);
        return true;
    }
    auto read = make_kml_geometry(tag);
    if (!read)
        return false;
    // A later geometry element replaces an earlier one; an unknown tag has already returned with
    // the present geometry untouched.
    geometry = read;
    geometry->read(reader);
    return true;
}

void KMLPlacemark::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLFeature::write_children(writer, element);
    if (geometry)
        geometry->write(writer, &element);
    // Zero is the default, so it is left out.
    if (angle != 0)
        velkor::kml::write_text_element(writer, element, L"angle", std::to_wstring(angle));
}
