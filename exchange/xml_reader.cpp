#include "exchange/xml_reader.h"

#include "exchange/kml_namespace.h"
#include "platform/com/path_text.h"

void XMLReader::open(const std::wstring& path)
{
    // KML needs no document type; refusing one keeps entity tricks out.
    xml::Limits limits;
    limits.allow_doctype = false;
    cursor_.open(com::to_path(path), limits);
}

std::wstring XMLReader::name()
{
    if (const auto element = cursor_.element())
        return velkor::kml::kml_tag(element);
    return cursor_.name();
}
