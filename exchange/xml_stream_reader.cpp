#include "exchange/xml_stream_reader.h"

#include "exchange/kml_namespace.h"

void XMLStreamReader::open(const std::filesystem::path& path)
{
    // KML needs no document type; refusing one keeps entity tricks out.
    xml::Limits limits;
    limits.allow_doctype = false;
    cursor_.open(path, limits);
}

std::wstring XMLStreamReader::name()
{
    if (!cursor_.is_element())
        return cursor_.name();
    return velkor::kml::kml_tag(cursor_.name(),
                                [this](const std::wstring& prefix) { return cursor_.bound_namespace(prefix); });
}
